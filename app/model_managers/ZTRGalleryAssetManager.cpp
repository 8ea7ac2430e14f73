#include "model_managers/ZTRGalleryAssetManager.h"

#include <algorithm>

#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Singleton.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "services/ZTRGalleryAssetService.h"

using platform::Value;

std::shared_ptr<ZTRGalleryAssetManager> ZTRGalleryAssetManager::sharedManager() {
    static platform::SharedInstance<ZTRGalleryAssetManager> instance;
    return instance.get();
}

ZTRGalleryAssetManager::ZTRGalleryAssetManager()
    : ZTRBaseAssetManager(ZTRGalleryAssetService::sharedService(), std::string("Gallery"), 0) {}

void ZTRGalleryAssetManager::loadModel(const Type& type, Block block) {
    assetLoad([] { return std::static_pointer_cast<ZTRBaseAssetManager>(sharedManager()); }, type,
              std::move(block), true);
}

Value ZTRGalleryAssetManager::collectTrackingContext(const Value& response) {
    return ZTRBaseAssetManager::collectTrackingContext(response).mutableCopy();
}

void ZTRGalleryAssetManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        if (feedErrorCheck(response)) return;
        Value story = feedValue(response, "response.data");

        Value photos = Value::array();
        for (const Value& entry : feedList(feedValue(story, "items.data"))) {
            Value photo = Value::dictionary();
            photo.set("headline", valueOrEmptyText(feedValue(entry, "headline")));
            photo.set("caption", valueOrEmptyText(feedValue(entry, "caption")));
            photo.set("photoCredit", valueOrEmptyText(feedValue(entry, "photoCredit")));
            photo.set("imagePath", feedValue(entry, "images.large.path"));
            if (!isEmptyFeedValue(feedValue(entry, "images.small")))
                photo.set("imgThumbPath", feedValue(entry, "images.small.path"));
            photos.push(photo);
        }

        Value headline = valueOrEmptyText(feedValue(story, "headline"));
        Value model = Value::dictionary();
        model.set("permalink", ZTRStoryFields::permalinkOrDefault(feedValue(story, "permalink")));
        model.set("title", Value(ZTRFontUtility::textFont("HelveticaNeue-Thin", 27, headline)));
        model.set("promoImagePath", feedValue(story, "images.large.path"));
        model.set("titleBookmark", Value(ZTRFontUtility::textFont("HelveticaNeue-Thin", 27, headline)));
        model.set("titleForShare", headline);
        model.set("slug", valueOrEmptyText(feedValue(story, "slug")));
        model.set("typeName", valueOrEmptyText(feedValue(story, "typeName")));
        model.set("topicSlug", valueOrEmptyText(feedValue(story, "topic.slug")));

        auto time = ZTRDateUtility::dateFromString(feedValue(story, "datePublished.date"), "yyyy-MM-dd HH:mm:ss",
                                                   "HH:mm a", feedValue(story, "datePublished.timezone"), Value("EST"));
        if (time) model.set("publishedDate", *time);

        // The time in red, the topic, then the gallery icon and its word. A
        // time that does not convert is left out of the line.
        std::string line = platform::format("%@     %@     ", time.value_or(""),
                                            ZTRStoryFields::text(feedValue(story, "topic.name")));
        auto subTitle = ZTRFontUtility::textFont("HelveticaNeue", 12, Value(line))->mutableCopy();
        subTitle->addAttribute(platform::NSForegroundColorAttributeName,
                               Value(platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1)),
                               {0, std::min<std::size_t>(8, subTitle->length())});
        auto attachment = std::make_shared<platform::TextAttachment>();
        attachment->image = platform::UIImage::imageNamed("door-gallery-24x24-");
        platform::Dictionary attachmentAttributes;
        attachmentAttributes.set(platform::NSAttachmentAttributeName, Value(attachment));
        subTitle->insertAttributedString(platform::AttributedString(platform::kAttachmentCharacter, attachmentAttributes),
                                         subTitle->length());
        subTitle->appendAttributedString(*ZTRFontUtility::textFont("HelveticaNeue", 12, Value(" PHOTOS")));
        model.set("subTitle", Value(subTitle));
        model.set("items", photos);

        touchTimestamp();
        setAsset(model);
        setTrackingContext(collectTrackingContext(response));
    });
}
