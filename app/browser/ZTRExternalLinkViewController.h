#pragma once

#include <memory>
#include <optional>
#include <string>

#include "links/ZTRLinkDestination.h"
#include "platform/foundation/URL.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/WKWebView.h"

// The in-app browser for addresses outside the app's content: one web view
// under a bar of close, back, forward and refresh buttons, with the page's
// title and address above the page. Only http and https pages open, the
// first one and every navigation inside it; anything else is refused with a
// trace line. Storyboard "ZTRNews", identifier "ExternalLink" on both idioms;
// the opener sets externalURL and presents it.
class ZTRExternalLinkViewController : public platform::UIViewController,
                                      public platform::WKNavigationDelegate,
                                      public ZTRLinkDestination {
public:
    static constexpr const char* kStoryboardName = "ZTRNews";
    static constexpr const char* kIdentifier = "ExternalLink";
    static constexpr long kActivityIndicatorTag = 101;
    static constexpr double kTimeoutInterval = 30;
    static constexpr const char* kBlankTargetScript =
        "    var d = document.getElementsByTagName('a');    for (var i = 0; i < d.length; i++) {    if "
        "(d[i].getAttribute('target') == '_blank') {    d[i].removeAttribute('target');    }    }    ";

    // Adds the browser to the storyboard registry and, unless a page loader
    // is in place, lets web views load outside pages over the HTTP client
    // (the browser is the screen that shows them).
    static void registerInStoryboard();

    ZTRExternalLinkViewController() = default;
    ~ZTRExternalLinkViewController() override;

    const std::optional<platform::URL>& externalURL() const { return externalURL_; }
    void setExternalURL(const platform::URL& url) override { externalURL_ = url; }

    const std::shared_ptr<platform::WKWebView>& externalWebView() const { return externalWebView_; }
    const std::shared_ptr<platform::UIView>& externalLinkToolbar() const { return toolbar_; }
    const std::shared_ptr<platform::UIButton>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<platform::UIButton>& backBtn() const { return backBtn_; }
    const std::shared_ptr<platform::UIButton>& forwardBtn() const { return forwardBtn_; }
    const std::shared_ptr<platform::UIButton>& refreshBtn() const { return refreshBtn_; }
    const std::shared_ptr<platform::UIActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<platform::UILabel>& pageTitleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::UILabel>& addressLabel() const { return addressLabel_; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotate() const override;

    // loadURL: externalURL, fresh from the network; nothing for an address
    // that is not http or https.
    void loadURL();
    void updateButtons();
    void closePressed();
    void backPressed();
    void forwardPressed();
    void refreshPressed();

    // WKNavigationDelegate
    void decidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                         std::function<void(platform::WKNavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(platform::WKWebView&, const platform::WKNavigation&) override;
    void didFinishNavigation(platform::WKWebView&, const platform::WKNavigation&) override;
    void didFailNavigation(platform::WKWebView&, const platform::WKNavigation&, platform::ErrorPtr error) override;
    void didFailProvisionalNavigation(platform::WKWebView&, const platform::WKNavigation&,
                                      platform::ErrorPtr error) override;

    std::string className() const override { return "ZTRExternalLinkViewController"; }

private:
    void showPageIdentity();
    void navigationEnded(const platform::ErrorPtr& error);

    std::optional<platform::URL> externalURL_;
    std::shared_ptr<platform::WKWebView> externalWebView_;
    std::shared_ptr<platform::UIView> toolbar_;
    std::shared_ptr<platform::UIButton> closeBtn_;
    std::shared_ptr<platform::UIButton> backBtn_;
    std::shared_ptr<platform::UIButton> forwardBtn_;
    std::shared_ptr<platform::UIButton> refreshBtn_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<platform::UILabel> titleLabel_;
    std::shared_ptr<platform::UILabel> addressLabel_;
};
