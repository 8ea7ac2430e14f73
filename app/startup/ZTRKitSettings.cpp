/*
 * Reads text values from a property list in the main bundle, opening the file anew on each call,
 * and builds bundle paths from them.
 */
#include "startup/ZTRKitSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

std::string ZTRKitSettings::value(const char* key) {
    auto path = platform::Bundle::main().pathForResource(kFileName, "plist");
    platform::Value file = path ? platform::plist::readFile(*path) : platform::Value();
    platform::Value found = file.isDictionary() ? file[key] : platform::Value();
    // A value of another type, such as a number, ends here too and gives an empty string.
    if (!found.isString()) {
        ZTR_LOG(WARNING, "%@ has no text under %@", std::string(kFileName) + ".plist", std::string(key));
        return {};
    }
    return found.stringValue();
}

std::string ZTRKitSettings::resourcePath(const char* key) {
    std::string name = value(key);
    if (name.empty()) return {};
    return platform::files::join(platform::Bundle::main().bundlePath(), name);
}
