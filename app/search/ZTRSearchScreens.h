#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class UIViewController;
}

// The search screens' storyboard scenes and what the four screens share:
// the entry screens open the results through "searchSegue", and a result
// opens its own screen through the storyboard registry by its typeName.
struct ZTRSearchScreens {
    static constexpr const char* kStoryboardPhone = "ZTRSearch";
    static constexpr const char* kEntryIdentifierPhone = "Search";
    static constexpr const char* kResultsIdentifierPhone = "SearchResults";
    static constexpr const char* kStoryboardPad = "ZTRSearch_iPad";
    static constexpr const char* kEntryIdentifierPad = "Search_iPad";
    static constexpr const char* kResultsIdentifierPad = "SearchResults_iPad";
    static constexpr const char* kSearchSegue = "searchSegue";

    static constexpr const char* kPlaceholder = "Start typing to search";
    static constexpr const char* kErrorTitle = "Request error";
    static constexpr const char* kMenuImage = "hamburger-black-60x80-";

    // The entry and results screens of both devices and the segue between them.
    static void registerInStoryboards();

    // The "Request error" alert with the error's description and one cancel "OK".
    static void presentRequestError(const std::shared_ptr<platform::UIViewController>& screen,
                                    const std::string& message);
    // The "Search Door" page view, with the entry context (no term) or the results context.
    static void reportEntryPageView();
    static void reportResultsPageView(const std::string& term);

    // An article ("ZTRNews" / "ArticleAsset", pad "ZTRNews_iPad" / "ArticleAsset_iPad") pushed with its slug.
    static void openArticle(const std::shared_ptr<platform::UIViewController>& from, const platform::Value& result,
                            bool pad);
    // The on-demand player presented with the result's media id.
    static void openVideo(const std::shared_ptr<platform::UIViewController>& from, const platform::Value& result);
    // A gallery pushed with its slug, the list it belongs to and its index there.
    static void openGallery(const std::shared_ptr<platform::UIViewController>& from, const std::string& slug,
                            const platform::Value& photosList, long index, bool pad);

    // Where a found gallery opens: its place in the photos list, or a copy of
    // the list headed by an entry with the result's titles at index 0 when
    // the list lacks it. The list given is never changed.
    struct GalleryPlace {
        platform::Value photosList;
        long index = 0;
    };
    static GalleryPlace galleryPlace(const platform::Value& result, const platform::Value& assetList);
};
