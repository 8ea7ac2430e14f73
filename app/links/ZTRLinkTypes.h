#pragma once

#include <memory>
#include <string>

#include "links/ZTRDeepLink.h"
#include "platform/foundation/Value.h"

// A link that carries a slug (articles, media posts, galleries, in-depth
// stories, search).
class ZTRSlugLink : public ZTRDeepLink, public ZTRInternalLink {
public:
    explicit ZTRSlugLink(std::string slug) : slug_(std::move(slug)) {}
    const std::string& slug() const override { return slug_; }

private:
    std::string slug_;
};

class ZTRNewsLink : public ZTRSlugLink {
public:
    using ZTRSlugLink::ZTRSlugLink;
    // "ZTRNews" / "ArticleAsset" ("ZTRNews_iPad" / "ArticleAsset_iPad"): slug, internalLink YES.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRNewsLink"; }
};

class ZTRMediaLink : public ZTRSlugLink {
public:
    using ZTRSlugLink::ZTRSlugLink;
    // "ZTRNews" / "Mediapost" ("ZTRNews_iPad" / "MediapostAsset_iPad"): slug.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRMediaLink"; }
};

class ZTRPicturesLink : public ZTRSlugLink {
public:
    using ZTRSlugLink::ZTRSlugLink;
    // "ZTRPhotos" / "Gallery" ("ZTRPhotos_iPad" / "GalleryAsset_iPad"): slug.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRPicturesLink"; }
};

class ZTRFeatureLink : public ZTRSlugLink {
public:
    using ZTRSlugLink::ZTRSlugLink;
    // "ZTRDeepStory" / "DeepStory" ("ZTRDeepStory_iPad" / "DeepStory_iPad"):
    // slug; on a pad also shouldHideImageInBackButton YES.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRFeatureLink"; }
};

// Search has no screen to open: never shown.
class ZTRSearchLink : public ZTRSlugLink {
public:
    static constexpr const char* kAlertMessage = "Not implemented yet";
    using ZTRSlugLink::ZTRSlugLink;
    std::shared_ptr<platform::UIViewController> navigateToVC() override { return nullptr; }
    std::string alertMessage() const override { return kAlertMessage; }
    std::string className() const override { return "ZTRSearchLink"; }
};

inline constexpr const char* kZTRVideoNotAvailableMessage = "This video is not available.";

class ZTRVideosLink : public ZTRDeepLink, public ZTRStreamLink {
public:
    // initWithMpxId:permalink:vTitle:
    ZTRVideosLink(std::string mpxId, std::string permalink, std::string vTitle)
        : mpxId_(std::move(mpxId)), permalink_(std::move(permalink)), vTitle_(std::move(vTitle)) {}
    const std::string& mpxId() const { return mpxId_; }
    const std::string& permalink() const { return permalink_; }
    const std::string& vTitle() const { return vTitle_; }
    // "VODPlayer" / "VODPlayerVC": PID, permalink, vTitle.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string alertMessage() const override { return mpxId_.empty() ? kZTRVideoNotAvailableMessage : ""; }
    std::string className() const override { return "ZTRVideosLink"; }

private:
    std::string mpxId_;
    std::string permalink_;
    std::string vTitle_;
};

class ZTRShowLink : public ZTRDeepLink, public ZTRStreamLink {
public:
    // initWithShowMpxPublicId:
    explicit ZTRShowLink(std::string showMpxPublicId) : showMpxPublicId_(std::move(showMpxPublicId)) {}
    const std::string& showMpxPublicId() const { return showMpxPublicId_; }
    // "VODPlayer" / "VODPlayerVC": PID.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string alertMessage() const override {
        return showMpxPublicId_.empty() ? kZTRVideoNotAvailableMessage : "";
    }
    std::string className() const override { return "ZTRShowLink"; }

private:
    std::string showMpxPublicId_;
};

// The live channel: the live stream, or a recorded segment named by dvrId.
class ZTRLiveLink : public ZTRDeepLink, public ZTRStreamLink {
public:
    static constexpr const char* kAlertMessage = "The live stream is not accessible now.";
    static constexpr int kStreamTypeLive = 1;
    static constexpr int kStreamTypeSegment = 2;

    // init: an empty list and no dvrId.
    ZTRLiveLink() : livestreams_(platform::Value::array()) {}
    // initWithLivestreams: / initWithLivestreams:dvrId: (either may be none).
    explicit ZTRLiveLink(platform::Value livestreams, platform::Value dvrId = {})
        : livestreams_(std::move(livestreams)), dvrId_(std::move(dvrId)) {}
    const platform::Value& livestreams() const { return livestreams_; }
    const platform::Value& dvrId() const { return dvrId_; }

    // "ZTRLivestream" / "LivestreamVC" ("ZTRLivestream_iPad" /
    // "Livestream_iPad"), configured only when it is the live screen class
    // of the idiom: the segment whose "story_id" is the dvrId, searched from
    // the end of the list, plays as type 2; otherwise the live stream, type 1.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    // The entry nearest the end whose "story_id" is the dvrId; none without
    // one, and for a list that is not all dictionaries.
    platform::Value matchingStream() const;
    std::string alertMessage() const override { return livestreams_.isArray() ? "" : kAlertMessage; }
    std::string className() const override { return "ZTRLiveLink"; }

private:
    platform::Value livestreams_;
    platform::Value dvrId_;
};

// The launch screen again (it hands over to a fresh reveal controller).
class ZTRFrontDoorLink : public ZTRDeepLink, public ZTRDirectLink {
public:
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRFrontDoorLink"; }
};

// A news door; made directly by callers, which set its three properties.
class ZTRDoorLink : public ZTRDeepLink, public ZTRDirectLink {
public:
    const std::string& newsType() const { return newsType_; }
    void setNewsType(std::string value) { newsType_ = std::move(value); }
    const std::string& doorType() const { return doorType_; }
    void setDoorType(std::string value) { doorType_ = std::move(value); }
    const std::string& backString() const { return backString_; }
    void setBackString(std::string value) { backString_ = std::move(value); }
    // "ZTRNews" / "News" ("ZTRNews_iPad" / "News_iPad"): the three properties.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRDoorLink"; }

private:
    std::string newsType_;
    std::string doorType_;
    std::string backString_;
};

// The testers' environment switcher ("InternalSettings" / "InternalSettingsVC").
class ZTRInternalSettingsLink : public ZTRDeepLink, public ZTRDirectLink {
public:
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRInternalSettingsLink"; }
};
