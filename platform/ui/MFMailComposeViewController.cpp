#include "platform/ui/MFMailComposeViewController.h"

#include <atomic>

#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

std::atomic<bool>& canSend() {
    static std::atomic<bool>* flag = [] {
        auto* created = new std::atomic<bool>(false);
        registerSingletonReset([created] { created->store(false); });
        return created;
    }();
    return *flag;
}

}  // namespace

bool MFMailComposeViewController::canSendMail() { return canSend().load(); }
void MFMailComposeViewController::setCanSendMail(bool can) { canSend().store(can); }

void MFMailComposeViewController::finish(MFMailComposeResult result, ErrorPtr error) {
    auto self = shared<MFMailComposeViewController>();
    if (auto d = mailDelegate_.lock()) d->didFinishWithResult(*self, result, std::move(error));
}

}  // namespace platform
