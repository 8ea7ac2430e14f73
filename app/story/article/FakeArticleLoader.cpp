/*
 * Feeds a bundled JSON file to the shared media-post manager in place of a feed response.
 */
#include "story/article/FakeArticleLoader.h"

#include "common/utilities/NSDictionary_ztri_Extended.h"
#include "model_managers/ZTRMediapostAssetManager.h"

std::shared_ptr<ZTRMediapostAssetManager> FakeArticleLoader::loadFakeArticleByFileName(const std::string& fileName,
                                                                                       const platform::Bundle& bundle) {
    platform::Value response = NSDictionary_ztri_Extended::dictionaryFromJsonFile(fileName, bundle);
    // Checked before the manager is touched, so a file without a dictionary leaves its model
    // alone.
    if (!response.isDictionary()) return nullptr;
    auto manager = ZTRMediapostAssetManager::sharedManager();
    manager->serializeModel(response);
    return manager;
}
