#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/kits/KitRecorder.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/Scene3DKit.h"
#include "platform/media/AVPlayer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ztr::test {
namespace scene3d_kit_tests {

constexpr float kPiF = static_cast<float>(std::numbers::pi);

// Notes every frame it is told about. One counter serves several views, so each entry carries the
// view, the time and the calling thread.
class FrameCounter : public SceneRendererDelegate {
public:
    void didApplyAnimationsAtTime(SceneView& renderer, double time) override {
        frames.push_back({&renderer, time, std::this_thread::get_id()});
    }
    struct Frame {
        // Used only for comparing identity; it does not keep the view alive and must not be
        // followed once the view may be gone.
        SceneView* view;
        double time;
        std::thread::id thread;
    };
    std::vector<Frame> frames;
};

using Scene3DKitTest = PlatformTest;

// Points are multiplied from the left, so translation sits in the last row and a positive quarter
// turn about z takes (1, 0, 0) to (0, 1, 0). A transposed matrix would turn the other way and fail
// here.
TEST_F(Scene3DKitTest, RotationsMapPointsAsRowVectorsDo) {
    struct Case {
        const char* name;
        SceneMatrix4 matrix;
        SceneVector3 in, out;
    };
    const Case cases[] = {
        {"a quarter about z takes x to y", SceneMatrix4::rotation(kPiF / 2, 0, 0, 1), {1, 0, 0}, {0, 1, 0}},
        {"a quarter about -y takes x to z", SceneMatrix4::rotation(kPiF / 2, 0, -1, 0), {1, 0, 0}, {0, 0, 1}},
        {"the axis is normalised", SceneMatrix4::rotation(kPiF / 2, 0, 0, 5), {0, 1, 0}, {-1, 0, 0}},
        {"no axis: identity", SceneMatrix4::rotation(1, 0, 0, 0), {1, 2, 3}, {1, 2, 3}},
        {"translation in the last row", [] {
             // Only two entries are set, so the case also relies on a new matrix being the
             // identity: (1, 1, 1) moves by 1 and -2 to (2, -1, 1).
             SceneMatrix4 m;
             m.m[3][0] = 1;
             m.m[3][1] = -2;
             return m;
         }(),
         {1, 1, 1}, {2, -1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneVector3 p = c.matrix.transformPoint(c.in);
        // A tolerance is needed because the float nearest to half of pi has a cosine of about
        // -4e-8, not exactly zero.
        EXPECT_NEAR(p.x, c.out.x, 1e-6);
        EXPECT_NEAR(p.y, c.out.y, 1e-6);
        EXPECT_NEAR(p.z, c.out.z, 1e-6);
    }
}

TEST_F(Scene3DKitTest, NodesHaveOneParentAndGeometriesAMaterial) {
    auto a = SceneNode::node(), b = SceneNode::node(), child = SceneNode::node();
    a->addChildNode(child);
    // Adding a child that already has a parent moves it: it leaves the list of a and appears once
    // in that of b.
    b->addChildNode(child);
    EXPECT_TRUE(a->childNodes().empty());
    EXPECT_EQ(b->childNodes(), (std::vector<std::shared_ptr<SceneNode>>{child}));
    EXPECT_EQ(child->parentNode(), b);
    child->removeFromParentNode();
    EXPECT_TRUE(b->childNodes().empty());
    EXPECT_EQ(child->parentNode(), nullptr);

    // No material is assigned, so these checks describe what a new geometry starts with: one
    // material, single-sided, with an untransformed texture.
    auto sphere = std::make_shared<SceneSphere>(30);
    ASSERT_TRUE(sphere->firstMaterial());
    EXPECT_FALSE(sphere->firstMaterial()->isDoubleSided());
    EXPECT_EQ(sphere->firstMaterial()->diffuse().contentsTransform, SceneMatrix4::identity());

    auto sprites = std::make_shared<SpriteScene>(CGSize{10, 10});
    auto crop = std::make_shared<SpriteCropNode>();
    auto video = std::make_shared<SpriteVideoNode>(nullptr);
    sprites->addChild(video);
    // The same move rule holds for sprite nodes, even when the old parent is a scene and the new
    // one a crop node.
    crop->addChild(video);
    EXPECT_TRUE(sprites->children().empty());
    EXPECT_EQ(video->parent(), crop);
}

// Of the four views, each but the first lacks one condition: continuous rendering, a scene, or not
// being stopped. A tick must therefore draw exactly one.
TEST_F(Scene3DKitTest, ATickRendersContinuousViewsWithASceneOnTheCallingThread) {
    auto counter = std::make_shared<FrameCounter>();
    auto scene = std::make_shared<Scene>();
    auto continuous = std::make_shared<SceneView>(), onDemand = std::make_shared<SceneView>(),
         empty = std::make_shared<SceneView>(), stopped = std::make_shared<SceneView>();
    for (const auto& v : {continuous, onDemand, empty, stopped}) {
        v->setDelegate(counter);
        if (v != empty) v->setScene(scene);
        if (v != onDemand) v->setRendersContinuously(true);
    }
    // Comes after continuous rendering was switched on, so the view is excluded by the stop alone.
    stopped->stop();

    std::thread::id renderThread;
    std::thread t([&] {
        // Written on the other thread and read only after join, which makes the plain variable
        // sufficient.
        renderThread = std::this_thread::get_id();
        EXPECT_EQ(SceneView::renderAll(0.25), 1u);
    });
    t.join();
    ASSERT_EQ(counter->frames.size(), 1u);
    EXPECT_EQ(counter->frames[0].view, continuous.get());
    EXPECT_EQ(counter->frames[0].time, 0.25);
    EXPECT_EQ(counter->frames[0].thread, renderThread);

    // A view asked to render on its own does so once it has a scene and is not stopped.
    EXPECT_TRUE(onDemand->render(1));
    EXPECT_FALSE(empty->render(1));
    EXPECT_FALSE(stopped->render(1));
    EXPECT_EQ(continuous->renderedFrames(), 1u);
    // Views that are gone are not rendered, and a delegate that is gone is not called.
    continuous.reset();
    counter.reset();
    // The remaining three views each still miss a condition, so nothing is drawn once the
    // continuous one is gone.
    EXPECT_EQ(SceneView::renderAll(0.5), 0u);
    EXPECT_TRUE(onDemand->render(2));
}

TEST_F(Scene3DKitTest, VideoNodesSetThePlayersRateAndTheirPausedFlag) {
    auto player = std::make_shared<AVPlayer>();
    // Starts out paused before any call, although nobody has touched the player's rate.
    SpriteVideoNode video(player);
    EXPECT_TRUE(video.isPaused());
    video.play();
    EXPECT_EQ(player->rate(), 1.0f);
    EXPECT_FALSE(video.isPaused());
    video.pause();
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_TRUE(video.isPaused());
    SpriteVideoNode({}).play();  // no player: nothing to start
}

// The clock positions matter: with an interval of 0.1, readings fall due at 0.1 and 0.2, and the
// test looks at 0.05, 0.15 and 0.25, midway between them, so rounding cannot shift a result.
TEST_F(Scene3DKitTest, MotionManagerTakesOneScriptedReadingPerInterval) {
    auto manager = std::make_shared<MotionManager>();
    manager->setDeviceMotionUpdateInterval(0.1);
    MotionScript::shared()->queueReadings({{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}});
    // Before the first reading there is no sample at all, so callers must expect null even while
    // updates are running.
    EXPECT_EQ(manager->deviceMotion(), nullptr);
    manager->startDeviceMotionUpdatesUsingReferenceFrame(AttitudeReferenceFrameXArbitraryZVertical);
    EXPECT_TRUE(manager->isDeviceMotionActive());
    advance(0.05);
    EXPECT_EQ(manager->deviceMotion(), nullptr);
    advance(0.1);
    ASSERT_TRUE(manager->deviceMotion());
    EXPECT_EQ(manager->deviceMotion()->attitude(), (Attitude{0.1, 0.2, 0.3}));
    advance(0.1);
    EXPECT_EQ(manager->deviceMotion()->attitude(), (Attitude{0.4, 0.5, 0.6}));
    // Out of readings: the last sample stays.
    advance(0.5);
    EXPECT_EQ(manager->deviceMotion()->attitude(), (Attitude{0.4, 0.5, 0.6}));

    manager->stopDeviceMotionUpdates();
    EXPECT_FALSE(manager->isDeviceMotionActive());
    MotionScript::shared()->queueReadings({{1, 1, 1}});
    advance(1);
    // The reading queued after the stop must still be there, which shows that no timer went on
    // taking samples.
    EXPECT_EQ(MotionScript::shared()->pending(), 1u);
    auto calls = KitRecorder::shared()->calls("Motion");
    // Only the start and the stop are recorded for this kit; setting the interval and reading
    // samples leave no entry.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "startDeviceMotionUpdatesUsingReferenceFrame");
    EXPECT_EQ(calls[1].operation, "stopDeviceMotionUpdates");

    // A manager that goes away while running takes no more readings.
    auto running = std::make_shared<MotionManager>();
    running->startDeviceMotionUpdatesUsingReferenceFrame(AttitudeReferenceFrameXArbitraryZVertical);
    // Destroyed without a stop. The reading left over from above would be taken if its timer
    // survived, so pending must still be 1 afterwards.
    running.reset();
    advance(1);
    EXPECT_EQ(MotionScript::shared()->pending(), 1u);
}

}  // namespace scene3d_kit_tests
}  // namespace ztr::test
