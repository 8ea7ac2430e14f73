/*
 * Converts between value trees that hold live objects and trees of plain values. encode walks
 * arrays and dictionaries and passes each object to bookmarkEncodeObject, which writes its fields
 * into a dictionary tagged with a class name; decode walks the same shapes and passes tagged
 * dictionaries to bookmarkDecodeObject. Both helpers handle nested objects, such as the fonts in a
 * text's attributes or the image in an attachment. Class names and field names must agree between
 * the two helpers, and changing one also makes data encoded earlier unreadable in that part.
 */
#include "main/ZTRBookmarkCoding.h"

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::Value;

namespace {

// The tag is what decode goes by to tell an encoded object from an ordinary dictionary, so every
// encoded object is built here.
Value bookmarkTagged(const char* className, std::initializer_list<std::pair<std::string_view, Value>> fields) {
    Value encoded = Value::dictionary({{ZTRBookmarkCoding::kClassKey, className}});
    for (const auto& [key, value] : fields) encoded.set(key, value);
    return encoded;
}

// Tries the supported kinds in turn. A null pointer or an object of another kind matches none of
// the casts and gives an empty value.
Value bookmarkEncodeObject(const platform::ObjectPtr& object) {
    if (auto text = std::dynamic_pointer_cast<platform::AttributedString>(object)) {
        Value runs = Value::array();
        for (const auto& run : text->runs()) {
            Value attributes = Value::dictionary();
            // Attribute values may be objects themselves (fonts, colours, attachments), so each
            // goes back through encode.
            for (const auto& [name, value] : run.attributes) attributes.set(name, ZTRBookmarkCoding::encode(value));
            // For "Breaking news" with a bold first word, the runs are location 0, length 8 and
            // location 8, length 5, together the 13 characters of the string.
            runs.push(Value::dictionary({{"location", Value(run.range.location)},
                                         {"length", Value(run.range.length)},
                                         {"attributes", attributes}}));
        }
        // The text's own class name is the tag, which lets the decoder give back a mutable text
        // for a mutable one.
        return bookmarkTagged(text->className().c_str(), {{"string", Value(text->string())}, {"runs", runs}});
    }
    if (auto font = std::dynamic_pointer_cast<platform::Font>(object))
        return bookmarkTagged("UIFont", {{"name", Value(font->fontName())}, {"size", Value(font->pointSize())}});
    if (auto colour = std::dynamic_pointer_cast<platform::UIColor>(object)) {
        double r = 0, g = 0, b = 0, a = 0;
        colour->getRed(&r, &g, &b, &a);
        return bookmarkTagged("UIColor", {{"red", r}, {"green", g}, {"blue", b}, {"alpha", a}});
    }
    // Only the name is kept, not the pixels: the image returns only if imageNamed still finds it
    // when decoding.
    if (auto image = std::dynamic_pointer_cast<platform::UIImage>(object))
        return bookmarkTagged("UIImage", {{"name", Value(image->name())}});
    if (auto attachment = std::dynamic_pointer_cast<platform::TextAttachment>(object)) {
        return bookmarkTagged("NSTextAttachment",
                              {{"image", attachment->image ? bookmarkEncodeObject(attachment->image) : Value()},
                               {"x", attachment->bounds.origin.x},
                               {"y", attachment->bounds.origin.y},
                               {"width", attachment->bounds.size.width},
                               {"height", attachment->bounds.size.height},
                               {"source", Value(attachment->sourceAddress)}});
    }
    if (auto style = std::dynamic_pointer_cast<platform::ParagraphStyle>(object)) {
        // The two enumerations are stored as their integer values, so renumbering either would
        // change the meaning of styles already encoded.
        return bookmarkTagged("NSParagraphStyle",
                              {{"alignment", static_cast<int>(style->alignment)},
                               {"lineBreakMode", static_cast<int>(style->lineBreakMode)},
                               {"lineSpacing", style->lineSpacing},
                               {"paragraphSpacing", style->paragraphSpacing},
                               {"paragraphSpacingBefore", style->paragraphSpacingBefore},
                               {"lineHeightMultiple", style->lineHeightMultiple},
                               {"minimumLineHeight", style->minimumLineHeight},
                               {"maximumLineHeight", style->maximumLineHeight},
                               {"firstLineHeadIndent", style->firstLineHeadIndent},
                               {"headIndent", style->headIndent},
                               {"tailIndent", style->tailIndent}});
    }
    return {};
}

// Reads a missing or non-numeric field as 0, so an incomplete dictionary still decodes instead of
// failing.
double bookmarkNumber(const Value& encoded, const char* key) {
    Value value = encoded[key];
    return value.isNumber() ? value.doubleValue() : 0;
}

// The reverse of bookmarkEncodeObject. An unknown class name, or a font or image that cannot be
// made, gives an empty value, which decode leaves out of arrays.
Value bookmarkDecodeObject(const Value& encoded, const std::string& className) {
    if (className == "NSAttributedString" || className == "NSMutableAttributedString") {
        Value string = encoded["string"];
        // Built mutable whatever the tag says, because the runs are applied after the string is in
        // place.
        auto text = platform::MutableAttributedString::make(string.isString() ? string.string() : std::string());
        Value runs = encoded["runs"];
        // Runs that are missing or not an array count as an empty list, which leaves the text
        // unstyled.
        for (const Value& run : runs.isArray() ? runs.arrayRef() : platform::Array()) {
            if (!run.isDictionary()) continue;
            // The location is checked before the length, so the unsigned subtraction in that test
            // cannot wrap. In a text of 10, location 8 with length 2 is kept, length 3 is dropped,
            // and location 11 is dropped before anything is subtracted.
            auto location = static_cast<std::size_t>(bookmarkNumber(run, "location"));
            auto length = static_cast<std::size_t>(bookmarkNumber(run, "length"));
            Value attributes = run["attributes"];
            // A damaged run is dropped rather than allowed to pass the end.
            if (!attributes.isDictionary() || location > text->length() || length > text->length() - location) continue;
            platform::Dictionary decoded;
            for (const auto& [name, value] : attributes.dictRef()) {
                Value object = ZTRBookmarkCoding::decode(value);
                // An attribute that cannot be rebuilt is left out alone; the others of its run
                // still apply.
                if (!object.isNone()) decoded.set(name, object);
            }
            text->setAttributes(decoded, {location, length});
        }
        // A text tagged immutable is returned as a copy, not as the mutable text it was built in.
        if (className == "NSMutableAttributedString") return Value(text);
        return Value(text->copy());
    }
    if (className == "UIFont") {
        Value name = encoded["name"];
        auto font = platform::Font::fontWithName(name.isString() ? name.string() : "", bookmarkNumber(encoded, "size"));
        return font ? Value(font) : Value();
    }
    if (className == "UIColor")
        return Value(platform::UIColor::colorWithRed(bookmarkNumber(encoded, "red"), bookmarkNumber(encoded, "green"),
                                                     bookmarkNumber(encoded, "blue"), bookmarkNumber(encoded, "alpha")));
    if (className == "UIImage") {
        Value name = encoded["name"];
        auto image = name.isString() ? platform::UIImage::imageNamed(name.string()) : nullptr;
        return image ? Value(image) : Value();
    }
    if (className == "NSTextAttachment") {
        auto attachment = std::make_shared<platform::TextAttachment>();
        // The image was stored as a tagged dictionary of its own, so it has to pass through decode
        // before it can be taken as an image.
        attachment->image = ZTRBookmarkCoding::decode(encoded["image"]).objectAs<platform::UIImage>();
        attachment->bounds = platform::CGRectMake(bookmarkNumber(encoded, "x"), bookmarkNumber(encoded, "y"),
                                                  bookmarkNumber(encoded, "width"), bookmarkNumber(encoded, "height"));
        Value source = encoded["source"];
        if (source.isString()) attachment->sourceAddress = source.string();
        return Value(attachment);
    }
    if (className == "NSParagraphStyle") {
        auto style = std::make_shared<platform::ParagraphStyle>();
        // A missing field reads as 0 and so becomes the enumerator with that value, here and for
        // the line break mode.
        style->alignment = static_cast<platform::NSTextAlignment>(static_cast<int>(bookmarkNumber(encoded, "alignment")));
        style->lineBreakMode =
            static_cast<platform::NSLineBreakMode>(static_cast<int>(bookmarkNumber(encoded, "lineBreakMode")));
        style->lineSpacing = bookmarkNumber(encoded, "lineSpacing");
        style->paragraphSpacing = bookmarkNumber(encoded, "paragraphSpacing");
        style->paragraphSpacingBefore = bookmarkNumber(encoded, "paragraphSpacingBefore");
        style->lineHeightMultiple = bookmarkNumber(encoded, "lineHeightMultiple");
        style->minimumLineHeight = bookmarkNumber(encoded, "minimumLineHeight");
        style->maximumLineHeight = bookmarkNumber(encoded, "maximumLineHeight");
        style->firstLineHeadIndent = bookmarkNumber(encoded, "firstLineHeadIndent");
        style->headIndent = bookmarkNumber(encoded, "headIndent");
        style->tailIndent = bookmarkNumber(encoded, "tailIndent");
        return Value(style);
    }
    return {};
}

// Whether anything in the value needs encoding; most indexes hold plain values only.
bool bookmarkHoldsObject(const Value& value) {
    // Stops at the first object found. encode repeats the test at each nested container, so a
    // plain branch beside an object is still returned unchanged.
    switch (value.kind()) {
        case Value::Kind::Object: return true;
        case Value::Kind::Array:
            for (const Value& element : value.arrayRef())
                if (bookmarkHoldsObject(element)) return true;
            return false;
        case Value::Kind::Dictionary:
            for (const auto& [key, element] : value.dictRef())
                if (bookmarkHoldsObject(element)) return true;
            return false;
        default: return false;
    }
}

}  // namespace

Value ZTRBookmarkCoding::encode(const Value& value) {
    // A value without objects is archived as it is, not copied.
    if (value.isArray() || value.isDictionary()) {
        if (!bookmarkHoldsObject(value)) return value;
    }
    switch (value.kind()) {
        case Value::Kind::Object: return bookmarkEncodeObject(value.object());
        case Value::Kind::Array: {
            Value encoded = Value::array();
            for (const Value& element : value.arrayRef()) {
                // An object that cannot be encoded leaves no gap: with an unsupported object in
                // the middle, three elements become two and the last moves from index 2 to 1.
                // Elements already empty go the same way, but only in an array that holds an
                // object, since others return above.
                Value item = encode(element);
                if (!item.isNone()) encoded.push(item);
            }
            return encoded;
        }
        case Value::Kind::Dictionary: {
            Value encoded = Value::dictionary();
            for (const auto& [key, element] : value.dictRef()) encoded.set(key, encode(element));
            return encoded;
        }
        default: return value;
    }
}

Value ZTRBookmarkCoding::decode(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Array: {
            Value decoded = Value::array();
            for (const Value& element : value.arrayRef()) {
                // Drops what cannot be rebuilt, for example an image whose name is no longer
                // found, so a decoded array can be shorter than the stored one.
                Value item = decode(element);
                if (!item.isNone()) decoded.push(item);
            }
            return decoded;
        }
        case Value::Kind::Dictionary: {
            // Checked before the walk, because a tagged dictionary must be rebuilt as a whole; its
            // nested values are decoded by bookmarkDecodeObject. A tag that is not a string leaves
            // the dictionary an ordinary one.
            Value tag = value[kClassKey];
            if (tag.isString()) return bookmarkDecodeObject(value, tag.string());
            Value decoded = Value::dictionary();
            for (const auto& [key, element] : value.dictRef()) decoded.set(key, decode(element));
            return decoded;
        }
        default: return value;
    }
}
