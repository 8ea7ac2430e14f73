// The bookmarks screens over a large index: reading the index at start (the
// baseline), writing it once (what every edit costs at least), opening the
// phone's table and the pad's grid (every row measured, the first rows or
// cards laid out), the phone's deletes of eight rows and the pad's removal
// of half its cards, for 200 to 5,000 bookmarks. Goals: opening the phone's
// list costs no more than reading the index (vs_read <= 1), and the cost per
// bookmark of opening and of removal stays flat as the index grows
// (per_bookmark at 5,000 at most 1.3 times that at 200; each delete
// rewrites the index once, which is the part that grows with the list).
//
// The baseline is measured again inside each opening benchmark, so the ratio
// comes from one run. Pictures stay in flight: asking for them is measured,
// a download is not.
//
// A start that finishes n saves cut short, 1,000 and 4,000 copies waiting
// for the entries that name them: per_copy_vs_1000 is its cost per copy
// against that of 1,000 copies in the same run. Goal: at most 1.3 at 4,000
// (when each copy searched the index for its entry it grew with n, about 4).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchApp.h"
#include "bookmarks/ZTRBookMarkViewController_iPad.h"
#include "bookmarks/ZTRBookmarkScreens.h"
#include "bookmarks/ZTRBookmarkViewController.h"
#include "main/ZTRBookmarkCoding.h"
#include "main/ZTRUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::Value;

void bookmarksBenchEnvironment(bool pad) {
    static const bool ready = [] {
        ztr::bench::useAppBundleAndTempHome("bookmarks");
        platform::ImageLoader::setShared(std::make_shared<ztr::bench::InFlightImages>());
        platform::setLogSink([](const std::string&) {});
        ZTRBookmarkScreens::registerInStoryboards();
        return true;
    }();
    (void)ready;
    platform::UIDevice::configure(pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
}

std::string bookmarksBenchFolder() {
    return platform::files::join(platform::Sandbox::documents(), ZTRUser::kBookmarkFolder);
}

// An index of n summaries as the store writes them from articles, galleries and videos.
void bookmarksBenchWriteIndex(long n) {
    const char* types[] = {"content_article", "content_gallery", "content_video", "content_media_post"};
    Value index = Value::array();
    for (long i = 0; i < n; ++i) {
        std::string slug = "harbor-story-" + std::to_string(i);
        index.push(Value::dictionary({{"title", "Story " + std::to_string(i) +
                                                    ": Harbor Town Council Approves a New Footbridge Over the River"},
                                      {"subTitle", ""},
                                      {"contentType", types[i % 4]},
                                      {"image", "http://img.ztrnews.example/" + std::to_string(i) + "/medium.png"},
                                      {"slug", slug},
                                      {"author", "Tamsin Oduya"},
                                      {"topic", "Community"},
                                      {"source", "ZTRNews"},
                                      {"publishedDate", "DEC 16, 2026"},
                                      {"mpxPublicId", ""},
                                      {"permalink", "https://www.ztrnews.example/news/" + slug},
                                      {"dek", "The span is due to open next autumn."},
                                      {"description", ""}}));
    }
    std::filesystem::create_directories(bookmarksBenchFolder());
    ZTRUser::updateBookmark(index);
}

// The baseline: the index read back into the shared user, as at start.
void bookmarksBenchRead() {
    ZTRUser::sharedUser()->setBookmarks(Value::array());
    ZTRUser::loadBookmark();
}

double bookmarksBenchReadSeconds() {
    double best = 1e9;
    double spent = 0;
    for (int round = 0; round < 20 && (round < 3 || spent < 0.3); ++round) {
        auto start = std::chrono::steady_clock::now();
        bookmarksBenchRead();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        spent += seconds;
    }
    return best;
}

// The screens as the rear menu presents them, in a key window; laid out.
struct BookmarksBenchScreen {
    std::shared_ptr<platform::UIWindow> window = std::make_shared<platform::UIWindow>();
    std::shared_ptr<platform::UINavigationController> navigation;

    explicit BookmarksBenchScreen(bool pad) {
        navigation = std::dynamic_pointer_cast<platform::UINavigationController>(
            platform::UIStoryboard::storyboardWithName(pad ? ZTRBookmarkScreens::kStoryboardPad
                                                           : ZTRBookmarkScreens::kStoryboardPhone)
                ->instantiateViewControllerWithIdentifier(pad ? ZTRBookmarkScreens::kNavigationIdentifierPad
                                                              : ZTRBookmarkScreens::kNavigationIdentifierPhone));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        if (auto phone = std::dynamic_pointer_cast<ZTRBookmarkViewController>(navigation->topViewController()))
            phone->bookmarkTableView()->layoutIfNeeded();
        if (auto grid = std::dynamic_pointer_cast<ZTRBookMarkViewController_iPad>(navigation->topViewController()))
            grid->bookmarkCollection()->layoutIfNeeded();
    }
    // The application keeps every window it made key: the screen (and the
    // list it holds) must not stay with it from one iteration to the next.
    ~BookmarksBenchScreen() {
        window->setRootViewController(nullptr);
        platform::RunLoop::main().drain();
    }
};

void bookmarksBenchPerBookmark(benchmark::State& state) {
    state.counters["bookmarks"] = static_cast<double>(state.range(0));
    state.counters["per_bookmark"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BookmarksReadIndex(benchmark::State& state) {
    bookmarksBenchEnvironment(false);
    bookmarksBenchWriteIndex(state.range(0));
    for (auto _ : state) bookmarksBenchRead();
    if (ZTRUser::sharedUser()->bookmarks().count() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the index did not read back");
    bookmarksBenchPerBookmark(state);
}
BENCHMARK(BM_BookmarksReadIndex)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// What every edit costs at least: the index written once.
void BM_BookmarksWriteIndex(benchmark::State& state) {
    bookmarksBenchEnvironment(false);
    bookmarksBenchWriteIndex(state.range(0));
    bookmarksBenchRead();
    for (auto _ : state) ZTRUser::updateBookmark(ZTRUser::sharedUser()->bookmarks());
    bookmarksBenchPerBookmark(state);
}
BENCHMARK(BM_BookmarksWriteIndex)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Opening against reading the same index in this run (vs_read).
void bookmarksBenchOpen(benchmark::State& state, bool pad) {
    bookmarksBenchEnvironment(pad);
    bookmarksBenchWriteIndex(state.range(0));
    const double readSeconds = bookmarksBenchReadSeconds();
    double spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bookmarksBenchRead();  // summaries as the store keeps them, not yet styled
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        {
            BookmarksBenchScreen screen(pad);
            benchmark::DoNotOptimize(screen.navigation);
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    bookmarksBenchPerBookmark(state);
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["read_us"] = readSeconds * 1e6;
    state.counters["vs_read"] = readSeconds > 0 ? spent / iterations / readSeconds : 0;
}

void BM_BookmarksOpenPhone(benchmark::State& state) { bookmarksBenchOpen(state, false); }
BENCHMARK(BM_BookmarksOpenPhone)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_BookmarksOpenPad(benchmark::State& state) { bookmarksBenchOpen(state, true); }
BENCHMARK(BM_BookmarksOpenPad)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Eight rows deleted one by one through the phone table's delete control,
// their stored copies on disk. They are bookmarks of a type the item request
// does not know, so their analytics context comes at once: the store and
// the table are measured, not the network.
void BM_BookmarksPhoneDelete(benchmark::State& state) {
    bookmarksBenchEnvironment(false);
    const long n = state.range(0);
    constexpr long kDeletes = 8;
    bookmarksBenchWriteIndex(n);
    for (auto _ : state) {
        state.PauseTiming();
        bookmarksBenchRead();
        Value list = ZTRUser::sharedUser()->bookmarks();
        std::vector<long> rows;
        for (long k = 0; k < kDeletes; ++k) {
            long row = (2 * k + 1) * n / (2 * kDeletes) - k;  // spread over the list as it shrinks
            rows.push_back(row);
            Value summary = list[static_cast<std::size_t>(row + k)];
            summary.set("contentType", "content_show");
            std::ofstream(platform::files::join(bookmarksBenchFolder(), summary["slug"].stringValue())) << "x";
        }
        auto screen = std::make_unique<BookmarksBenchScreen>(false);
        auto phone = std::dynamic_pointer_cast<ZTRBookmarkViewController>(screen->navigation->topViewController());
        auto table = phone->bookmarkTableView();
        state.ResumeTiming();
        for (long row : rows) table->commitDelete({0, row});
        state.PauseTiming();
        if (ZTRUser::sharedUser()->bookmarks().count() != static_cast<std::size_t>(n - kDeletes))
            state.SkipWithError("the rows did not go");
        screen.reset();
        bookmarksBenchWriteIndex(n);
        state.ResumeTiming();
    }
    bookmarksBenchPerBookmark(state);
}
BENCHMARK(BM_BookmarksPhoneDelete)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The pad's trash over every other card marked, their stored copies on disk.
void BM_BookmarksPadRemoveHalf(benchmark::State& state) {
    bookmarksBenchEnvironment(true);
    const long n = state.range(0);
    bookmarksBenchWriteIndex(n);
    for (auto _ : state) {
        state.PauseTiming();
        bookmarksBenchRead();
        for (long i = 0; i < n; i += 2)
            std::ofstream(platform::files::join(bookmarksBenchFolder(), "harbor-story-" + std::to_string(i))) << "x";
        auto screen = std::make_unique<BookmarksBenchScreen>(true);
        auto grid = std::dynamic_pointer_cast<ZTRBookMarkViewController_iPad>(screen->navigation->topViewController());
        grid->editBookmark();
        auto collection = grid->bookmarkCollection();
        for (long i = 0; i < n; i += 2) grid->didSelectItemAtIndexPath(*collection, {0, i});
        state.ResumeTiming();
        grid->deleteBookmark();
        state.PauseTiming();
        if (ZTRUser::sharedUser()->bookmarks().count() != static_cast<std::size_t>(n / 2))
            state.SkipWithError("half the cards did not go");
        screen.reset();
        bookmarksBenchWriteIndex(n);
        state.ResumeTiming();
    }
    bookmarksBenchPerBookmark(state);
}
BENCHMARK(BM_BookmarksPadRemoveHalf)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

std::string bookmarksBenchWaitingFolder() {
    return platform::files::join(bookmarksBenchFolder(), std::string(ZTRUser::kBookmarkIndexFile) + ".saving");
}

// Where the i-th waiting copy is: in the waiting folder under its slug, or
// beside the index under the name earlier versions gave it.
std::string bookmarksBenchWaitingPath(long i, bool earlier) {
    std::string slug = "harbor-story-" + std::to_string(i);
    if (earlier)
        return platform::files::join(bookmarksBenchFolder(), std::string(ZTRUser::kBookmarkIndexFile) + ".saving-" + slug);
    return platform::files::join(bookmarksBenchWaitingFolder(), slug);
}

// n new copies waiting, each for an entry that already holds its summary:
// what saves cut short after their index write leave.
void bookmarksBenchLeaveWaiting(long n, bool earlier) {
    std::filesystem::remove_all(bookmarksBenchFolder());
    std::filesystem::create_directories(bookmarksBenchWaitingFolder());
    Value index = Value::array();
    for (long i = 0; i < n; ++i) {
        std::string slug = "harbor-story-" + std::to_string(i);
        Value content = Value::dictionary({{"title", "Story " + std::to_string(i) + ": Harbor Town Council Approves"},
                                           {"typeName", "content_article"},
                                           {"slug", slug},
                                           {"permalink", "https://www.ztrnews.example/news/" + slug}});
        auto bytes = platform::archive::archive(ZTRBookmarkCoding::encode(content));
        if (bytes) platform::files::writeAtomically(bookmarksBenchWaitingPath(i, earlier), *bytes);
        index.push(ZTRUser::bookmarkSummary(slug, content));
    }
    ZTRUser::updateBookmark(index);
}

// The copies a start moved into place, waiting again.
void bookmarksBenchWaitAgain(long n, bool earlier) {
    for (long i = 0; i < n; ++i) {
        std::filesystem::rename(platform::files::join(bookmarksBenchFolder(), "harbor-story-" + std::to_string(i)),
                                bookmarksBenchWaitingPath(i, earlier));
    }
}

bool bookmarksBenchFinished(long n, bool earlier) {
    for (long i = 0; i < n; ++i)
        if (platform::files::exists(bookmarksBenchWaitingPath(i, earlier))) return false;
    return ZTRUser::sharedUser()->bookmarks().count() == static_cast<std::size_t>(n);
}

// The mean time per copy of starts over n waiting copies, after one unmeasured.
double bookmarksBenchFinishSecondsPerCopy(long n, bool earlier) {
    bookmarksBenchLeaveWaiting(n, earlier);
    double spent = 0;
    int rounds = 0;
    for (int round = 0; round < 30 && (rounds < 5 || spent < 0.5); ++round) {
        auto start = std::chrono::steady_clock::now();
        bookmarksBenchRead();
        if (round > 0) {
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++rounds;
        }
        bookmarksBenchWaitAgain(n, earlier);
    }
    return spent / rounds / static_cast<double>(n);
}

void bookmarksBenchFinish(benchmark::State& state, bool earlier) {
    bookmarksBenchEnvironment(false);
    const long n = state.range(0);
    const double baseline = bookmarksBenchFinishSecondsPerCopy(1000, earlier);
    bookmarksBenchLeaveWaiting(n, earlier);
    double spent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bookmarksBenchRead();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (!bookmarksBenchFinished(n, earlier)) state.SkipWithError("the waiting copies were not finished");
        bookmarksBenchWaitAgain(n, earlier);
        state.ResumeTiming();
    }
    const double perCopy =
        spent / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) / static_cast<double>(n);
    state.counters["copies"] = static_cast<double>(n);
    state.counters["per_copy_us"] = perCopy * 1e6;
    state.counters["per_copy_vs_1000"] = baseline > 0 ? perCopy / baseline : 0;
}

void BM_BookmarksFinishWaitingCopies(benchmark::State& state) { bookmarksBenchFinish(state, false); }
BENCHMARK(BM_BookmarksFinishWaitingCopies)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The copies earlier versions left beside the index.
void BM_BookmarksFinishEarlierWaitingCopies(benchmark::State& state) { bookmarksBenchFinish(state, true); }
BENCHMARK(BM_BookmarksFinishEarlierWaitingCopies)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
