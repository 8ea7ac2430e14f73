#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"

// The root of the list and detail screens. Its one class method loads a
// single item by its typeName through the matching asset manager, for
// screens that need an item's record or tracking context without opening it.
class ZTRBaseViewController : public platform::UIViewController {
public:
    // (display dictionary or none, tracking context or none, error or nullptr)
    using AssetCompletion =
        std::function<void(const platform::Value& item, const platform::Value& trackingContext,
                           const platform::ErrorPtr& error)>;

    static constexpr const char* kUnknownTypeMessage = "No such cintent type: %@";
    static constexpr long long kUnknownTypeErrorCode = -103;
    // The domain of that error when the running bundle has no identifier.
    static constexpr const char* kFallbackErrorDomain = "ZTRNews";

    // getAssetWithContentType:slug:completion: "content_article",
    // "content_media_post", "content_gallery" and "content_video" (exact)
    // load through their asset manager; the completion gets the answer with
    // the context that manager's shared instance holds when it arrives,
    // failures included. The slug goes into the request as one
    // percent-encoded path segment. Any other typeName (none too) logs an ERROR and
    // calls the completion at once with the -103 error; nothing is fetched.
    static void getAssetWithContentType(const platform::Value& typeName, const platform::Value& slug,
                                        AssetCompletion completion);

    std::string className() const override { return "ZTRBaseViewController"; }
};
