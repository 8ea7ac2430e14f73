#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"

// The caption panel's fixed tables: the font allow-list and size lists, the
// palette, the default style, the panel font and the panel's texts. Each is
// built once, on first use, and never changes.
struct CCConstants {
    CCConstants() = delete;

    static constexpr const char* CCFontDefaultSizesKey = "Default";
    // The system family name (as at first use) followed by the caption fonts.
    static const std::vector<std::string>& CCFontsNameList();
    // Six ascending point sizes per font: the size stepper indexes into them.
    static const std::map<std::string, std::vector<double>>& CCFontsSizesDict();
    // White text on black at alpha 0.5 in the system font at 17 points. Each
    // call hands out a dictionary of its own: dictionaries are shared by
    // reference, and a caller that changed a shared default would change it
    // for everyone.
    static platform::Value CCDefaultStyleAttributes();
    static const std::vector<platform::UIColorPtr>& paletteColors();
    // "HelveticaNeue-Medium" at 12 points, or nothing when the platform lacks it.
    static const platform::FontPtr& font();
    static constexpr const char* CCSessionStyleUserDefaultsKey = "CCSessionStyleUserDefaultsKey";

    struct Label {
        static constexpr const char* ColorPickerTextColor = "TEXT COLOR";
        static constexpr const char* ColorPickerBackgroundColor = "BACKGROUND COLOR";
        static constexpr const char* CCSwitchLabel = "Closed Captions";
        static constexpr const char* ButtonReset = "Reset";
        static constexpr const char* LabelTextColorOpacity = "OPACITY";
        static constexpr const char* LabelTextBackgroundColorOpacity = "OPACITY";
        static constexpr const char* LabelFontNameDefault = "Default";
        static constexpr const char* LabelFont = "FONT";
        static constexpr const char* LabelSize = "SIZE";
    };
};
