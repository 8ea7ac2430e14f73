// The door managers' whole build, from feed bytes to display dictionaries,
// against simdjson's raw parse of the same bytes. Goal: the feature and topic
// builds (our JSON parse plus serializeModel) within 10x of the raw parse.
//
// The pieces are measured on their own as well (our parse alone, the build
// from a parsed feed, and the costly parts of one row: the dek's HTML import,
// the time stamp and the styled texts), so a slow build shows where it goes.
// Deks and subtitle lines are styled when first read, so a build pays only
// for making them; the row benches read them, to show what styling costs.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <new>
#include <memory>
#include <string>

#include "bench/BenchApp.h"
#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "model_managers/ZTRTopicManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"

namespace {

// The app's bundle and the sandbox, set once for the whole program.
void managersBenchEnvironment() {
    static const bool ready = [] {
        ztr::bench::useAppBundleAndTempHome("managers");
        return true;
    }();
    (void)ready;
}

// One story item shaped like the latest and topic feeds: every field the
// door rows read, an HTML quick view, and the media or photo block of videos
// and galleries.
std::string managersBenchItem(int i, const char* node) {
    const char* types[] = {"content_article", "content_article", "content_video", "content_article", "content_gallery"};
    const char* type = types[i % 5];
    char buffer[4096];
    std::string quickExtra;
    if (type == std::string("content_video")) {
        std::snprintf(buffer, sizeof buffer,
                      R"(,"files":{"data":{"mpxPublicId":"ZtrVid%04dxYz","is360":%s}},)"
                      R"("primaryCollection":{"title":"Weather Watch","slug":"weather-watch","itemCount":4})",
                      i, i % 11 == 0 ? "true" : "false");
        quickExtra = buffer;
    } else if (type == std::string("content_gallery")) {
        quickExtra = R"(,"items":{"data":[)";
        for (int p = 0; p < 12; ++p) {
            if (p) quickExtra += ',';
            std::snprintf(buffer, sizeof buffer,
                          R"({"images":{"small":{"path":"https://img.ztrnews.example/g%d/p%d-small.png"}}})", i, p);
            quickExtra += buffer;
        }
        quickExtra += "]}";
    } else {
        std::snprintf(buffer, sizeof buffer,
                      R"(,"primaryCollection":{"title":"Harbor Town Grows","slug":"harbor-town-grows","itemCount":%d,)"
                      R"("links":["https://www.ztrnews.example/news/a-n%d","https://www.ztrnews.example/news/b-n%d"]},)"
                      R"("relatedVideo":{"title":"Early Snow Dusts the Vellan Hills","slug":"early-snow-v%d",)"
                      R"("mpxPublicId":"ZtrVid%04daBc"})",
                      i % 4, i, i, i, i);
        quickExtra = buffer;
    }
    std::snprintf(
        buffer, sizeof buffer,
        R"({"typeName":"%s","slug":"story-number-%d-about-the-harbor-n%d",)"
        R"("title":"Story %d: Harbor Town \"Council\" Approves a New Footbridge",)"
        R"("description":"The span over the Marrow River is due to open next autumn, caf\u00e9 owners say.",)"
        R"("permalink":"https://www.ztrnews.example/news/story-number-%d-about-the-harbor-n%d",)"
        R"("jsonNodeName":"%s","metaData":{"label":"Exclusive"},)"
        R"("datePublished":{"date":"2027-01-1%d %02d:%02d:00","timezone":"America/New_York"},)"
        R"("topic":{"name":"Community","slug":"community"},)"
        R"("images":{"thumb":{"path":"https://img.ztrnews.example/%d/thumb.png"},)"
        R"("small":{"path":"https://img.ztrnews.example/%d/small.png"},)"
        R"("medium":{"path":"https://img.ztrnews.example/%d/medium.png"},)"
        R"("large_portrait":{"path":"https://img.ztrnews.example/%d/large-portrait.png"},)"
        R"("medium_portrait":{"path":"https://img.ztrnews.example/%d/medium-portrait.png"},)"
        R"("enterprise_medium_portrait":{"path":"https://img.ztrnews.example/%d/enterprise.png"}},)"
        R"("quickView":{"truncatedBody":"<p>Harbor Town's council voted <b>six to one</b> on Tuesday evening to )"
        R"(build a footbridge across the Marrow River, linking the old market to the new rail halt &amp; the )"
        R"(ferry.</p>"%s}})",
        type, i, i, i, i, i, node, i % 5, i % 24, i % 60, i, i, i, i, i, i, quickExtra.c_str());
    return buffer;
}

// A door feed of `mainCount` main items, six editorial picks and, for the
// feature door, four shows.
std::string managersBenchFeed(int mainCount, bool withShows) {
    std::string out = R"({"response":{"info":{"type":"latest","limit":19,"start":0,"count":)" +
                      std::to_string(mainCount) + R"(,"topic":{"name":"Latest","slug":"latest"}},"data":{"main":[)";
    for (int i = 0; i < mainCount; ++i) {
        if (i) out += ',';
        out += managersBenchItem(i, "main");
    }
    out += R"(],"editorial":[)";
    for (int k = 0; k < 6; ++k) {
        if (k) out += ',';
        out += managersBenchItem(1000 + k, "editorial");
    }
    out += "]}";
    if (withShows) {
        out += R"(,"shows":{)";
        const char* shows[] = {"Quorrel Report", "Verandah Hour", "Capitol Table", "ZTR Sun Row"};
        for (int s = 0; s < 4; ++s) {
            if (s) out += ',';
            out += "\"" + std::string(shows[s]) + R"(":{"title":")" + shows[s] + R"(","slug":"show-)" +
                   std::to_string(s) + R"(","mpxPublicId":"ZtrShow)" + std::to_string(s) + "\"}";
        }
        out += "}";
    }
    out += "}}";
    return out;
}

// A few hundred stories, as a long latest or section door would carry.
constexpr int kManagersBenchMainItems = 300;

const std::string& featureFeed() {
    static const std::string feed = managersBenchFeed(kManagersBenchMainItems, true);
    return feed;
}

const std::string& topicFeed() {
    static const std::string feed = managersBenchFeed(kManagersBenchMainItems, false);
    return feed;
}

platform::Value parsedFeed(const std::string& bytes) {
    platform::ErrorPtr error;
    platform::Value value = platform::json::parse(bytes, &error);
    return error ? platform::Value() : value;
}

void managersBenchSimdjson(benchmark::State& state, const std::string& bytes) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(bytes.data(), bytes.size()).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Bytes to display rows: our parse, then the manager's serializeModel.
// Each build is followed, off the clock, by simdjson's raw parse of the same
// bytes, and vs_raw is the ratio of the two sums: taken side by side, it
// holds on a machine whose speed drifts.
template <class Manager>
void managersBenchWholeBuild(benchmark::State& state, const std::string& bytes, std::size_t minimumRows) {
    managersBenchEnvironment();
    auto manager = std::make_shared<Manager>();
    simdjson::dom::parser parser;
    double buildSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        platform::ErrorPtr error;
        platform::Value response = platform::json::parse(bytes, &error);
        manager->serializeModel(response);
        benchmark::DoNotOptimize(manager->serializedLists());
        auto built = std::chrono::steady_clock::now();
        state.PauseTiming();
        simdjson::dom::element root;
        if (parser.parse(bytes.data(), bytes.size()).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        auto parsed = std::chrono::steady_clock::now();
        buildSeconds += std::chrono::duration<double>(built - start).count();
        rawSeconds += std::chrono::duration<double>(parsed - built).count();
        state.ResumeTiming();
    }
    platform::Value rows = manager->serializedLists()["main"];
    if (!rows.isArray() || rows.count() < minimumRows) state.SkipWithError("the build did not give its rows");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["vs_raw"] = rawSeconds > 0 ? buildSeconds / rawSeconds : 0;
}

// The build alone, from a parsed feed.
template <class Manager>
void managersBenchSerializeOnly(benchmark::State& state, const std::string& bytes) {
    managersBenchEnvironment();
    auto manager = std::make_shared<Manager>();
    platform::Value response = parsedFeed(bytes);
    for (auto _ : state) {
        manager->serializeModel(response);
        benchmark::DoNotOptimize(manager->serializedLists());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kManagersBenchMainItems + 6));
}

void BM_SimdjsonParseFeatureFeed(benchmark::State& state) { managersBenchSimdjson(state, featureFeed()); }
BENCHMARK(BM_SimdjsonParseFeatureFeed)->Unit(benchmark::kMicrosecond);

void BM_PlatformJSONParseFeatureFeed(benchmark::State& state) {
    const std::string& bytes = featureFeed();
    for (auto _ : state) {
        platform::ErrorPtr error;
        benchmark::DoNotOptimize(platform::json::parse(bytes, &error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlatformJSONParseFeatureFeed)->Unit(benchmark::kMicrosecond);

void BM_FeatureManagerWholeBuild(benchmark::State& state) {
    // 300 main rows, 6 editorial rows and 4 show rows.
    managersBenchWholeBuild<ZTRFeatureManager>(state, featureFeed(), kManagersBenchMainItems + 6 + 4);
}
BENCHMARK(BM_FeatureManagerWholeBuild)->Unit(benchmark::kMicrosecond);

void BM_FeatureManagerSerializeOnly(benchmark::State& state) {
    managersBenchSerializeOnly<ZTRFeatureManager>(state, featureFeed());
}
BENCHMARK(BM_FeatureManagerSerializeOnly)->Unit(benchmark::kMicrosecond);

void BM_FeatureManagerPadWholeBuild(benchmark::State& state) {
    managersBenchWholeBuild<ZTRFeatureManager_iPad>(state, featureFeed(), kManagersBenchMainItems);
}
BENCHMARK(BM_FeatureManagerPadWholeBuild)->Unit(benchmark::kMicrosecond);

void BM_SimdjsonParseTopicFeed(benchmark::State& state) { managersBenchSimdjson(state, topicFeed()); }
BENCHMARK(BM_SimdjsonParseTopicFeed)->Unit(benchmark::kMicrosecond);

void BM_TopicManagerWholeBuild(benchmark::State& state) {
    managersBenchWholeBuild<ZTRTopicManager>(state, topicFeed(), kManagersBenchMainItems + 6);
}
BENCHMARK(BM_TopicManagerWholeBuild)->Unit(benchmark::kMicrosecond);

void BM_TopicManagerSerializeOnly(benchmark::State& state) {
    managersBenchSerializeOnly<ZTRTopicManager>(state, topicFeed());
}
BENCHMARK(BM_TopicManagerSerializeOnly)->Unit(benchmark::kMicrosecond);

// The costly parts of one row, on their own.
void BM_RowDek(benchmark::State& state) {
    managersBenchEnvironment();
    platform::Value html("<p>Harbor Town's council voted <b>six to one</b> on Tuesday evening to build a footbridge "
                         "across the Marrow River, linking the old market to the new rail halt &amp; the ferry.</p>");
    for (auto _ : state) benchmark::DoNotOptimize(ZTRListRowBuilder::dek(html).objectAs<platform::AttributedString>()->length());
}
BENCHMARK(BM_RowDek)->Unit(benchmark::kMicrosecond);

// What a build pays for a dek it does not show: it is styled when first read.
void BM_RowUnreadDek(benchmark::State& state) {
    managersBenchEnvironment();
    platform::Value html("<p>Harbor Town's council voted <b>six to one</b> on Tuesday evening.</p>");
    for (auto _ : state) benchmark::DoNotOptimize(ZTRListRowBuilder::dek(html));
}
BENCHMARK(BM_RowUnreadDek)->Unit(benchmark::kMicrosecond);

// A dek without markup, which needs no HTML import.
void BM_RowPlainDek(benchmark::State& state) {
    managersBenchEnvironment();
    platform::Value text("Harbor Town's council voted six to one on Tuesday evening to build a footbridge across "
                         "the Marrow River, linking the old market to the new rail halt and the ferry.");
    for (auto _ : state) benchmark::DoNotOptimize(ZTRListRowBuilder::dek(text).objectAs<platform::AttributedString>()->length());
}
BENCHMARK(BM_RowPlainDek)->Unit(benchmark::kMicrosecond);

void BM_RowShortTimestamp(benchmark::State& state) {
    managersBenchEnvironment();
    platform::Value date("2027-01-14 21:30:00");
    platform::Value zone("America/New_York");
    for (auto _ : state) benchmark::DoNotOptimize(ZTRDateUtility::timestampForDate(date, zone, false));
}
BENCHMARK(BM_RowShortTimestamp)->Unit(benchmark::kMicrosecond);

void BM_RowStyledTitle(benchmark::State& state) {
    managersBenchEnvironment();
    platform::Value title("Story 7: Harbor Town \"Council\" Approves a New Footbridge");
    for (auto _ : state) benchmark::DoNotOptimize(ZTRListRowBuilder::styled("HelveticaNeue-Thin", 29, title));
}
BENCHMARK(BM_RowStyledTitle)->Unit(benchmark::kMicrosecond);

void BM_RowSubtitleLine(benchmark::State& state) {
    managersBenchEnvironment();
    for (auto _ : state) {
        auto line = ZTRListRowBuilder::colouredLine(
            ZTRListRowBuilder::subtitleText(platform::Value("9:30 PM"), platform::Value("Community")), 13, 8,
            ZTRListRowBuilder::accentRed());
        ZTRListRowBuilder::appendIcon(*line, "door-video-24x24-", " VIDEO");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_RowSubtitleLine)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- Memory of a build: what the Value tree and the rows keep per story ------
//
// Every heap block of the program is counted while a measurement is on, so the
// bytes a parsed feed and its rows hold, and the peak of one whole build, can
// be read per story.

namespace managers_bench_memory {
std::atomic<bool> counting{false};
std::atomic<long long> blocks{0};
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void noteAllocated(void* p) {
    if (!counting.load(std::memory_order_relaxed)) return;
    blocks.fetch_add(1, std::memory_order_relaxed);
    long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                    static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void noteFreed(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    blocks.fetch_sub(1, std::memory_order_relaxed);
    liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

struct Snapshot {
    long long blocks = 0;
    long long bytes = 0;
};

Snapshot snapshot() { return {blocks.load(), liveBytes.load()}; }

void start() {
    blocks = 0;
    liveBytes = 0;
    peakBytes = 0;
    counting = true;
}
}  // namespace managers_bench_memory

// Out of line, so that the compiler does not pair a caller's new with free().
[[gnu::noinline]] void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    managers_bench_memory::noteAllocated(p);
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    managers_bench_memory::noteFreed(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    managers_bench_memory::noteFreed(p);
    std::free(p);
}
// Large document blocks are aligned to huge pages: counted alike.
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
    void* p = nullptr;
    if (posix_memalign(&p, std::max(static_cast<std::size_t>(alignment), sizeof(void*)), size ? size : 1) != 0)
        throw std::bad_alloc();
    managers_bench_memory::noteAllocated(p);
    return p;
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    managers_bench_memory::noteFreed(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    managers_bench_memory::noteFreed(p);
    std::free(p);
}

namespace {

// Heap blocks and bytes the parsed tree holds, those the rows add on top, and
// the peak of the whole build, per story; the build is done once beforehand so
// that caches of fonts, zones and parser buffers are not counted.
void managersBenchMemory(benchmark::State& state) {
    managersBenchEnvironment();
    int mainCount = static_cast<int>(state.range(0));
    std::string bytes = managersBenchFeed(mainCount, true);
    double stories = mainCount + 6;
    // The warm build is kept through the count: a document freed just before
    // would leave its first block spare, and the counted parse would take it
    // unseen.
    auto warm = std::make_shared<ZTRFeatureManager>();
    warm->serializeModel(parsedFeed(bytes));
    for (auto _ : state) {
        auto manager = std::make_shared<ZTRFeatureManager>();
        managers_bench_memory::start();
        platform::Value response = parsedFeed(bytes);
        auto tree = managers_bench_memory::snapshot();
        manager->serializeModel(response);
        auto built = managers_bench_memory::snapshot();
        managers_bench_memory::counting = false;
        state.counters["tree_blocks_per_story"] = static_cast<double>(tree.blocks) / stories;
        state.counters["tree_bytes_per_story"] = static_cast<double>(tree.bytes) / stories;
        state.counters["rows_blocks_per_story"] = static_cast<double>(built.blocks - tree.blocks) / stories;
        state.counters["rows_bytes_per_story"] = static_cast<double>(built.bytes - tree.bytes) / stories;
        state.counters["peak_bytes"] = static_cast<double>(managers_bench_memory::peakBytes.load());
        state.counters["json_bytes_per_story"] = static_cast<double>(bytes.size()) / stories;
    }
}
BENCHMARK(managersBenchMemory)->Name("BM_FeatureBuildMemory")->Arg(300)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
