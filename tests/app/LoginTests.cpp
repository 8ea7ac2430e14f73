/*
 * Exercises login from the request to the stored cookie record, against loopback servers and the
 * sandboxed file system. Login tests that need an answer first call useTLS(), which moves the main
 * host to an https server, then queue a reply and call login(), which runs the loop until the
 * block has fired. The remaining tests call saveCookies directly and inspect the record on disk
 * and the copy held by the shared user, or read the shared cookie store. Several tests also check
 * that secrets stay out of the log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "main/ZTRUser.h"
#include "model_managers/ZTRUserManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HTTPError.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIWindow.h"
#include "services/ZTRUserService.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;
namespace files = platform::files;

namespace ztr::test {
namespace {

// Gives each test a visible window, so that alerts have a controller to be presented on. The tests
// start on the plain http server of the base fixture and switch to https only by calling useTLS().
class LoginTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // As in the app, the root holds the screens as children; the last one presents alerts.
        root = std::make_shared<platform::UIViewController>();
        root->addChildViewController(std::make_shared<platform::UIViewController>());
        window = std::make_shared<platform::UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Added certificates are held outside the fixture, so they are taken out here to keep them
        // from reaching later tests.
        platform::TrustStore::removeAddedCertificates();
        // Null unless the test called useTLS().
        if (tls) tls->stop();
        AppTest::TearDown();
    }

    // The main host becomes an https server that this test trusts.
    void useTLS() {
        // The server has to exist before the settings are written, because its port becomes part
        // of the host. ASSERT_TRUE returns from this helper alone, not from the test that called
        // it.
        tls = LoopbackServer::withTLS();
        ASSERT_TRUE(platform::TrustStore::addCertificatesPEM(tls->certificatePEM()));
        Value settings = makeSettings();
        settings["Environment"].set("SSLEnabled", true);
        settings["Environment"]["HostsMain"].set("local", "127.0.0.1:" + std::to_string(tls->port()) + "/");
        writeSettings(settings);
    }

    // What the completion block saw. The count lets a test tell one call from several, and
    // alertWasUp is sampled inside the block, which shows whether the alert came before it.
    struct Login {
        int calls = 0;
        Value user;
        platform::ErrorPtr error;
        bool alertWasUp = false;
    };
    std::shared_ptr<Login> login(const std::string& type, const Value& parameters) {
        // The block shares ownership of the result and the root controller, so a call that arrives
        // after this function has returned still writes to live objects.
        auto result = std::make_shared<Login>();
        auto presenter = root;
        ZTRUserManager::loadModel(type, parameters,
                                  [result, presenter](const Value& user, const platform::ErrorPtr& error) {
                                      ++result->calls;
                                      result->user = user;
                                      result->error = error;
                                      result->alertWasUp = presenter->presentedViewController() != nullptr;
                                  });
        // Waits for the first call only; settle() comes before the return so that a repeated call
        // can still raise the count.
        runUntil([&] { return result->calls > 0; });
        settle();
        return result;
    }
    // Null both when nothing is presented and when the presented controller is not an alert.
    std::shared_ptr<platform::UIAlertController> alert() const {
        return std::dynamic_pointer_cast<platform::UIAlertController>(root->presentedViewController());
    }

    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<platform::UIWindow> window;
    std::unique_ptr<LoopbackServer> tls;
};

// useTLS() is not called here, so the host is plain http. The login must end in an error before
// anything is sent, which the request count of zero shows.
TEST_F(LoginTest, CredentialsAreNeverSentOverPlainHTTP) {
    auto result = login("login", Value::dictionary({{"email", "mara@reader.example"}, {"password", "s3cret-Pw"}}));
    EXPECT_EQ(result->calls, 1);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->domain(), platform::kURLErrorDomain);
    EXPECT_EQ(result->error->code(), ZTRUserService::kSecureConnectionRequiredError);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(log->contains("s3cret-Pw"));
}

TEST_F(LoginTest, ASuccessfulLoginReadsIsLoggedInAsABooleanAndFillsMissingFields) {
    useTLS();
    struct Case {
        const char* flag;  // JSON text of "isLoggedIn", or nullptr for none
        bool loggedIn;
    };
    // The flag may come as a boolean, a string or a number: "1" in quotes counts as true, while 0
    // and a missing flag count as false.
    const Case cases[] = {{"true", true}, {"false", false}, {"\"1\"", true}, {"0", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag ? c.flag : "absent");
        // The comma belongs to the optional part, so the JSON stays valid without the flag: 0
        // gives "isLoggedIn":0, and nullptr gives nothing.
        std::string flag = c.flag ? std::string(R"("isLoggedIn":)") + c.flag + "," : "";
        tls->post(
            "/api/v1/user/login/",
            Reply::json(R"({"status":"success",)" + flag +
                        R"("token":"tok-SECRET-1","user":{"firstName":"Mara","userName":"mara.ol","email":null}})"));
        auto result = login("login", Value::dictionary({{"email", "mara@reader.example"}, {"password", "s3cret-Pw"}}));
        ASSERT_EQ(result->calls, 1);
        EXPECT_FALSE(result->error);
        EXPECT_EQ(ZTRUserManager::sharedManager()->isLoggedIn(), c.loggedIn);
        // Fields missing from the reply, lastName and registrationId, become empty strings, but an
        // email sent as null stays null.
        EXPECT_EQ(result->user, Value::dictionary({{"firstName", "Mara"},
                                                   {"lastName", ""},
                                                   {"userName", "mara.ol"},
                                                   {"email", Value::null()},
                                                   {"registrationId", ""}}));
    }
    // The request of the last case. The body is form-encoded, so the @ of the address arrives as
    // %40.
    auto request = tls->requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/user/login/");
    EXPECT_EQ(request.body, "email=mara%40reader.example&password=s3cret-Pw");
    // Only the status reaches the log: no token, password or user field.
    EXPECT_TRUE(log->contains("responseObject status: success"));
    for (const char* secret : {"tok-SECRET-1", "s3cret-Pw", "mara.ol", "Mara"}) EXPECT_FALSE(log->contains(secret));
    EXPECT_FALSE(alert());
}

TEST_F(LoginTest, ARefusedLoginShowsItsAlertThenGivesTheBlockAnError) {
    useTLS();
    // Two ways to be refused: a status other than success, and a body that is an array instead of
    // a dictionary, even though it holds the word "success".
    for (std::string answer : {R"({"status":"failure","isLoggedIn":false})", R"(["success"])"}) {
        SCOPED_TRACE(answer);
        // The login type forms the last part of the path, so "login-refused" is answered here and
        // not at the login address.
        tls->post("/api/v1/user/login-refused/", Reply::json(answer));
        auto result = login("login-refused", Value::dictionary({{"email", "x@reader.example"}}));
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->alertWasUp);
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->domain(), ZTRUserManager::kLoginErrorDomain);
        EXPECT_EQ(result->error->code(), ZTRUserManager::kLoginRefusedErrorCode);
        advance(1);  // the presentation's animation
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), ZTRUserManager::kLoginRefusedMessage);
        EXPECT_EQ(shown->message(), "");
        ASSERT_EQ(shown->actions().size(), 1u);
        EXPECT_EQ(shown->actions()[0]->title(), "Dismiss");
        EXPECT_EQ(shown->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
        EXPECT_TRUE(shown->tapAction("Dismiss"));
        // Lets the dismissal finish, so that the next round starts with nothing presented.
        advance(1);
        EXPECT_FALSE(alert());
    }
}

TEST_F(LoginTest, AFailedRequestReachesTheBlockWithItsError) {
    useTLS();
    // The body is valid JSON, so it is the 503 status that makes this fail. Unlike a refused
    // login, a failed request shows no alert and leaves the error to the block.
    tls->post("/api/v1/user/login/", Reply::json("{}", 503));
    auto result = login("login", Value::dictionary());
    EXPECT_EQ(result->calls, 1);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code(), platform::kURLErrorBadServerResponse);
    EXPECT_FALSE(alert());
}

TEST_F(LoginTest, TheCookieRecordIsWrittenOnceAtomicallyForTheOwnerOnlyAndNeverLogged) {
    Value content = Value::dictionary({{"kiv_user", "KIV-secret-7"}, {"purs_1", "PURS-secret-8"}, {"other", "x"}});
    ASSERT_TRUE(ZTRUser::saveCookies("primary", content));
    std::string folder = files::join(platform::Sandbox::library(), ZTRUser::kAccountFolder);
    std::string path = files::join(folder, "primary");
    // Read and write for the owner only; the folder's 0700 adds the search right needed to open
    // files inside it.
    EXPECT_EQ(files::permissions(path), std::optional<mode_t>(0600));
    EXPECT_EQ(files::permissions(folder), std::optional<mode_t>(0700));
    // The record is the sole entry, so no temporary file is left behind by the write.
    EXPECT_EQ(files::contentsOfDirectory(folder), std::vector<std::string>{"primary"});
    Value record = platform::archive::unarchive(*files::read(path));
    EXPECT_EQ(record["kiv_user"], Value("KIV-secret-7"));
    EXPECT_EQ(record["purs_1"], Value("PURS-secret-8"));
    // A known cookie that was not supplied is absent from the record, not stored as null or empty,
    // and the unknown key "other" is dropped.
    EXPECT_TRUE(record["surs_1"].isNone());
    EXPECT_TRUE(record["other"].isNone());
    EXPECT_EQ(record["lastLogIn"], Value::date(now()));
    EXPECT_EQ(ZTRUser::sharedUser()->cookies(), record);

    // A second save under the same name keeps the first record.
    std::string bytes = *files::read(path);
    // Moves the clock on, so a rewritten record would carry a different lastLogIn and its bytes
    // would differ.
    advance(60);
    EXPECT_TRUE(ZTRUser::saveCookies("primary", Value::dictionary({{"kiv_user", "other"}})));
    EXPECT_EQ(*files::read(path), bytes);
    EXPECT_EQ(ZTRUser::sharedUser()->cookies(), record);
    for (const char* secret : {"KIV-secret-7", "PURS-secret-8"}) EXPECT_FALSE(log->contains(secret));
}

// What stands under the record's name is kept even when its status cannot
// be read (a link that leads to itself): a save never writes over it.
TEST_F(LoginTest, ARecordWhoseStatusCannotBeReadIsNotWrittenOver) {
    std::string folder = files::join(platform::Sandbox::library(), ZTRUser::kAccountFolder);
    // No save has run yet, so the folder must be made before the link can be placed in it.
    ASSERT_TRUE(files::createDirectories(folder));
    std::string path = files::join(folder, "primary");
    // A relative target is resolved from the link's own folder, so "primary" points at itself and
    // following it fails.
    ASSERT_EQ(::symlink("primary", path.c_str()), 0);
    EXPECT_TRUE(ZTRUser::saveCookies("primary", Value::dictionary({{"kiv_user", "k"}})));
    // is_symlink examines the link without following it, and the error_code overload reports
    // trouble without throwing.
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_symlink(path, error));
    EXPECT_EQ(files::contentsOfDirectory(folder), std::vector<std::string>{"primary"});
    // The save reports success, yet no record could be loaded, so the shared user holds no
    // cookies.
    EXPECT_TRUE(ZTRUser::sharedUser()->cookies().isNone());
}

TEST_F(LoginTest, ARecordNameThatIsNoPlainFileNameFailsWithTheAlert) {
    // Names with a separator, or that stand for a folder, could lead away from the account folder.
    // Each is turned down and raises its own alert, which is dismissed before the next name.
    for (const char* name : {"../escape", "a/b", ".", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZTRUser::saveCookies(name, Value::dictionary({{"kiv_user", "k"}})));
        advance(1);
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "Error Message");
        EXPECT_EQ(shown->message(), "Failed to Login, Please try again.");
        EXPECT_TRUE(shown->tapAction("Dismiss"));
        advance(1);
        EXPECT_FALSE(alert());
    }
    // Where "../escape" would land if it were joined to an account folder directly under the
    // library.
    EXPECT_FALSE(files::exists(files::join(platform::Sandbox::library(), "escape")));
    EXPECT_TRUE(ZTRUser::sharedUser()->cookies().isNone());
}

TEST_F(LoginTest, StoredCookiesOfTheSecureUserServiceAddressAreRetrieved) {
    auto store = platform::HTTPCookieStorage::shared();
    // The store is shared, so it is emptied before and after: leftovers would change the count
    // below, and these cookies could reach other tests.
    store->deleteAllCookies();
    platform::HTTPCookie session{"session", "cookie-value", "secure.ztrnews.example", "/api/v1/user/", true,
                                 false,     std::nullopt};
    // Belongs to a different host from the secure user service, so it must be left out of the
    // result.
    platform::HTTPCookie elsewhere{"other", "x", "www.ztrnews.example", "/", false, false, std::nullopt};
    ASSERT_TRUE(store->setCookie(session));
    ASSERT_TRUE(store->setCookie(elsewhere));
    auto cookies = ZTRUserManager::sharedManager()->retrieveCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "session");
    store->deleteAllCookies();
}

}  // namespace
}  // namespace ztr::test
