/*
 * Converts a caption style to plain values and back. encode picks the stored form by the type of
 * each value, while decode picks the reader by the attribute key and then demands the matching
 * class tag. The two sides share the tag and component names, so a change to one must be made in
 * the other.
 */
#include "QOLMCCStyleCoding.h"

#include <cmath>
#include <string>

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"

using platform::Value;

namespace {

// Out-of-range numbers are refused, not clamped: 1 passes, 1.2 fails. The output is written only
// on success.
bool styleUnitComponent(const Value& v, double* out) {
    if (!v.isInteger() && !v.isDouble()) return false;
    double d = v.doubleValue();
    if (!std::isfinite(d) || d < 0 || d > 1) return false;
    *out = d;
    return true;
}

Value decodeStyleColor(const Value& encoded) {
    // Five entries are the tag and four components, so an extra key also makes the colour
    // unreadable.
    if (!encoded.isDictionary() || encoded.count() != 5 || encoded[QOLMCCStyleCoding::kClassKey] != Value("UIColor"))
        return {};
    double c[4];
    const char* keys[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i)
        if (!styleUnitComponent(encoded[keys[i]], &c[i])) return {};
    return Value(platform::UIColor::colorWithRed(c[0], c[1], c[2], c[3]));
}

Value decodeStyleFont(const Value& encoded) {
    if (!encoded.isDictionary() || encoded.count() != 3 || encoded[QOLMCCStyleCoding::kClassKey] != Value("UIFont"))
        return {};
    Value name = encoded["name"];
    Value size = encoded["size"];
    if (!name.isString() || !(size.isInteger() || size.isDouble())) return {};
    double points = size.doubleValue();
    if (!std::isfinite(points) || points <= 0) return {};
    auto font = platform::Font::fontWithName(name.string(), points);
    // A face the platform cannot supply gives none, which makes decode refuse the whole style.
    return font ? Value(font) : Value();
}

}  // namespace

std::optional<Value> QOLMCCStyleCoding::encode(const Value& style) {
    if (!style.isDictionary()) return std::nullopt;
    Value out = Value::dictionary();
    for (const auto& [key, value] : style.dictRef()) {
        if (auto color = value.objectAs<platform::UIColor>()) {
            out.set(key, Value::dictionary({{kClassKey, Value("UIColor")},
                                            {"red", Value(color->red())},
                                            {"green", Value(color->green())},
                                            {"blue", Value(color->blue())},
                                            {"alpha", Value(color->alpha())}}));
        } else if (auto font = value.objectAs<platform::Font>()) {
            out.set(key, Value::dictionary({{kClassKey, Value("UIFont")},
                                            {"name", Value(font->fontName())},
                                            {"size", Value(font->pointSize())}}));
        } else if (value.isObject()) {
            // One unknown object gives up the whole style, so no partly encoded one gets out.
            return std::nullopt;
        } else {
            out.set(key, value);
        }
    }
    return out;
}

Value QOLMCCStyleCoding::decode(const Value& stored) {
    if (!stored.isDictionary()) return {};
    Value style = Value::dictionary();
    for (const auto& [key, value] : stored.dictRef()) {
        Value decoded;
        if (key == platform::NSForegroundColorAttributeName || key == platform::NSBackgroundColorAttributeName)
            decoded = decodeStyleColor(value);
        else if (key == platform::NSFontAttributeName)
            decoded = decodeStyleFont(value);
        // Catches both a value that failed to decode and an unknown key, for which no reader ran.
        // An empty dictionary never gets here and comes back as an empty style, not as none.
        if (decoded.isNone()) return {};
        style.set(key, decoded);
    }
    return style;
}
