#include "CCConstants.h"

#include "UIFont_QOLMCC.h"
#include "platform/text/AttributeNames.h"

using platform::Value;

const std::vector<std::string>& CCConstants::CCFontsNameList() {
    static const std::vector<std::string> names = {
        UIFont_QOLMCC::systemFontFamily(), "HelveticaNeue", "Courier", "Menlo-Regular", "TrebuchetMS", "Avenir",
        "SavoyeLetPlain", "Copperplate",
    };
    return names;
}

const std::map<std::string, std::vector<double>>& CCConstants::CCFontsSizesDict() {
    static const std::map<std::string, std::vector<double>> sizes = {
        {"SavoyeLetPlain", {25, 28, 30, 35, 40, 45}},
        {CCFontDefaultSizesKey, {15, 18, 20, 23, 26, 30}},
    };
    return sizes;
}

Value CCConstants::CCDefaultStyleAttributes() {
    // Colours and fonts are immutable: a shallow copy is a style of its own.
    static const Value style = Value::dictionary({
        {platform::NSForegroundColorAttributeName, Value(platform::UIColor::whiteColor())},
        {platform::NSBackgroundColorAttributeName, Value(platform::UIColor::colorWithRed(0, 0, 0, 0.5))},
        {platform::NSFontAttributeName, Value(platform::Font::systemFontOfSize(17))},
    });
    return style.mutableCopy();
}

const std::vector<platform::UIColorPtr>& CCConstants::paletteColors() {
    using platform::UIColor;
    static const std::vector<platform::UIColorPtr> palette = {
        UIColor::magentaColor(), UIColor::cyanColor(), UIColor::whiteColor(), UIColor::blackColor(),
        UIColor::yellowColor(),  UIColor::redColor(),  UIColor::blueColor(),  UIColor::greenColor(),
    };
    return palette;
}

const platform::FontPtr& CCConstants::font() {
    static const platform::FontPtr panelFont = platform::Font::fontWithName("HelveticaNeue-Medium", 12);
    return panelFont;
}
