// The iPad news door from a loaded manager result to both cell lists, one
// layout pass per orientation and the visible cells of the current
// orientation filled, for doors of 30, 300 and 3,000 stories. Goal: no more
// than the iPad feature manager's own build of the same feed from JSON
// (vs_build <= 1, measured in the same run), and a cost per story that stays
// flat as the door grows (taking stories from the front is not quadratic).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchApp.h"
#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsViewController_iPad.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

// These picks are counted inside the requested total, not added to it: a feed of 30 stories has 24
// in main and 6 in editorial.
constexpr int kIpadBenchEditorial = 6;

// The static initializer runs its setup once per process, so every benchmark can call this first
// at no further cost. It has to come before a screen is built, because the pad idiom and the 768
// by 1024 portrait size are what the door's window and layout start from.
void ipadBenchEnvironment() {
    static const bool ready = [] {
        ztr::bench::useAppBundleAndTempHome("ipad-door");
        platform::ImageLoader::setShared(std::make_shared<ztr::bench::InFlightImages>());
        platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad);
        platform::UIScreen::mainScreen()->setSize(768, 1024);
        platform::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
}

// One story as the tablet feed gives it; every fourth article belongs to a collection.
std::string ipadBenchItem(int i, const char* node) {
    const char* types[] = {"content_article", "content_video", "content_article", "content_gallery",
                           "content_media_post"};
    // The five types repeat, with articles at remainders 0 and 2. Together with the i % 4 test
    // below, stories 0 and 12 of each 20 carry a collection: 12 % 5 is 2 and 12 % 4 is 0, while
    // story 4 is a media post and gets none.
    const std::string type = types[i % 5];
    char buffer[4096];
    std::string extra;
    if (type == "content_article" && i % 4 == 0)
        extra = R"(,"primaryCollection":{"title":"Harbor Town Grows","slug":"harbor-town-grows","itemCount":3,)"
                R"("links":[{"title":"One","slug":"one","typeName":"content_article"}]})";
    // The last %s lands inside quickView, right after truncatedBody, so extra must bring its own
    // leading comma; when it is empty the object closes with the body alone. The arguments follow
    // the order of the placeholders: type, slug, title, node, then the three picture paths.
    std::snprintf(
        buffer, sizeof buffer,
        R"({"typeName":"%s","slug":"harbor-story-%d","title":"Story %d: Harbor Town Council Approves a Footbridge",)"
        R"("description":"The span is due to open next autumn.","jsonNodeName":"%s","metaData":{"label":"Analysis"},)"
        R"("datePublished":{"date":"2026-12-16 10:00:00","timezone":"America/New_York"},)"
        R"("topic":{"name":"Community","slug":"community"},)"
        R"("images":{"large_portrait":{"path":"http://img.ztrnews.example/%d/l.png"},)"
        R"("medium_portrait":{"path":"http://img.ztrnews.example/%d/m.png"},)"
        R"("enterprise_medium_portrait":{"path":"http://img.ztrnews.example/%d/e.png"}},)"
        R"("quickView":{"truncatedBody":"<p>Harbor Town's council voted.</p>"%s}})",
        type.c_str(), i, i, node, i, i, i, extra.c_str());
    return buffer;
}

std::string ipadBenchFeed(int stories) {
    std::string out = R"({"response":{"info":{"type":"latest","topic":{"name":"Latest","slug":"latest"}},"data":{"main":[)";
    for (int i = 0; i < stories - kIpadBenchEditorial; ++i) {
        // The comma goes before every story but the first, which keeps the array valid JSON, also
        // when it holds no story at all.
        if (i) out += ',';
        out += ipadBenchItem(i, "main");
    }
    out += R"(],"editorial":[)";
    for (int k = 0; k < kIpadBenchEditorial; ++k) {
        if (k) out += ',';
        // Numbering from 100000 keeps the editorial slugs apart from those in main, which count up
        // from 0.
        out += ipadBenchItem(100000 + k, "editorial");
    }
    out += "]}}}";
    return out;
}

void ipadBenchBuild(ZTRFeatureManager_iPad& manager, const std::string& bytes) {
    platform::ErrorPtr error;
    // The parsed tree is a temporary that lives until this statement ends, so a timing around this
    // call covers the parse, the manager's work and the release of that temporary.
    manager.serializeModel(platform::json::parse(bytes, &error));
}

double ipadBenchBuildSeconds(const std::string& bytes) {
    auto manager = std::make_shared<ZTRFeatureManager_iPad>();
    double best = 1e9;
    double spent = 0;
    // At least 3 and at most 20 rounds, stopping in between once 0.3 seconds are used: rounds of
    // 40 ms end after the eighth (0.32 s), rounds of 1 ms run all 20, and rounds of 200 ms still
    // run three times.
    for (int round = 0; round < 20 && (round < 3 || spent < 0.3); ++round) {
        auto start = std::chrono::steady_clock::now();
        ipadBenchBuild(*manager, bytes);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        spent += seconds;
    }
    return best;
}

// The start page on screen, its view loaded, and the manager's result a load hands it.
struct IpadBenchScreen {
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<ZTRNewsViewController_iPad> door;
    platform::Value result;

    explicit IpadBenchScreen(const std::string& bytes) {
        auto manager = std::make_shared<ZTRFeatureManager_iPad>();
        ipadBenchBuild(*manager, bytes);
        // The manager goes away with this constructor; the list kept here is what each build()
        // starts from.
        result = manager->assetList();
        door = std::make_shared<ZTRNewsViewController_iPad>();
        door->setNewsType("feature");
        door->setDoorType("latest");
        window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        window->setRootViewController(platform::UINavigationController::withRootViewController(door));
        window->makeKeyAndVisible();
        door->loadViewIfNeeded();
        // Work queued by loading the view runs here, so that it does not fall into the first timed
        // build().
        platform::RunLoop::main().drain();
    }
    // The destructor's body runs before the members are destroyed, so queued work still finds the
    // window and the door alive.
    ~IpadBenchScreen() { platform::RunLoop::main().drain(); }

    // Both lists, a pass per orientation, the first screen's cells of the portrait list.
    long build() {
        door->setNewsDoorLayoutFormat(result);
        auto& layout = *door->layout();
        layout.setNewsDoorDataSource(door->doorDataSource());
        auto app = platform::UIApplication::sharedApplication();
        app->setStatusBarOrientation(platform::UIInterfaceOrientation::LandscapeLeft);
        layout.configAttributes();
        // Portrait comes last on purpose: the rectangles read below are those of the latest pass,
        // and the 1024 limit is the portrait height.
        app->setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);
        layout.configAttributes();
        auto& list = *door->latestNewsCollectionView();
        long cells = 0;
        const auto& rects = layout.itemAttributes();
        // The walk ends at the first rectangle whose top is at 1024 or lower. One starting at 1000
        // still gets its cell, though it may run past the bottom edge.
        for (std::size_t i = 0; i < rects.size() && rects[i].origin.y < 1024; ++i, ++cells)
            benchmark::DoNotOptimize(
                door->cellForItemAtIndexPath(list, platform::IndexPath::indexPathForItem(static_cast<long>(i), 0)));
        return cells;
    }
};

void ipadBenchPerStory(benchmark::State& state, long stories) {
    // The two flags turn the count into time divided by stories times iterations: 10 iterations
    // over 300 stories in 6 ms show as 2 microseconds per story.
    state.counters["per_story"] = benchmark::Counter(
        static_cast<double>(stories), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IpadDoorManagerBuild(benchmark::State& state) {
    ipadBenchEnvironment();
    const std::string bytes = ipadBenchFeed(static_cast<int>(state.range(0)));
    auto manager = std::make_shared<ZTRFeatureManager_iPad>();
    for (auto _ : state) {
        ipadBenchBuild(*manager, bytes);
        benchmark::DoNotOptimize(manager->serializedLists());
    }
    ipadBenchPerStory(state, state.range(0));
}
BENCHMARK(BM_IpadDoorManagerBuild)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_IpadDoorBuilt(benchmark::State& state) {
    ipadBenchEnvironment();
    const std::string bytes = ipadBenchFeed(static_cast<int>(state.range(0)));
    // The baseline is taken before the screen exists and outside the loop, from the same bytes the
    // door gets.
    const double buildSeconds = ipadBenchBuildSeconds(bytes);
    IpadBenchScreen screen(bytes);
    long cells = 0;
    double spent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        cells = screen.build();
        // Timed with the same steady clock as the baseline, so the ratio compares elapsed time
        // with elapsed time.
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ipadBenchPerStory(state, state.range(0));
    state.counters["cells"] = static_cast<double>(cells);
    // At least 1, so the division below holds even if no iteration was counted.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["build_us"] = buildSeconds * 1e6;
    // The mean build of the door over the fastest baseline round: 0.5 s spent in 100 iterations is
    // 5 ms each, which against a 10 ms baseline gives 0.5.
    state.counters["vs_build"] = buildSeconds > 0 ? spent / iterations / buildSeconds : 0;
}
BENCHMARK(BM_IpadDoorBuilt)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
