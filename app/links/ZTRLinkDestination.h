#pragma once

#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

// What a screen opened by a link takes from it. The screens themselves
// (articles, media posts, galleries, in-depth stories, the player, the
// in-app browser, news doors) adopt this and override the setters they
// have; a setter a screen lacks does nothing, as an unset property would.
class ZTRLinkDestination {
public:
    virtual ~ZTRLinkDestination() = default;
    virtual void setSlug(const std::string& slug) {}
    virtual void setInternalLink(bool internalLink) {}
    virtual void setShouldHideImageInBackButton(bool hide) {}
    virtual void setPID(const std::string& pid) {}
    virtual void setPermalink(const std::string& permalink) {}
    virtual void setVTitle(const std::string& title) {}
    virtual void setExternalURL(const platform::URL& url) {}
    virtual void setNewsType(const std::string& newsType) {}
    virtual void setDoorType(const std::string& doorType) {}
    virtual void setBackString(const std::string& backString) {}
};

// The live screens' side of a link (the live screen base adopts it): the
// segment list, the segment to play and the stream type (1 live, 2 a
// recorded segment), and clearVideo, which the link sends a live screen the
// front navigation still presents before it shows another screen.
class ZTRLiveLinkDestination {
public:
    virtual ~ZTRLiveLinkDestination() = default;
    virtual void setLivestreams(const platform::Value& livestreams) = 0;
    virtual void setStream(const platform::Value& stream) = 0;
    virtual void setCurStreamType(int type) = 0;
    virtual void clearVideo() = 0;
};
