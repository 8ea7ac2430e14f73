#pragma once

#include <functional>
#include <memory>

#include "model_managers/ZTRModelManager.h"
#include "model_managers/ZTRTrackable.h"

// A deep story (an in-depth collection) by slug, page by page: the base
// loads and checks the feed, the two device forms build the display model
// in `collection`. The feed's data is a list of items for the phone and a
// dictionary of named sections for the tablet.
//
// Reads are lenient throughout: a JSON null or a value of the wrong kind on
// a path reads as absent, and a list of the wrong kind as no items.
class ZTRBaseDeepStoryManager : public ZTRModelManager, public ZTRTrackable {
public:
    // The alert of a deep story that is not found, and the error the
    // completion then gets.
    static constexpr const char* kNotFoundTitle = "Message";
    static constexpr const char* kNotFoundMessage = "Deep story not found";
    static constexpr const char* kErrorDomain = "ZTRDeepStoryManager";
    static constexpr long long kNotFoundErrorCode = 404;
    // The further pages the screens ask for.
    static constexpr unsigned long kPageSize = 6;

    // init: the deep-story service, "DeepStory", 0.
    ZTRBaseDeepStoryManager();

    // The first page of the deep story, on the shared manager of class C.
    // Success: DEBUG "responseObject: %@"; a story that is not found
    // (response.error.messages not empty, or response.data empty) shows the
    // alert "Message" / "Deep story not found" / "OK", leaves the manager as
    // it was and gives (none, a not-found error); otherwise serializeModel
    // and (the collection, no error). Failure: DEBUG "Error: %@", (none, error).
    template <class C>
    static void loadModelOf(const Type& slug, Block block) {
        deepStoryLoad(sharedOf<C>(), slug, std::nullopt, std::move(block));
    }
    // A further page (a limit of 0 means 6): as above with updateModel.
    template <class C>
    static void loadModelOf(const Type& slug, unsigned long start, unsigned long limit, Block block) {
        deepStoryLoad(sharedOf<C>(), slug, std::make_pair(start, limit), std::move(block));
    }

    // Builds `collection` anew from a first page (the subclasses).
    void serializeModel(const platform::Value& response) override;
    // Appends a further page. Abstract here: throws std::logic_error(kAbstractMessage).
    virtual void updateModel(const platform::Value& response);
    // The in-depth collection listing context of response.info (collection
    // slug, topic slug) with the topic id and name, collection id and title;
    // an empty dictionary when none comes back.
    static platform::Value collectTrackingContext(const platform::Value& response);

    platform::Value collection() const { return collection_; }
    void setCollection(platform::Value collection) { collection_ = std::move(collection); }
    platform::Value trackingContext() const override { return trackingContext_; }
    void setTrackingContext(platform::Value context) override { trackingContext_ = std::move(context); }

    std::string className() const override { return "ZTRBaseDeepStoryManager"; }

protected:
    using SharedManagerGetter = std::function<std::shared_ptr<ZTRBaseDeepStoryManager>()>;
    template <class C>
    static SharedManagerGetter sharedOf() {
        return [] { return std::static_pointer_cast<ZTRBaseDeepStoryManager>(C::sharedManager()); };
    }
    static void deepStoryLoad(SharedManagerGetter shared, const Type& slug,
                              std::optional<std::pair<unsigned long, unsigned long>> page, Block block);

    // Shared pieces of the item dictionaries of both forms.
    // "title" (HelveticaNeue-Thin 21), "titleText", "slug", "typeName",
    // "permalink" (default share link when absent) and "publishedDate".
    static platform::Value itemBase(const platform::Value& item);
    // The item's quickView.files.data media id when quickView, files, data
    // and the id are all not empty; none otherwise.
    static platform::Value quickViewMediaId(const platform::Value& item);
    // For "content_video" items whose quickView.files.data is not empty:
    // its "is360" when not empty. None otherwise.
    static platform::Value quickViewIs360(const platform::Value& item);
    // The first page's bookkeeping: timestamp and tracking context.
    void storeFirstPage(platform::Value collection, const platform::Value& response);

private:
    platform::Value collection_;
    platform::Value trackingContext_;
};
