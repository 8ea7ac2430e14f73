/*
 * Picks the asset manager that matches a content type and passes its answer on, together with that
 * manager's tracking context. An unknown type is reported through the same completion, as an error
 * with empty values.
 */
#include "base/ZTRBaseViewController.h"

#include <optional>

#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRGalleryAssetManager.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "model_managers/ZTRVideoAssetManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

using platform::ErrorPtr;
using platform::Value;

namespace {

// Loads through manager class C and hands on the context C's shared manager
// holds when the answer arrives.
template <class C>
void baseScreenLoadAsset(const ZTRModelManager::Type& slug, ZTRBaseViewController::AssetCompletion completion) {
    // The context is read inside the callback, not before the load, so it is the one held once
    // this answer is in; without a shared manager an empty Value stands in.
    C::loadModel(slug, [completion = std::move(completion)](const Value& item, const ErrorPtr& error) {
        if (!completion) return;
        auto manager = C::sharedManager();
        completion(item, manager ? manager->trackingContext() : Value(), error);
    });
}

}  // namespace

void ZTRBaseViewController::getAssetWithContentType(const Value& typeName, const Value& slug,
                                                    AssetCompletion completion) {
    // Keeps its default when the slug is not a string; the load is still started.
    ZTRModelManager::Type type;
    // A slug from a feed is one path segment of the asset's address, whatever it holds.
    if (const std::string* text = slug.asString()) type = platform::percentEncodePathSegment(*text);
    // Null when the type is not a string, which skips the four comparisons and ends in the error
    // below.
    const std::string* name = typeName.asString();
    if (name && *name == "content_article") return baseScreenLoadAsset<ZTRArticleAssetManager>(type, std::move(completion));
    if (name && *name == "content_media_post")
        return baseScreenLoadAsset<ZTRMediapostAssetManager>(type, std::move(completion));
    if (name && *name == "content_gallery") return baseScreenLoadAsset<ZTRGalleryAssetManager>(type, std::move(completion));
    if (name && *name == "content_video") return baseScreenLoadAsset<ZTRVideoAssetManager>(type, std::move(completion));

    std::string message = platform::format(kUnknownTypeMessage, typeName);
    ZTR_LOG(ERROR, "%@", message);
    std::string domain = platform::Bundle::main().bundleIdentifier();
    if (domain.empty()) domain = kFallbackErrorDomain;
    auto error = std::make_shared<platform::Error>(domain, kUnknownTypeErrorCode,
                                                   Value::dictionary({{"description", Value(message)}}));
    // The completion is still intact here, because each std::move above sits in a return
    // statement. This call happens before the method returns.
    if (completion) completion(Value(), Value(), error);
}
