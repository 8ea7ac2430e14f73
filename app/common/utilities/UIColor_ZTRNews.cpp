#include "common/utilities/UIColor_ZTRNews.h"

#include "qolm/UIColor_QOLM.h"

platform::UIColorPtr UIColor_ZTRNews::colorWithHexCodedString(std::string_view hex) {
    return UIColor_QOLM::colorFromHex(hex);
}
