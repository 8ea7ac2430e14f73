#pragma once

#include "platform/foundation/Value.h"

// Local copies of configuration: the settings file copied from the bundle
// into Documents/SettingFolder on the first launch, a refresh from the
// remote set-up feed, and a refresh of the user's in-memory news menu.
class ZTRSetupOperation {
public:
    static constexpr const char* kSettingFolder = "SettingFolder";

    // Copies the bundle's Settings.plist unless a copy exists; errors are ignored.
    void moveFileFromBundleToDocument();
    // Fetches the set-up feed; a success removes the copy (see writeFile).
    void updateSetupFile();
    // Removes the copy; the response itself is not stored.
    void writeFile(const platform::Value& response);
    // Sets the user's news menu to the settings file's "Menu"/"News" when it
    // has none or its members differ (order does not count).
    void updateMenuItems();

    // Documents/SettingFolder/Settings.plist
    static std::string settingsCopyPath();
};
