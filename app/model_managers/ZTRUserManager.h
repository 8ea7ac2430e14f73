#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model_managers/ZTRModelManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HTTPTask.h"

// The account login: posts the credentials through the user service, checks
// the answer's "status", keeps the user's name fields and reports them.
class ZTRUserManager : public ZTRModelManager {
public:
    using Block = std::function<void(const platform::Value& user, const platform::ErrorPtr& error)>;

    // The error a refused login reports after its alert.
    static constexpr const char* kLoginErrorDomain = "ZTRUserManager";
    static constexpr long long kLoginRefusedErrorCode = 1;
    static constexpr const char* kLoginRefusedMessage =
        "No account found with that email / password combination. Please try again.";

    static std::shared_ptr<ZTRUserManager> sharedManager();
    ZTRUserManager();

    // Success with status "success": the block gets the user record. A
    // refused login (any other status, or an answer that is not a dictionary)
    // shows its alert and then gives the block an error; a failed request
    // gives the block the error. Only the answer's status is logged.
    static void loadModel(const std::optional<std::string>& type, const platform::Value& parameters, Block block);
    // "isLoggedIn" read as a Boolean; the user record with "" for missing fields.
    void serializeModel(const platform::Value& answer) override;
    // Does nothing.
    void populateCookies(const platform::HTTPTaskPtr& task);
    // The cookies the shared store holds for the secure user-service address
    // ("Environment"/"Secure" followed by "Services"/"UserService"). Never logged.
    std::vector<platform::HTTPCookie> retrieveCookies() const;

    const platform::Value& user() const { return user_; }
    void setUser(platform::Value user) { user_ = std::move(user); }
    bool isLoggedIn() const { return loggedIn_; }
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }

private:
    platform::Value user_;
    bool loggedIn_ = false;
};
