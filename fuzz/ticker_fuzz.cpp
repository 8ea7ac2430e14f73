// The breaking-news ticker document, as its manager reads a fetched one.
#include "fuzz/FuzzSupport.h"
#include "model_managers/ZTRBreakingNews.h"
#include "model_managers/ZTRBreakingNewsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<platform::XMLParser>(ztr::fuzz::documentOf(data, size));
    auto manager = std::make_shared<ZTRBreakingNewsManager>();
    // The parser is handed over before parse() has been called on it here.
    manager->serializeModel(platform::Value(parser));
    const platform::Value& items = manager->breakingNews();
    // The result may not be an array, and objectAs passes over items of another type;
    // description() then reads each model's fields back as text.
    if (items.isArray())
        for (const platform::Value& item : items.arrayRef())
            if (auto news = item.objectAs<ZTRBreakingNews>()) news->description();
    ztr::fuzz::settle();
    return 0;
}
