#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"

class ZTRMediapostAssetManager;

// Fills the media-post model from a JSON file of a bundle instead of the
// network, for demonstrations; no screen calls it.
struct FakeArticleLoader {
    // loadFakeArticleByFileName:withBundle: the file "<name>.json" handed to
    // the shared media-post manager as a feed response; that manager, or
    // nullptr when the file gives no dictionary.
    static std::shared_ptr<ZTRMediapostAssetManager> loadFakeArticleByFileName(const std::string& fileName,
                                                                               const platform::Bundle& bundle);
};
