/*
 * Moves the caption style between memory and the standard user defaults. Saving encodes the style
 * to plain values and archives those to bytes; loading undoes the two steps in reverse, and a
 * failure in either reads as no style.
 */
#include "QOLMCCConfig.h"

#include "CCConstants.h"
#include "QOLMCCStyleCoding.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

using platform::Value;

Value QOLMCCConfig::sessionClosedCaptureStyle() {
    Value stored = platform::UserDefaults::standard()->objectForKey(CCConstants::CCSessionStyleUserDefaultsKey);
    if (!stored.isData()) return {};
    Value root = platform::archive::unarchive(stored.dataBytes());
    return QOLMCCStyleCoding::decode(root);
}

void QOLMCCConfig::saveSessionClosedCaptureStyle(const Value& attributes) {
    auto defaults = platform::UserDefaults::standard();
    if (attributes.isDictionary()) {
        auto encoded = QOLMCCStyleCoding::encode(attributes);
        std::optional<std::string> bytes;
        if (encoded) bytes = platform::archive::archive(*encoded);
        // A style that cannot be stored leaves the saved one as it was.
        if (bytes) defaults->setObject(Value::data(*bytes), CCConstants::CCSessionStyleUserDefaultsKey);
    } else {
        // Any value that is not a dictionary clears the entry, not just none.
        defaults->removeObject(CCConstants::CCSessionStyleUserDefaultsKey);
    }
    defaults->synchronize();
}

Value QOLMCCConfig::sessionOrDefaultClosedCaptureStyle() {
    Value saved = sessionClosedCaptureStyle();
    // An empty saved dictionary still counts as a style, so the default does not replace it.
    return saved.isDictionary() ? saved : CCConstants::CCDefaultStyleAttributes();
}
