#include "QOLMInStreamCaptions.h"

#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "platform/media/AVAsset.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMediaSelectionGroup.h"
#include "platform/text/Locale.h"

namespace {

platform::AVMediaSelectionGroupPtr inStreamLegibleGroup(const std::shared_ptr<QOLMPlayerItem>& item) {
    if (!item || !item->asset()) return nullptr;
    return item->asset()->mediaSelectionGroupForMediaCharacteristic(platform::AVMediaCharacteristicLegible);
}

}  // namespace

std::vector<std::string> QOLMInStreamCaptions::detectedTracks(const std::shared_ptr<QOLMPlayer>& player) {
    std::vector<std::string> codes;
    if (!player) return codes;
    auto group = inStreamLegibleGroup(player->currentQOLMItem());
    if (!group) return codes;
    for (const auto& option : group->options()) {
        if (!option || option->extendedLanguageTag().empty()) continue;
        if (auto code = platform::Locale::languageCodeForIdentifier(option->extendedLanguageTag()))
            codes.push_back(*code);
    }
    return codes;
}

void QOLMInStreamCaptions::flipDisplay(const std::shared_ptr<QOLMPlayer>& player, std::optional<bool> enabled) {
    if (!enabled || !player) return;
    auto item = player->currentQOLMItem();
    auto group = inStreamLegibleGroup(item);
    if (!group) return;
    if (!*enabled) {
        item->selectMediaOption(nullptr, group);
        return;
    }
    const auto& options = group->options();
    if (options.empty()) return;

    std::size_t chosen = 0;
    std::vector<std::string> preferred = platform::Locale::preferredLanguages();
    if (!preferred.empty()) {
        std::optional<std::string> wanted = platform::Locale::languageCodeForIdentifier(preferred.front());
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (!options[i]) continue;
            const auto& tag = options[i]->extendedLanguageTag();
            // Two options without a language code count as the same language.
            if (!tag.empty() && platform::Locale::languageCodeForIdentifier(tag) == wanted) {
                chosen = i;
                break;
            }
        }
    }
    item->selectMediaOption(options[chosen], group);
}
