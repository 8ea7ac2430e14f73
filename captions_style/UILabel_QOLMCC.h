#pragma once

#include <memory>

#include "platform/text/Font.h"
#include "platform/ui/UILabel.h"

struct UILabel_QOLMCC {
    // A plain label in the panel font.
    static std::shared_ptr<platform::UILabel> createStyledLabel();
    // The panel font, or nothing when the platform cannot make it.
    static platform::FontPtr getDefaultFont();
};
