// The iPhone news door from a loaded manager to its rows laid out: every
// row's height and the cells of the first screen filled, for doors of 30,
// 300 and 3,000 stories. Goal: laying out costs less than the manager's own
// build of the same feed from JSON (vs_build <= 1), and the cost per row
// stays flat as the door grows (per_row about the same at every size).
//
// The baseline is that build (our JSON parse plus serializeModel), measured
// on its own and again inside each door benchmark, so the ratio comes from
// one run. Images stay in flight: the door's cost of asking for them is
// measured, a download is not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchApp.h"
#include "door/ZTRNewsViewController.h"
#include "door/ZTRNewsViewController_Rows.h"
#include "model_managers/ZTRFeatureManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"

namespace {

// The first screen of a phone: the rows whose top lies above it get cells.
constexpr double kDoorBenchScreenHeight = 700;
// What a row measures when its door answers no height (the table's default).
constexpr double kDoorBenchDefaultRowHeight = 44;
// Editorial picks the phone door places, and the network's shows.
constexpr int kDoorBenchEditorial = 6;
const char* const kDoorBenchShows[] = {"dossary_files", "quorrel_report", "ztr_night_desk",
                                       "ztr_sun_row",   "capitol_table",  "verandah_hour"};

void doorBenchEnvironment() {
    static const bool ready = [] {
        ztr::bench::useAppBundleAndTempHome("door");
        platform::ImageLoader::setShared(std::make_shared<ztr::bench::InFlightImages>());
        // The door's own feed request (nothing listens here), its alert and
        // ad lines would bury the table; they are still written, then dropped.
        platform::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
}

// One story of the latest feed with what its row reads; every kind of cell
// comes round: articles (some with a related video and a collection),
// videos (one in eleven in 360), galleries of five photos, media posts.
std::string doorBenchItem(int i, const char* node) {
    const char* types[] = {"content_article", "content_video", "content_article", "content_gallery",
                           "content_article", "content_media_post"};
    const std::string type = types[i % 6];
    char buffer[4096];
    std::string extra;
    if (type == "content_video") {
        std::snprintf(buffer, sizeof buffer,
                      R"(,"files":{"data":{"mpxPublicId":"ZtrVid%05d","is360":%s}})", i, i % 11 == 0 ? "true" : "false");
        extra = buffer;
    } else if (type == "content_gallery") {
        extra = R"(,"items":{"data":[)";
        for (int p = 0; p < 5; ++p) {
            std::snprintf(buffer, sizeof buffer, R"(%s{"title":"Photo %d","images":{"small":{"path":)"
                                                 R"("http://img.ztrnews.example/g%d/%d.png"}}})",
                          p ? "," : "", p, i, p);
            extra += buffer;
        }
        extra += "]}";
    } else if (type == "content_article" && i % 4 == 0) {
        std::snprintf(buffer, sizeof buffer,
                      R"(,"primaryCollection":{"title":"Harbor Town Grows","slug":"harbor-town-grows","itemCount":3,)"
                      R"("links":["https://www.ztrnews.example/news/rail-halt-n%d"]},)"
                      R"("relatedVideo":{"title":"Early Snow in the Vellan Hills","slug":"early-snow-v%d",)"
                      R"("mpxPublicId":"ZtrRel%05d"})",
                      i, i, i);
        extra = buffer;
    }
    std::snprintf(
        buffer, sizeof buffer,
        R"({"typeName":"%s","slug":"harbor-story-%d-n%d","title":"Story %d: Harbor Town Council Approves a New )"
        R"(Footbridge Over the Marrow River","description":"The span is due to open next autumn.",)"
        R"("permalink":"https://www.ztrnews.example/news/harbor-story-%d-n%d","jsonNodeName":"%s",)"
        R"("metaData":{"label":"Analysis"},)"
        R"("datePublished":{"date":"2026-12-1%d %02d:%02d:00","timezone":"America/New_York"},)"
        R"("topic":{"name":"Community","slug":"community"},)"
        R"("images":{"thumb":{"path":"http://img.ztrnews.example/%d/thumb.png"},)"
        R"("small":{"path":"http://img.ztrnews.example/%d/small.png"},)"
        R"("medium":{"path":"http://img.ztrnews.example/%d/medium.png"}},)"
        R"("quickView":{"truncatedBody":"<p>Harbor Town's council voted <b>six to one</b> on Tuesday evening to )"
        R"(build a footbridge across the Marrow River, linking the old market to the new rail halt.</p>"%s}})",
        type.c_str(), i, i, i, i, i, node, i % 7, i % 24, i % 60, i, i, i, extra.c_str());
    return buffer;
}

// A latest feed of `stories` stories (six of them editorial picks), the
// network's six shows and a conditional promo without a picture.
std::string doorBenchFeed(int stories) {
    std::string out = R"({"response":{"info":{"type":"latest","count":)" + std::to_string(stories) +
                      R"(,"topic":{"name":"Latest","slug":"latest","conditionalPromoLabel":"Winter Guide",)"
                      R"("conditionalPromoHeadlineShort":"Your winter guide",)"
                      R"("conditionalPromoUrl":"https://www.ztrnews.example/news/winter-guide-n1"}},"data":{"main":[)";
    for (int i = 0; i < stories - kDoorBenchEditorial; ++i) {
        if (i) out += ',';
        out += doorBenchItem(i, "main");
    }
    out += R"(],"editorial":[)";
    for (int k = 0; k < kDoorBenchEditorial; ++k) {
        if (k) out += ',';
        out += doorBenchItem(100000 + k, "editorial");
    }
    out += R"(]},"shows":{)";
    for (int s = 0; s < 6; ++s) {
        if (s) out += ',';
        const std::string n = std::to_string(s);
        out += '"';
        out += kDoorBenchShows[s];
        out += R"(":{"title":"Show )" + n + R"(","slug":"show-)" + n + R"(","mpxPublicId":"ZtrShow)" + n + "\"}";
    }
    out += "}}}";
    return out;
}

// The baseline: bytes to display rows, as the feature manager builds them.
void doorBenchBuild(ZTRFeatureManager& manager, const std::string& bytes) {
    platform::ErrorPtr error;
    platform::Value response = platform::json::parse(bytes, &error);
    manager.serializeModel(response);
}

// Seconds of one baseline build: the best of a few, so that a stray pause
// does not flatter the ratio.
double doorBenchBuildSeconds(const std::string& bytes) {
    auto manager = std::make_shared<ZTRFeatureManager>();
    double best = 1e9;
    double spent = 0;
    for (int round = 0; round < 20 && (round < 3 || spent < 0.3); ++round) {
        auto start = std::chrono::steady_clock::now();
        doorBenchBuild(*manager, bytes);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        spent += seconds;
    }
    return best;
}

// The door's members a load would have set besides its list.
class DoorBenchDoor : public ZTRNewsViewController {
public:
    void setConditionalPromoForBench(std::shared_ptr<ZTRConditionalPromo> promo) { conditionalPromo_ = std::move(promo); }
};

// A feature door on screen (in a navigation controller in the key window),
// its view loaded and its list as a load of the feed leaves it.
struct DoorBenchScreen {
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<DoorBenchDoor> door;
    std::shared_ptr<platform::UITableView> table;
    platform::Value list;
    long rows = 0;

    explicit DoorBenchScreen(const std::string& bytes) {
        auto manager = std::make_shared<ZTRFeatureManager>();
        doorBenchBuild(*manager, bytes);
        door = std::make_shared<DoorBenchDoor>();
        door->setNewsType(ZTRNewsViewController_Rows::kFeatureNewsType);
        door->setDoorType("latest");
        window = std::make_shared<platform::UIWindow>();
        window->setRootViewController(platform::UINavigationController::withRootViewController(door));
        window->makeKeyAndVisible();
        door->loadViewIfNeeded();
        // Whatever the view's load started (its own feed request) settles
        // before the list is put in place.
        platform::RunLoop::main().drain();
        bool hasPromo = manager->conditionalPromo() != nullptr;
        door->setConditionalPromoForBench(manager->conditionalPromo());
        list = ZTRNewsViewController_Rows::listWithPlaceholders(manager->assetList(),
                                                                 ZTRNewsViewController_Rows::kFeatureNewsType, hasPromo);
        door->setLatestNewsListForTesting(list);
        table = door->latestNewsTableView();
        if (!table) table = std::make_shared<platform::UITableView>();
        rows = door->numberOfRowsInSection(*table, 0);
        // A door that answers no rows still walks the rows its list has.
        if (rows <= 0) rows = ZTRNewsViewController_Rows::numberOfRows(list);
    }
    ~DoorBenchScreen() { platform::RunLoop::main().drain(); }

    double height(long row) {
        auto answer = door->heightForRowAtIndexPath(*table, platform::IndexPath::indexPathForRow(row, 0));
        return answer.value_or(kDoorBenchDefaultRowHeight);
    }

    // Every row's height; the rows that start on the first screen get their
    // cells. Answers the number of cells filled.
    long layOut() {
        double top = 0;
        long firstScreen = 0;
        for (long row = 0; row < rows; ++row) {
            if (top < kDoorBenchScreenHeight) ++firstScreen;
            top += height(row);
        }
        for (long row = 0; row < firstScreen; ++row)
            benchmark::DoNotOptimize(door->cellForRowAtIndexPath(*table, platform::IndexPath::indexPathForRow(row, 0)));
        return firstScreen;
    }
};

void doorBenchPerRow(benchmark::State& state, long rows) {
    state.counters["rows"] = static_cast<double>(rows);
    // Seconds per row (shown as time per row): flat when the cost grows with the rows alone.
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// The baseline on its own: the manager's build of the feed from its bytes.
void BM_DoorManagerBuild(benchmark::State& state) {
    doorBenchEnvironment();
    const std::string bytes = doorBenchFeed(static_cast<int>(state.range(0)));
    auto manager = std::make_shared<ZTRFeatureManager>();
    for (auto _ : state) {
        doorBenchBuild(*manager, bytes);
        benchmark::DoNotOptimize(manager->serializedLists());
    }
    platform::Value built = manager->assetList();
    if (!built.isArray() || built.count() < static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the build did not give its rows");
    doorBenchPerRow(state, ZTRNewsViewController_Rows::numberOfRows(
                               ZTRNewsViewController_Rows::listWithPlaceholders(built, "feature", true)));
}
BENCHMARK(BM_DoorManagerBuild)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The baseline's two halves at each size, so that a cost per row that grows
// with the door shows on which side it grows: the parse of the feed alone
// (its tree dropped as the next parse starts) and the manager's rows from
// a feed parsed once.
void BM_DoorFeedParse(benchmark::State& state) {
    doorBenchEnvironment();
    const std::string bytes = doorBenchFeed(static_cast<int>(state.range(0)));
    platform::Value tree;
    for (auto _ : state) {
        platform::ErrorPtr error;
        tree = platform::json::parse(bytes, &error);
        benchmark::DoNotOptimize(tree);
    }
    doorBenchPerRow(state, static_cast<long>(state.range(0)) + 4);
}
BENCHMARK(BM_DoorFeedParse)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_DoorManagerRows(benchmark::State& state) {
    doorBenchEnvironment();
    const std::string bytes = doorBenchFeed(static_cast<int>(state.range(0)));
    platform::ErrorPtr error;
    const platform::Value response = platform::json::parse(bytes, &error);
    auto manager = std::make_shared<ZTRFeatureManager>();
    for (auto _ : state) {
        manager->serializeModel(response);
        benchmark::DoNotOptimize(manager->serializedLists());
    }
    doorBenchPerRow(state, ZTRNewsViewController_Rows::numberOfRows(ZTRNewsViewController_Rows::listWithPlaceholders(
                               manager->assetList(), "feature", true)));
}
BENCHMARK(BM_DoorManagerRows)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Every row's height alone.
void BM_DoorRowHeights(benchmark::State& state) {
    doorBenchEnvironment();
    DoorBenchScreen screen(doorBenchFeed(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        double total = 0;
        for (long row = 0; row < screen.rows; ++row) total += screen.height(row);
        benchmark::DoNotOptimize(total);
    }
    doorBenchPerRow(state, screen.rows);
}
BENCHMARK(BM_DoorRowHeights)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The door laid out: every height and the first screen's cells, against
// the baseline build of the same feed in this run (vs_build).
void BM_DoorLaidOut(benchmark::State& state) {
    doorBenchEnvironment();
    const std::string bytes = doorBenchFeed(static_cast<int>(state.range(0)));
    const double buildSeconds = doorBenchBuildSeconds(bytes);
    DoorBenchScreen screen(bytes);
    long cells = 0;
    double spent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        cells = screen.layOut();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    doorBenchPerRow(state, screen.rows);
    state.counters["cells"] = static_cast<double>(cells);
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["build_us"] = buildSeconds * 1e6;
    state.counters["vs_build"] = buildSeconds > 0 ? spent / iterations / buildSeconds : 0;
}
BENCHMARK(BM_DoorLaidOut)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
