#include "QOLMURLResourceProvider.h"

#include "QOLMPlayerItem.h"
#include "QOLMURLResourceConfiguration.h"
#include "platform/foundation/URL.h"

namespace {

// The extension of the last path component of text that is no URL.
std::string textPathExtension(const std::string& text) {
    std::string last = text;
    while (!last.empty() && last.back() == '/') last.pop_back();
    if (auto slash = last.rfind('/'); slash != std::string::npos) last = last.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

}  // namespace

std::shared_ptr<QOLMURLResourceProvider> QOLMURLResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    return make<QOLMURLResourceProvider>(std::move(configuration));
}

QOLMURLResourceProvider::QOLMURLResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

QOLMResourceConfigurationClass QOLMURLResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMURLResourceConfiguration>();
}

void QOLMURLResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    // Nothing to fetch: the content can be asked for at once.
    tellDelegate([](QOLMResourceProviderDelegate& d, const QOLMResourceProviderDelegate::Provider& p) {
        d.resourceProviderLoadCompleted(p);
    });
}

std::shared_ptr<QOLMPlayerItem> QOLMURLResourceProvider::resourcePlayerItem() {
    const auto& configuration = resourceConfiguration();
    if (!configuration || !configuration->assetURLString()) return nullptr;
    auto item = QOLMPlayerItem::create(*configuration->assetURLString(), configuration->isFairplayProtected());
    if (item) item->setDelegate(std::static_pointer_cast<QOLMPlayerItemDelegate>(self()));
    return item;
}

std::optional<std::string> QOLMURLResourceProvider::resolvedContentURLString() {
    const auto& configuration = resourceConfiguration();
    return configuration ? configuration->assetURLString() : std::nullopt;
}

std::optional<std::string> QOLMURLResourceProvider::assetType() {
    const auto& configuration = resourceConfiguration();
    if (!configuration || !configuration->assetURLString()) return std::nullopt;
    const std::string& text = *configuration->assetURLString();
    if (auto url = platform::URL::parse(text)) return url->pathExtension();
    return textPathExtension(text);
}
