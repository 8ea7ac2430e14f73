#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPImageLoader.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;
using ztr::test::Reply;

namespace {

std::string png(unsigned width, unsigned height) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

// What the completions of one load reported.
struct Load {
    int calls = 0;
    bool onMainThread = true;
    std::shared_ptr<UIImage> image;
    ErrorPtr error;
    std::shared_ptr<ImageLoadTask> task;
};

class HTTPImageLoaderTest : public ztr::test::PlatformTest {
protected:
    std::shared_ptr<Load> load(HTTPImageLoader& loader, const std::string& url) {
        auto record = std::make_shared<Load>();
        record->task = loader.loadImage(url, [record](std::shared_ptr<UIImage> image, ErrorPtr error) {
            ++record->calls;
            record->onMainThread = record->onMainThread && isMainThread();
            record->image = std::move(image);
            record->error = std::move(error);
        });
        return record;
    }
    // Runs the main queue until the load reported, then a little more so that a second report would show.
    void wait(const std::shared_ptr<Load>& record) {
        runUntil([&] { return record->calls > 0; });
        settle();
    }

    ztr::test::LoopbackServer server;
};

}  // namespace

TEST_F(HTTPImageLoaderTest, LoadsOnceAndAnswersFromTheCache) {
    server.get("/a.png", Reply::text(png(120, 90), 200, "image/png"));
    HTTPImageLoader loader;
    auto first = load(loader, server.url("/a.png"));
    EXPECT_EQ(first->calls, 0);  // never inside the call
    wait(first);
    ASSERT_TRUE(first->image);
    EXPECT_FALSE(first->error);
    EXPECT_TRUE(first->onMainThread);
    EXPECT_EQ(first->image->size(), CGSizeMake(120, 90));
    EXPECT_EQ(first->image->sourceURL(), server.url("/a.png"));
    EXPECT_EQ(loader.cachedImageCount(), 1u);

    auto second = load(loader, server.url("/a.png"));
    EXPECT_EQ(second->calls, 0);  // a cached answer still comes later
    wait(second);
    EXPECT_EQ(second->image, first->image);
    EXPECT_EQ(server.requestCount(), 1u);

    loader.removeAllCachedImages();
    wait(load(loader, server.url("/a.png")));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(HTTPImageLoaderTest, FailuresLookLikeAMissingImage) {
    server.get("/gone.png", Reply::withStatus(404));
    server.get("/page", Reply::text("<html>not an image</html>", 200, "text/html"));
    server.get("/dropped", Reply::dropped());
    struct Case {
        std::string url;
        long long code;
    } cases[] = {
        {server.url("/gone.png"), -1100},
        {server.url("/page"), -1100},
        {"file:///etc/passwd", -1002},
        {"ftp://127.0.0.1/a.png", -1002},
        {"data:image/png;base64,AAAA", -1002},
        {"javascript:alert(1)", -1002},
        {"/relative.png", -1002},
        {"", -1002},
    };
    HTTPImageLoader loader;
    for (const auto& c : cases) {
        auto record = load(loader, c.url);
        wait(record);
        EXPECT_EQ(record->calls, 1) << c.url;
        EXPECT_FALSE(record->image) << c.url;
        ASSERT_TRUE(record->error) << c.url;
        EXPECT_EQ(record->error->code(), c.code) << c.url;
    }
    EXPECT_EQ(server.requestCount(), 2u);  // only the http addresses were asked for
    EXPECT_EQ(loader.cachedImageCount(), 0u);

    // A transport failure is passed on as it came, and nothing is cached.
    auto dropped = load(loader, server.url("/dropped"));
    wait(dropped);
    ASSERT_TRUE(dropped->error);
    EXPECT_NE(dropped->error->code(), -1100);
    EXPECT_FALSE(dropped->image);
}

TEST_F(HTTPImageLoaderTest, OverlappingLoadsShareOneRequestAndCancelAlone) {
    server.get("/slow.png", Reply::text(png(10, 10), 200, "image/png").hold());
    HTTPImageLoader loader;
    auto a = load(loader, server.url("/slow.png"));
    auto b = load(loader, server.url("/slow.png"));
    auto c = load(loader, server.url("/slow.png"));
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(loader.requestsInFlight(), 1u);
    b->task->cancel();
    b->task->cancel();  // a second cancel changes nothing
    server.release();
    runUntil([&] { return a->calls > 0 && c->calls > 0; });
    settle();
    EXPECT_TRUE(a->image);
    EXPECT_EQ(a->image, c->image);
    EXPECT_EQ(b->calls, 0);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(loader.requestsInFlight(), 0u);
}

// Many callers asking for one address at once (the items of a feed sharing a
// thumbnail): one request, whether they want the image or its bytes.
TEST_F(HTTPImageLoaderTest, LoadsOfTheBytesRideOnTheRequestInFlight) {
    server.get("/thumb.png", Reply::text(png(8, 8), 200, "image/png").hold());
    HTTPImageLoader loader;
    struct Bytes {
        int calls = 0;
        int status = 0;
        std::string data;
        ErrorPtr error;
    };
    auto bytesOf = [&](const std::string& url) {
        auto record = std::make_shared<Bytes>();
        loader.loadData(url, [record](const HTTPResponsePtr& response, const std::string& data, ErrorPtr error) {
            ++record->calls;
            record->status = response ? response->statusCode() : 0;
            record->data = data;
            record->error = std::move(error);
        });
        return record;
    };
    std::vector<std::shared_ptr<Bytes>> bytes;
    for (int i = 0; i < 19; ++i) bytes.push_back(bytesOf(server.url("/thumb.png")));
    auto image = load(loader, server.url("/thumb.png"));
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(loader.requestsInFlight(), 1u);
    server.release();
    runUntil([&] { return image->calls > 0 && bytes.back()->calls > 0; });
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(image->image);
    for (const auto& b : bytes) {
        EXPECT_EQ(b->calls, 1);
        EXPECT_EQ(b->data, png(8, 8));
        EXPECT_FALSE(b->error);
    }

    // The bytes come as they came, whatever they are; only a transport error is one.
    server.get("/page", Reply::text("<html>no image</html>", 200, "text/html"));
    server.get("/gone.png", Reply::withStatus(404));
    struct Case {
        std::string url;
        int status;
        bool failed;
    } cases[] = {
        {server.url("/page"), 200, false},
        {server.url("/gone.png"), 404, false},
        {"file:///etc/passwd", 0, true},
    };
    for (const auto& c : cases) {
        auto record = bytesOf(c.url);
        runUntil([&] { return record->calls > 0; });
        EXPECT_EQ(record->status, c.status) << c.url;
        EXPECT_EQ(static_cast<bool>(record->error), c.failed) << c.url;
    }
    EXPECT_EQ(bytesOf(server.url("/page"))->calls, 0);  // never inside the call
    EXPECT_EQ(loader.cachedImageCount(), 1u);
}

TEST_F(HTTPImageLoaderTest, CancellingEveryLoadStopsTheRequest) {
    server.get("/slow.png", Reply::text(png(10, 10), 200, "image/png").hold());
    HTTPImageLoader loader;
    auto a = load(loader, server.url("/slow.png"));
    ASSERT_TRUE(server.waitForHeld(1));
    a->task->cancel();
    EXPECT_EQ(loader.requestsInFlight(), 0u);

    // A new load of the same address is not answered by the stopped request.
    auto again = load(loader, server.url("/slow.png"));
    ASSERT_TRUE(server.waitForHeld(2));
    server.release();
    wait(again);
    EXPECT_TRUE(again->image);
    EXPECT_EQ(a->calls, 0);
    EXPECT_EQ(again->calls, 1);
}

TEST_F(HTTPImageLoaderTest, LeastRecentlyUsedImagesLeaveTheCacheFirst) {
    for (const char* path : {"/1.png", "/2.png", "/3.png"}) server.get(path, Reply::text(png(5, 5), 200, "image/png"));
    HTTPImageLoader loader(2);
    wait(load(loader, server.url("/1.png")));
    wait(load(loader, server.url("/2.png")));
    wait(load(loader, server.url("/1.png")));  // 1 is now the most recent
    wait(load(loader, server.url("/3.png")));  // 2 goes
    EXPECT_EQ(loader.cachedImageCount(), 2u);
    EXPECT_EQ(server.requestCount(), 3u);
    wait(load(loader, server.url("/1.png")));
    EXPECT_EQ(server.requestCount(), 3u);
    wait(load(loader, server.url("/2.png")));
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST_F(HTTPImageLoaderTest, InstalledLoaderFeedsImageViews) {
    server.get("/photo.png", Reply::text(png(64, 48), 200, "image/png"));
    auto loader = HTTPImageLoader::install();
    EXPECT_EQ(ImageLoader::shared(), loader);
    auto placeholder = std::make_shared<UIImage>("placeholder", CGSizeMake(64, 48), 2);
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 64, 48));
    view->setImageWithURL(server.url("/photo.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    runUntil([&] { return view->image() != placeholder; });
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->sourceURL(), server.url("/photo.png"));

    // A loader that goes away answers nothing more.
    server.get("/late.png", Reply::text(png(1, 1), 200, "image/png").hold());
    auto gone = std::make_unique<HTTPImageLoader>();
    auto late = load(*gone, server.url("/late.png"));
    ASSERT_TRUE(server.waitForHeld(1));
    gone.reset();
    server.release();
    settle();
    EXPECT_EQ(late->calls, 0);
}
