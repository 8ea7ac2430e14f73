#pragma once

#include <string>

#include "platform/foundation/Value.h"

// What openers (doors, lists, search) set on the screens they open beyond what
// a link sets (ZTRLinkDestination: slug, doorType, PID, permalink, vTitle).
// The screens adopt the interface of their kind and override the setters they
// have; a setter a screen lacks does nothing, as an unset property would.
// Openers never need the screens' own classes.

// The on-demand player ("VODPlayer" / "VODPlayerVC", VODPlayerViewController
// over its base QOLMViewController): the inputs a video or show tap gives it
// besides PID, permalink, vTitle, slug and doorType. Values stay none when
// the item has none.
class VODPlayerViewControllerInputs {
public:
    virtual ~VODPlayerViewControllerInputs() = default;
    // The item's 360-degree flag text.
    virtual void setIs360(const platform::Value& is360) {}
    // A mutable copy of the item's display dictionary.
    virtual void setVidSeg(const platform::Value& vidSeg) {}
    // The item's typeName.
    virtual void setContentType(const platform::Value& contentType) {}
    // The topic name (for shows, the show slug).
    virtual void setTopic(const platform::Value& topic) {}
    // The still shown before playback.
    virtual void setPromoImagePath(const std::string& promoImagePath) {}
    // The video's topic slug and topic path slug (the video doors).
    virtual void setTopicSlug(const platform::Value& topicSlug) {}
    virtual void setTopicPathSlug(const platform::Value& topicPathSlug) {}
};

// The article and media-post screens pushed by doors, lists and collections.
class ZTRStoryScreenInputs {
public:
    virtual ~ZTRStoryScreenInputs() = default;
    // YES when the opener's navigation bar was translucent as it pushed.
    virtual void setBarTranslucent(bool barTranslucent) {}
    // YES when the opener's bar was of the black style.
    virtual void setBlackBar(bool blackBar) {}
    // A show transcript: no bookmark or share buttons.
    virtual void setIsTranscript(bool isTranscript) {}
    // The tablet screens: the opening door's news type and door type (they
    // pick the bar's title image), and the opener's bar to give back on
    // leaving (translucency, and its title-image style: 1 black, 2 white).
    virtual void setOriginNewsType(const std::string& originNewsType) {}
    virtual void setOriginDoorType(const std::string& originDoorType) {}
    virtual void setOriginBarTranslucent(bool originBarTranslucent) {}
    virtual void setOriginBarColor(long originBarColor) {}
    // The tablet article: the enterprise label over a video header's title,
    // and the in-depth collection whose screen opened it (the banner's collection).
    virtual void setLabel(const std::string& label) {}
    virtual void setSlugForIndepthAd(const std::string& slugForIndepthAd) {}
    // The deep story the phone article was opened from.
    virtual void setSlugFromDeepStory(const std::string& slugFromDeepStory) {}
};

// The gallery ("ZTRPhotos" / "Gallery"), opened at one item of a list.
class ZTRGalleryScreenInputs {
public:
    virtual ~ZTRGalleryScreenInputs() = default;
    // The opener's whole list of display dictionaries.
    virtual void setPhotosList(const platform::Value& photosList) {}
    // The list index of the gallery item.
    virtual void setIndex(long index) {}
    // The last path component of the photo to show first; none for the first photo.
    virtual void setPhotoFileName(const platform::Value& photoFileName) {}
    // YES when the opener's bar was black: the gallery gives it back black.
    virtual void setBlackBar(bool blackBar) {}
    // The tablet gallery's opener: its door and news type ("photos", "feature")
    // and its bar look.
    virtual void setOriginDoorType(const std::string& originDoorType) {}
    virtual void setOriginNewsType(const std::string& originNewsType) {}
    virtual void setOriginBarTranslucent(bool originBarTranslucent) {}
    virtual void setOriginBarColor(long originBarColor) {}
};

// The iPad story and gallery screens: the door they were opened from.
class ZTRPadOriginScreenInputs {
public:
    virtual ~ZTRPadOriginScreenInputs() = default;
    virtual void setOriginNewsType(const std::string& originNewsType) {}
    virtual void setOriginDoorType(const std::string& originDoorType) {}
};

// The iPad story screens (media post, gallery) pushed from a list: the door
// the reader came from and how its bar looked, for the way back.
class ZTRPadStoryScreenInputs {
public:
    virtual ~ZTRPadStoryScreenInputs() = default;
    virtual void setOriginDoorType(const std::string& originDoorType) {}
    virtual void setOriginNewsType(const std::string& originNewsType) {}
    virtual void setOriginBarTranslucent(bool originBarTranslucent) {}
    // 1 in landscape, 2 in portrait.
    virtual void setOriginBarColor(long originBarColor) {}
};
