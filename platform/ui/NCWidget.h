#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

enum class NCWidgetDisplayMode { Compact = 0, Expanded = 1 };
enum class NCUpdateResult { NewData = 0, NoData = 1, Failed = 2 };

// What the system gives a Today extension: its largest display mode and the
// opening of URLs in the containing app. The stand-in keeps every URL it was
// asked to open and hands each to the opener the host installs.
class NSExtensionContext : public Object {
public:
    using Opener = std::function<void(const std::string& url)>;

    NCWidgetDisplayMode widgetLargestAvailableDisplayMode() const { return largestMode_; }
    void setWidgetLargestAvailableDisplayMode(NCWidgetDisplayMode mode) { largestMode_ = mode; }
    // The completion, when given, learns whether the URL was handed on.
    void openURL(const std::string& url, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    std::string className() const override { return "NSExtensionContext"; }

private:
    NCWidgetDisplayMode largestMode_ = NCWidgetDisplayMode::Compact;
    std::vector<std::string> opened_;
    Opener opener_;
};

// The system's widget protocol.
class NCWidgetProviding {
public:
    virtual ~NCWidgetProviding() = default;
    virtual void widgetPerformUpdateWithCompletionHandler(std::function<void(NCUpdateResult)> completionHandler) {
        if (completionHandler) completionHandler(NCUpdateResult::NoData);
    }
    virtual void widgetActiveDisplayModeDidChange(NCWidgetDisplayMode mode, CGSize maximumSize) {}
    virtual UIEdgeInsets widgetMarginInsetsForProposedMarginInsets(UIEdgeInsets defaultMarginInsets) {
        return defaultMarginInsets;
    }
    const std::shared_ptr<NSExtensionContext>& extensionContext() const { return extensionContext_; }
    void setExtensionContext(std::shared_ptr<NSExtensionContext> context) { extensionContext_ = std::move(context); }

private:
    std::shared_ptr<NSExtensionContext> extensionContext_;
};

}  // namespace platform
