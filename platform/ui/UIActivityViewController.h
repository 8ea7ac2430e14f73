#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// Activity types (the platform's texts).
inline constexpr const char* UIActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr const char* UIActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* UIActivityTypePostToWeibo = "com.apple.UIKit.activity.PostToWeibo";
inline constexpr const char* UIActivityTypeMessage = "com.apple.UIKit.activity.Message";
inline constexpr const char* UIActivityTypeMail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* UIActivityTypePrint = "com.apple.UIKit.activity.Print";
inline constexpr const char* UIActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr const char* UIActivityTypeAssignToContact = "com.apple.UIKit.activity.AssignToContact";
inline constexpr const char* UIActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
inline constexpr const char* UIActivityTypeAddToReadingList = "com.apple.UIKit.activity.AddToReadingList";
inline constexpr const char* UIActivityTypeAirDrop = "com.apple.UIKit.activity.AirDrop";

// The share sheet (the platform's UIActivityViewController). On a pad it is
// a popover and needs a source, as on the platform. Tests pick the outcome
// with finish(): the sheet goes away, then the completion runs.
class UIActivityViewController : public UIViewController {
public:
    using Completion = std::function<void(const std::string& activityType, bool completed, const Value& returnedItems,
                                          ErrorPtr error)>;

    explicit UIActivityViewController(std::vector<Value> activityItems, std::vector<Value> applicationActivities = {});

    const std::vector<Value>& activityItems() const { return items_; }
    const std::vector<Value>& applicationActivities() const { return activities_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    // The mail subject ("subject" set by key, as the app does).
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setCompletionWithItemsHandler(Completion completion) { completion_ = std::move(completion); }
    bool hasCompletion() const { return static_cast<bool>(completion_); }
    // Types the sheet would offer: the common ones minus the excluded.
    std::vector<std::string> offeredActivityTypes() const;

    // The reader picks an activity (or cancels with an empty type and completed false).
    void finish(const std::string& activityType, bool completed, ErrorPtr error = nullptr);

    std::string className() const override { return "UIActivityViewController"; }

private:
    std::vector<Value> items_;
    std::vector<Value> activities_;
    std::vector<std::string> excluded_;
    std::string subject_;
    Completion completion_;
};

}  // namespace platform
