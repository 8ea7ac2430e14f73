#include "platform/ui/UINib.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/Bundle.h"

namespace platform {
namespace {

std::mutex& nibMutex() {
    static std::mutex m;
    return m;
}

std::map<std::pair<std::string, std::string>, UINib::Builder>& nibTable() {
    static std::map<std::pair<std::string, std::string>, UINib::Builder> table;
    return table;
}

}  // namespace

void UINib::registerNib(const std::string& bundleIdentifier, const std::string& name, Builder builder) {
    std::lock_guard lock(nibMutex());
    nibTable()[{bundleIdentifier, name}] = std::move(builder);
}

bool UINib::hasNib(const std::string& bundleIdentifier, const std::string& name) {
    std::lock_guard lock(nibMutex());
    return nibTable().count({bundleIdentifier, name}) > 0;
}

std::shared_ptr<UINib> UINib::nibWithNibName(const std::string& name, const Bundle* bundle) {
    std::string identifier = bundle ? bundle->bundleIdentifier() : Bundle::main().bundleIdentifier();
    std::lock_guard lock(nibMutex());
    auto it = nibTable().find({identifier, name});
    if (it == nibTable().end()) return nullptr;
    return std::make_shared<UINib>(it->second);
}

std::vector<std::shared_ptr<Object>> UINib::instantiateWithOwner(const std::shared_ptr<Object>& owner) const {
    return builder_ ? builder_(owner) : std::vector<std::shared_ptr<Object>>{};
}

}  // namespace platform
