// Property list reading against libplist alone (parse into its tree, free),
// XML and binary: the cost of our checked readers over the bare library.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <string>

#include "platform/foundation/PropertyList.h"

namespace {

using platform::Value;

// A feed-like list: a page of stories, each a dictionary of strings,
// integers, reals, Booleans, a date, data and nested dictionaries.
Value feedValue(int stories) {
    Value items = Value::array();
    for (int i = 0; i < stories; ++i) {
        std::string n = std::to_string(i);
        items.push(Value::dictionary({
            {"typeName", Value("content_article")},
            {"id", Value(i)},
            {"slug", Value("story-number-" + n + "-about-the-harbor-n" + n)},
            {"title", Value("Story " + n + ": Harbor Town \"Council\" Approves a <New> Footbridge & More")},
            {"description", Value("The span over the Marrow River is due to open next autumn, caf\xC3\xA9 owners say.")},
            {"permalink", Value("https://www.ztrnews.example/news/story-number-" + n)},
            {"published", Value::date(1765890000.0 + i * 60)},
            {"score", Value(i * 0.25)},
            {"breaking", Value(i % 7 == 0)},
            {"topic", Value::dictionary({{"name", Value("Community")}, {"slug", Value("community")}})},
            {"tags", Value::array({Value("harbor"), Value("council"), Value("t" + std::to_string(i % 13))})},
            {"images", Value::dictionary({
                           {"thumb", Value::dictionary({{"path", Value("https://img.ztrnews.example/" + n + "/thumb.png")},
                                                        {"width", Value(160)}})},
                           {"large", Value::dictionary({{"path", Value("https://img.ztrnews.example/" + n + "/large.png")},
                                                        {"width", Value(1280)}})},
                       })},
            {"token", Value::data(std::string(16, static_cast<char>(i)))},
        }));
    }
    return Value::dictionary({{"version", Value(3)}, {"items", items}});
}

const std::string& document(platform::plist::Format format) {
    // About 1.7 MB of XML and 1.1 MB binary (binary lists are more compact).
    static const std::string xml = *platform::plist::write(feedValue(1300), platform::plist::Format::XML);
    static const std::string binary = *platform::plist::write(feedValue(2600), platform::plist::Format::Binary);
    return format == platform::plist::Format::XML ? xml : binary;
}

void readWithPlatform(benchmark::State& state, platform::plist::Format format) {
    const std::string& bytes = document(format);
    for (auto _ : state) {
        platform::ErrorPtr error;
        Value value = platform::plist::read(bytes, &error);
        if (error || !value.isDictionary()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void readWithLibplist(benchmark::State& state, platform::plist::Format format) {
    const std::string& bytes = document(format);
    for (auto _ : state) {
        plist_t root = nullptr;
        if (format == platform::plist::Format::XML)
            plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
        else
            plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
        if (!root) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_PlatformPlistReadXML(benchmark::State& state) { readWithPlatform(state, platform::plist::Format::XML); }
void BM_LibplistFromXML(benchmark::State& state) { readWithLibplist(state, platform::plist::Format::XML); }
void BM_PlatformPlistReadBinary(benchmark::State& state) { readWithPlatform(state, platform::plist::Format::Binary); }
void BM_LibplistFromBin(benchmark::State& state) { readWithLibplist(state, platform::plist::Format::Binary); }

BENCHMARK(BM_PlatformPlistReadXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistFromXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformPlistReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistFromBin)->Unit(benchmark::kMillisecond);

}  // namespace
