#include "main/ZTRUser.h"

#include <sys/stat.h>

#include <cerrno>

#include <random>

#include "common/utilities/ZTRAlertPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIDevice.h"
#include "settings/ZTRSettings.h"

namespace {

using platform::Value;

// A value of the settings file read without the configuration checks: a
// missing table or entry reads as none.
Value settingsValue(std::initializer_list<const char*> path) {
    Value current = ZTRSettings::shared()->dictionary();
    for (const char* key : path) {
        if (!current.isDictionary()) return {};
        current = current[key];
    }
    return current;
}

}  // namespace

std::shared_ptr<ZTRUser> ZTRUser::sharedUser() {
    static platform::SharedInstance<ZTRUser> instance;
    return instance.get();
}

Value ZTRUser::defaultNewsSections() {
    return Value::array({"Latest", "Popular", "Video", "Photos", "In-Depth", "US", "World", "Politics", "Entertainment",
                         "Health", "Tallybook", "SciTech", "Crime", "Sports", "Newsletters"});
}

Value ZTRUser::defaultShowsSections() {
    return Value::array(
        {"ZTR Night Desk", "ZTR Sun Row", "Quorrel Report", "Capitol Table", "Verandah Hour", "Dossary Files"});
}

ZTRUser::ZTRUser()
    : settings_(platform::UserDefaults::standard()),
      bookmarks_(Value::array()),
      trackingIdentifier_(randomStringWithLength(32)) {
    settings_->registerDefaults(Value::dictionary(
        {{"IsUserAgreementAccepted", "NO"}, {kVersionKey, "0.0.0"}, {"app", "ztrnews"}, {"platform", "ios"}}));
    settings_->setObject(platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString"),
                         kVersionKey);
    settings_->synchronize();
}

void ZTRUser::setDeviceName(const std::string& machineName) {
    const std::string& model = platform::UIDevice::currentDevice()->model();
    // Simulators answer with the host's machine name.
    Value table = Value::dictionary({{"x86_64", "iPhone+6"}});
    std::string size = "tablet";
    if (model == "iPhone") {
        table = settingsValue({"Devices", "iPhone"});
        size = "phone";
    } else if (model == "iPad") {
        table = settingsValue({"Devices", "iPad"});
        size = "tablet";
    } else if (model == "iPod" || model == "iPod touch") {
        // The system names the model "iPod touch".
        table = settingsValue({"Devices", "iPod"});
        size = "phone";
    } else if (model == "iPhone Simulator") {
        size = "phone";
    }
    Value device = table.isDictionary() ? table[machineName] : Value();
    std::string single = platform::format("?app=%@&platform=%@&size=%@&device=%@", "ztrnews", "ios", size, device);
    std::string list = platform::format("%@&limit=%@&start=%@", single, settingsValue({"Page", "limit"}),
                                        settingsValue({"Page", "start"}));
    settings_->setObject(Value(single), kSingleReqParmsKey);
    settings_->setObject(Value(list), kListReqParmsKey);
    settings_->synchronize();
}

void ZTRUser::synchronize() { settings_->synchronize(); }

std::string ZTRUser::randomStringWithLength(std::size_t count) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) text += kAlphabet[pick(generator)];
    return text;
}

void ZTRUser::storeAndSynchronize(const char* key, const Value& value) {
    settings_->setObject(value, key);
    settings_->synchronize();
}

Value ZTRUser::singleReqParms() const { return settings_->stringForKey(kSingleReqParmsKey); }

Value ZTRUser::listReqParms() const { return settings_->stringForKey(kListReqParmsKey); }

std::string ZTRUser::versionNumbeer() const { return settings_->stringForKey(kVersionKey).stringValue(); }

platform::Date ZTRUser::updateDate() const {
    Value stored = settings_->objectForKey(kUpdateDateKey);
    return stored.isDate() ? stored.date() : platform::Date{0};
}

void ZTRUser::setUpdateDate(platform::Date date) { storeAndSynchronize(kUpdateDateKey, Value(date)); }

Value ZTRUser::newsSection() const {
    Value stored = settings_->arrayForKey(kNewsSectionKey);
    return stored.isArray() ? stored : defaultNewsSections().mutableCopy();
}

void ZTRUser::setNewsSection(const Value& sections) { storeAndSynchronize(kNewsSectionKey, sections); }

Value ZTRUser::showsSection() const {
    Value stored = settings_->arrayForKey(kShowsSectionKey);
    return stored.isArray() ? stored : defaultShowsSections().mutableCopy();
}

void ZTRUser::setShowsSection(const Value& sections) { storeAndSynchronize(kShowsSectionKey, sections); }

Value ZTRUser::startPage() const { return settings_->stringForKey(kStartPageKey); }
void ZTRUser::setStartPage(const Value& page) { storeAndSynchronize(kStartPageKey, page); }

Value ZTRUser::firstLaunch() const { return settings_->stringForKey(kFirstLaunchKey); }
void ZTRUser::setFirstLaunch(const Value& value) { storeAndSynchronize(kFirstLaunchKey, value); }

unsigned long ZTRUser::appFontSize() const {
    return static_cast<unsigned long>(settings_->integerForKey(kAppFontSizeKey));
}
void ZTRUser::setAppFontSize(unsigned long size) {
    storeAndSynchronize(kAppFontSizeKey, Value(static_cast<long long>(size)));
}

Value ZTRUser::quickViewSetting() const { return settings_->stringForKey(kQuickViewSettingKey); }
void ZTRUser::setQuickViewSetting(const Value& value) { storeAndSynchronize(kQuickViewSettingKey, value); }

Value ZTRUser::pushNotificationSetting() const { return settings_->stringForKey(kPushNotificationSettingKey); }
void ZTRUser::setPushNotificationSetting(const Value& value) {
    storeAndSynchronize(kPushNotificationSettingKey, value);
}

bool ZTRUser::saveCookies(const std::string& name, const Value& content) {
    Value record = Value::dictionary({{"lastLogIn", Value::date(platform::clock().now())}});
    for (const char* key : {"kiv_user", "purs_1", "surs_1"})
        if (content.isDictionary()) record.set(key, content[key]);

    std::string folder = platform::files::join(platform::Sandbox::library(), kAccountFolder);
    // The folder holds login credentials: owner only.
    if (!platform::files::isDirectory(folder)) ::mkdir(folder.c_str(), 0700);

    auto fail = [] {
        ZTRAlertPresenter::showAlert("Error Message", "Failed to Login, Please try again.", "Dismiss");
        return false;
    };
    // The record name must stay inside the folder.
    if (!platform::files::isPlainPathComponent(name)) return fail();
    std::string path = platform::files::join(folder, name);

    auto bytes = platform::archive::archive(record);
    if (!bytes) return fail();
    // An existing record is kept: the write itself declines to replace it,
    // where a look first would take a status it cannot read for "no record".
    platform::ErrorPtr error;
    if (!platform::files::writeNewFile(path, *bytes, &error, 0600))
        return error && error->code() == EEXIST ? true : fail();
    sharedUser()->setCookies(record);
    return true;
}
