/*
 * Gives labels and their callers the one font that CCConstants supplies for the panel.
 */
#include "UILabel_QOLMCC.h"

#include "CCConstants.h"

std::shared_ptr<platform::UILabel> UILabel_QOLMCC::createStyledLabel() {
    auto label = std::make_shared<platform::UILabel>();
    label->setFont(CCConstants::font());
    return label;
}

platform::FontPtr UILabel_QOLMCC::getDefaultFont() { return CCConstants::font(); }
