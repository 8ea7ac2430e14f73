#include "common/utilities/ZTRAlertPresenter.h"

#include "common/utilities/UIAlertController_ZTRNews.h"

std::shared_ptr<platform::UIViewController> ZTRAlertPresenter::topScreen() { return UIAlertController_ZTRNews::topScreen(); }

bool ZTRAlertPresenter::presentOnTopScreen(const std::shared_ptr<platform::UIAlertController>& alert) {
    return UIAlertController_ZTRNews::presentOnTopScreen(alert);
}

bool ZTRAlertPresenter::showAlert(const std::string& title, const std::string& message,
                                  const std::string& actionTitle) {
    return UIAlertController_ZTRNews::showOnTopScreen(title, message, actionTitle) != nullptr;
}
