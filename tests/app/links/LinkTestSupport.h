#pragma once

#include <memory>
#include <string>

#include "links/ZTRDeepLink.h"
#include "links/ZTRLinkDestination.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

namespace ztr::test {

// A screen a link opens: records what the link sets on it.
class RecordingLinkScreen : public platform::UIViewController, public ZTRLinkDestination {
public:
    explicit RecordingLinkScreen(std::string name = "RecordingLinkScreen") : name_(std::move(name)) {}
    void setSlug(const std::string& slug) override { set.set("slug", slug); }
    void setInternalLink(bool on) override { set.set("internalLink", on); }
    void setShouldHideImageInBackButton(bool on) override { set.set("shouldHideImageInBackButton", on); }
    void setPID(const std::string& pid) override { set.set("PID", pid); }
    void setPermalink(const std::string& permalink) override { set.set("permalink", permalink); }
    void setVTitle(const std::string& title) override { set.set("vTitle", title); }
    void setExternalURL(const platform::URL& url) override { set.set("externalURL", url.absoluteString()); }
    void setNewsType(const std::string& value) override { set.set("newsType", value); }
    void setDoorType(const std::string& value) override { set.set("doorType", value); }
    void setBackString(const std::string& value) override { set.set("backString", value); }
    std::string className() const override { return name_; }

    platform::Value set = platform::Value::dictionary();

private:
    std::string name_;
};

// A live screen under the class name the link checks for.
class RecordingLiveScreen : public platform::UIViewController, public ZTRLiveLinkDestination {
public:
    explicit RecordingLiveScreen(std::string name) : name_(std::move(name)) {}
    void setLivestreams(const platform::Value& value) override { livestreams = value; }
    void setStream(const platform::Value& value) override { stream = value; }
    void setCurStreamType(int type) override { curStreamType = type; }
    void clearVideo() override { ++clearVideoCalls; }
    std::string className() const override { return name_; }

    platform::Value livestreams;
    platform::Value stream;
    int curStreamType = 0;
    int clearVideoCalls = 0;

private:
    std::string name_;
};

// What one dictionary parse delivered.
struct DictionaryParse {
    int calls = 0;
    bool calledInsideParse = false;
    bool onMainThread = true;
    std::shared_ptr<ZTRDeepLink> link;
};

class LinkTest : public ManagerTest {
protected:
    void SetUp() override;
    // "ZTRNewsLink slug", "ZTRVideosLink id|permalink|title", "none", ...
    static std::string describe(const std::shared_ptr<ZTRDeepLink>& link);
    // Parses and runs the main queue until the completion ran (and a little longer).
    std::shared_ptr<DictionaryParse> parse(const platform::Value& dictionary);
    // Registers a recording screen under the storyboard and identifier.
    static void registerScreen(const std::string& storyboard, const std::string& identifier,
                               const std::string& className = "RecordingLinkScreen");
    void setInternalBuild(bool on);
};

}  // namespace ztr::test
