/*
 * Holds the one process-wide kit pointer behind a mutex and removes "ppid" values from texts and
 * parameter dictionaries. The dictionary form runs each string value through the text scanner, and
 * both build a copy and leave their input as it was.
 */
#include "platform/kits/ImaKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

struct InstalledKit {
    std::mutex mutex;
    std::shared_ptr<IMAKit> kit;
};

InstalledKit& installedKit() {
    // The state is allocated once and not deleted, so it stays usable during static destruction. A
    // singleton reset only empties the pointer inside it.
    static InstalledKit* state = [] {
        auto* made = new InstalledKit;
        registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->kit.reset();
        });
        return made;
    }();
    return *state;
}

// Only the text is folded to lower case, so the prefix must be passed in lower case. Running past
// the text's end counts as no match.
bool imaStartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (at > text.size() || text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Where a pair's key may begin: the text's start, after "?", "&" or its
// encoded form, or right after "=" (the first pair of an encoded value).
bool imaStartsPair(std::string_view text, std::size_t at) {
    if (at == 0) return true;
    char before = text[at - 1];
    return before == '?' || before == '&' || before == '=' || (at >= 3 && imaStartsWithIgnoringCase(text, at - 3, "%26"));
}

}  // namespace

std::string imaRedactedPpid(std::string_view text) {
    static constexpr std::string_view kKey = "ppid";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t valueStart = std::string_view::npos;
        // Inside an encoded value the pairs are encoded too: "%26" ends the value there.
        bool encoded = false;
        // The pair check keeps "appid=7" intact, while "?ppid=42&x=1" becomes
        // "?ppid=<secret>&x=1".
        if (imaStartsWithIgnoringCase(text, i, kKey) && imaStartsPair(text, i)) {
            std::size_t after = i + kKey.size();
            if (after < text.size() && text[after] == '=') {
                valueStart = after + 1;
            } else if (imaStartsWithIgnoringCase(text, after, "%3d")) {
                valueStart = after + 3;
                encoded = true;
            }
        }
        if (valueStart == std::string_view::npos) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t valueEnd = valueStart;
        // A plain value runs on over "%26", which belongs to it there; only an encoded pair stops
        // at it.
        while (valueEnd < text.size() && text[valueEnd] != '&' && text[valueEnd] != '#' &&
               !(encoded && imaStartsWithIgnoringCase(text, valueEnd, "%26")))
            ++valueEnd;
        out.append(text.substr(i, valueStart - i));
        // An empty value stays empty, which shows that no id was sent.
        if (valueEnd > valueStart) out.append(kKitRedactedSecret);
        i = valueEnd;
    }
    return out;
}

Value imaRedactedAdTagParameters(const Value& parameters) {
    if (!parameters.isDictionary()) return parameters.deepCopy();
    Value copy = Value::dictionary();
    for (const auto& [key, value] : parameters.dictRef()) {
        // Here the key stands apart from its value, so the text scanner could not recognise the
        // pair and the whole value is replaced.
        if (key == "ppid" && !value.isNone())
            copy.set(key, Value(kKitRedactedSecret));
        else if (const std::string* text = value.asString())
            copy.set(key, Value(imaRedactedPpid(*text)));
        else
            copy.set(key, value.deepCopy());
    }
    return copy;
}

std::shared_ptr<IMAKit> IMAKit::installed() {
    std::lock_guard lock(installedKit().mutex);
    // The returned copy keeps the kit alive even if another thread installs a different one after
    // the lock is released.
    return installedKit().kit;
}

void IMAKit::install(std::shared_ptr<IMAKit> kit) {
    std::lock_guard lock(installedKit().mutex);
    installedKit().kit = std::move(kit);
}

}  // namespace platform
