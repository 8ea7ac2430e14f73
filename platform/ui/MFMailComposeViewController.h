#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/UINavigationController.h"

namespace platform {

class MFMailComposeViewController;

enum class MFMailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void didFinishWithResult(MFMailComposeViewController&, MFMailComposeResult result, ErrorPtr error) {}
};

struct MailAttachment {
    std::string data;
    std::string mimeType;
    std::string fileName;
};

// The mail composer stand-in (the platform's MFMailComposeViewController).
// Whether the device can send mail is set by tests (default: no account);
// tests end the composer with the result the reader would give.
class MFMailComposeViewController : public UINavigationController {
public:
    static bool canSendMail();
    static void setCanSendMail(bool can);

    const std::vector<std::string>& toRecipients() const { return to_; }
    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    const std::vector<std::string>& ccRecipients() const { return cc_; }
    void setCcRecipients(std::vector<std::string> recipients) { cc_ = std::move(recipients); }
    const std::vector<std::string>& bccRecipients() const { return bcc_; }
    void setBccRecipients(std::vector<std::string> recipients) { bcc_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        bodyIsHTML_ = isHTML;
    }
    void addAttachmentData(std::string data, std::string mimeType, std::string fileName) {
        attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    }
    const std::vector<MailAttachment>& attachments() const { return attachments_; }
    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return mailDelegate_.lock(); }
    void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& d) { mailDelegate_ = d; }

    // The reader ends the mail: the delegate hears the result (it dismisses the composer).
    void finish(MFMailComposeResult result, ErrorPtr error = nullptr);

    std::string className() const override { return "MFMailComposeViewController"; }

private:
    std::vector<std::string> to_;
    std::vector<std::string> cc_;
    std::vector<std::string> bcc_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ = false;
    std::vector<MailAttachment> attachments_;
    std::weak_ptr<MFMailComposeViewControllerDelegate> mailDelegate_;
};

}  // namespace platform
