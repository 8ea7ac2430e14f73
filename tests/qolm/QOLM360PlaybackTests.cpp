/*
 * Drives 360-degree playback of a resource provider from set-up through steering, pausing and
 * rotation to clean-up, and checks the scene graph, the angles and the player it leaves behind.
 * The fixture builds a provider around a delegate that supplies the player and a host that
 * supplies the view and the interface orientation; play360 then assembles the scene from them.
 * Steering takes two stages: views render on a separate thread, which queues an update, and the
 * camera nodes change when settle runs the main queue, so node angles are read after it.
 * Time-driven parts, the motion samples and the panorama timer, move when a test calls advance.
 * Scene state is read through a reference into the provider and must not be touched once the
 * provider is released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "QOLM360Scene.h"
#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMResourceProvider.h"
#include "QOLMResourceProviderDelegateFor360.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/Scene3DKit.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace qolm360_tests {

// Node angles are mostly compared exactly, so the width of the arithmetic matters: kPiF serves
// values formed in float, kPi those formed in double and narrowed at the end, such as
// static_cast<float>(kPi + 0.25).
constexpr float kPiF = static_cast<float>(std::numbers::pi);
constexpr double kPi = std::numbers::pi;

// The app's side of 360 playback: a host view in a visible window and the orientation it reports.
class Host360 : public QOLMResourceProviderDelegateFor360 {
public:
    // The members are declared further down but have default initialisers, which run before this
    // body, so the window and both views already exist here.
    Host360() {
        window->makeKeyAndVisible();
        window->addSubview(host);
        host->addSubview(controls);
    }
    std::shared_ptr<UIView> viewFor360VideoSceneForResourceProviderWithResourceProvider(const Provider&) override {
        // A null view stands for a host that has nowhere to show the scene; set-up then reports
        // code -9998.
        return givesView ? host : nullptr;
    }
    UIInterfaceOrientation currentUIInterfaceOrientationFor360RenderingForResourceProviderWithResourceProvider(
        const Provider&) override {
        return orientation;
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>();
    std::shared_ptr<UIView> host = std::make_shared<UIView>(CGRectMake(0, 0, 800, 400));
    // What the host already shows: the scene goes behind it.
    std::shared_ptr<UIView> controls = std::make_shared<UIView>(CGRectMake(0, 0, 800, 40));
    // Landscape right gives the camera nodes a z angle of pi and adds half a turn to the device's
    // roll, so tests that leave this default expect both.
    UIInterfaceOrientation orientation = UIInterfaceOrientation::LandscapeRight;
    bool givesView = true;
};

// Keeps the errors themselves, to look at their domain and userInfo.
class ErrorKeepingDelegate : public RecordingProviderDelegate {
public:
    // The error is stored first and then passed to the base class, so the base's own recording
    // goes on as before.
    void playbackFailedWithError(const Provider& p, const ErrorPtr& error) override {
        errors.push_back(error);
        RecordingProviderDelegate::playbackFailedWithError(p, error);
    }
    std::vector<ErrorPtr> errors;
};

// Gives every test a fresh player, delegate and host. The provider is not a member: each test
// makes its own with provider360 and can release it in the middle to check what outlives it.
class QOLM360PlaybackTest : public QOLMPlaybackTest {
protected:
    std::shared_ptr<QOLMResourceProvider> provider360(std::function<void(QOLMResourceConfiguration&)> fill = {}) {
        auto configuration = std::make_shared<QOLMResourceConfiguration>();
        configuration->setIs360(true);
        // The configuration must be filled before create, because the stereo and device motion
        // flags are taken over at construction and later changes to them have no effect.
        if (fill) fill(*configuration);
        auto provider = QOLMResourceProvider::create(configuration);
        provider->setDelegate(delegate);
        provider->setDelegateFor360(host360);
        return provider;
    }
    // One display tick from a render thread of its own, then the main queue's share of it.
    std::size_t renderFrame() {
        std::size_t rendered = 0;
        // The count is written on the render thread and read after join, which orders the two
        // accesses. Joining before settle also makes sure that the frame's updates are already
        // queued when the main queue runs.
        std::thread renderThread([&] { rendered = SceneView::renderAll(0.5); });
        renderThread.join();
        settle();
        return rendered;
    }
    static std::shared_ptr<SceneView> leftView(const QOLMResourceProvider& p) {
        // The scene refers to its views weakly. The pointer returned here keeps the view alive for
        // as long as the caller holds it, which matters to a test that checks whether the view is
        // gone.
        return p.scene360().leftSceneView.lock();
    }
    static std::shared_ptr<SceneView> rightView(const QOLMResourceProvider& p) {
        return p.scene360().rightSceneView.lock();
    }
    // The polar angle in degrees of the vertical steering angle.
    static double polarDegrees(const QOLMResourceProvider& p) {
        // currentAngleY starts as minus lat360 in radians, so lat360 90 gives -pi/2 and reads 90
        // degrees here, while lat360 60 gives -pi/3 and reads 120.
        return (kPiF + *p.scene360().currentAngleY) * 57.29577951308232;
    }

    // The provider gets its player from this delegate, so a delegate whose player is null makes
    // set-up fail.
    std::shared_ptr<ErrorKeepingDelegate> delegate = [] {
        auto d = std::make_shared<ErrorKeepingDelegate>();
        d->player = std::make_shared<QOLMPlayer>();
        return d;
    }();
    std::shared_ptr<Host360> host360 = std::make_shared<Host360>();
};

// --- Set-up ---

TEST_F(QOLM360PlaybackTest, MonoSceneBuildsTheCameraRigAndTheVideoSphereBehindTheHostsViews) {
    auto provider = provider360();
    provider->play360();
    const QOLM360Scene& s = provider->scene360();
    auto left = leftView(*provider), right = rightView(*provider);
    ASSERT_TRUE(left && right);

    // Both views behind what the host shows, the right one behind the left.
    EXPECT_EQ(host360->host->subviews(), (std::vector<std::shared_ptr<UIView>>{right, left, host360->controls}));
    // A mono scene still builds both views. The left one is hidden and its width constraint is 0,
    // which leaves the full 800 points to the right one.
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());
    EXPECT_EQ(left->frame(), CGRectZero);
    EXPECT_EQ(right->frame(), CGRectMake(0, 0, 800, 400));
    EXPECT_FALSE(left->translatesAutoresizingMaskIntoConstraints());
    // The order matters below: the horizontal row comes first, then the vertical constraints of
    // the left and the right view, and last the left view's width, which was not made from a
    // format string and so has an empty one.
    std::vector<std::string> formats;
    for (const auto& c : host360->host->constraints()) formats.push_back(c->visualFormat());
    EXPECT_EQ(formats, (std::vector<std::string>{"H:|-0-[subview1]-0-[subview2]-0-|", "V:|-0-[subview]-0-|",
                                                 "V:|-0-[subview]-0-|", ""}));
    auto width = host360->host->constraints().back();
    EXPECT_EQ(width->firstItem(), left);
    EXPECT_EQ(width->firstAttribute(), NSLayoutAttribute::Width);
    // With no second item the width is a plain constant, so changing that constant is enough to
    // move the split between the two eyes.
    EXPECT_EQ(width->secondItem(), nullptr);
    EXPECT_EQ(width->multiplier(), 1);
    EXPECT_EQ(width->constant(), 0);
    EXPECT_EQ(host360->host->constraints()[1]->views().at("subview"), left);
    EXPECT_EQ(host360->host->constraints()[2]->views().at("subview"), right);

    std::shared_ptr<SceneRendererDelegate> asRenderer = provider;
    EXPECT_EQ(left->delegate(), asRenderer);
    EXPECT_EQ(right->delegate(), asRenderer);
    EXPECT_TRUE(left->rendersContinuously() && right->rendersContinuously());

    // One scene: root > yaw > pitch > roll > cameras > (left eye, right eye), both views on it.
    ASSERT_EQ(s.scenes.size(), 1u);
    EXPECT_EQ(left->scene(), s.scenes[0]);
    EXPECT_EQ(right->scene(), s.scenes[0]);
    EXPECT_EQ(s.scenes[0]->rootNode()->childNodes().front(), s.camerasYawNode[0]);
    EXPECT_EQ(s.camerasPitchNode[0]->parentNode(), s.camerasYawNode[0]);
    EXPECT_EQ(s.camerasRollNode[0]->parentNode(), s.camerasPitchNode[0]);
    EXPECT_EQ(s.camerasNode[0]->parentNode(), s.camerasRollNode[0]);
    auto eyes = s.camerasNode[0]->childNodes();
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(left->pointOfView(), eyes[0]);
    EXPECT_EQ(right->pointOfView(), eyes[1]);
    // In mono the eyes sit one unit apart on a shared camera node; in stereo both sit at the
    // centre of their own scene.
    EXPECT_EQ(eyes[0]->position(), (SceneVector3{-0.5f, 0, 0}));
    EXPECT_EQ(eyes[1]->position(), (SceneVector3{0.5f, 0, 0}));
    for (const auto& eye : eyes) {
        // The far plane has to lie beyond the sphere or the picture would be clipped: from an eye
        // 0.5 off centre, the farthest point of a sphere of radius 30 is 30.5 away, well within
        // 50.
        EXPECT_EQ(eye->camera()->zFar(), 50);
        EXPECT_EQ(eye->camera()->xFov(), 0);  // the kit's default projection
        EXPECT_EQ(eye->camera()->yFov(), 0);
    }
    // These are the angles for landscape right, the host's default orientation.
    EXPECT_EQ(s.camerasNode[0]->eulerAngles(), (SceneVector3{-kPiF / 2, 0, kPiF}));
    EXPECT_EQ(s.camerasNode[0]->position(), (SceneVector3{}));

    // The sphere, seen from inside, textured with the 3840-point sprite scene of the video.
    ASSERT_EQ(s.videosNode.size(), 1u);
    auto sphereNode = s.videosNode[0];
    EXPECT_EQ(sphereNode->parentNode(), s.scenes[0]->rootNode());
    auto sphere = std::dynamic_pointer_cast<SceneSphere>(sphereNode->geometry());
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->radius(), 30);
    auto material = sphere->firstMaterial();
    // The cameras stand inside the sphere and look at the back of its faces, which a single-sided
    // material would not draw.
    EXPECT_TRUE(material->isDoubleSided());
    auto sprites = std::dynamic_pointer_cast<SpriteScene>(material->diffuse().contents);
    ASSERT_TRUE(sprites);
    EXPECT_EQ(sprites->size(), (CGSize{3840, 3840}));
    EXPECT_EQ(sprites->scaleMode(), SpriteSceneScaleMode::AspectFit);
    EXPECT_TRUE(sprites->shouldRasterize());
    ASSERT_EQ(s.videosSpriteKitNode.size(), 1u);
    auto video = s.videosSpriteKitNode[0];
    EXPECT_EQ(sprites->children(), (std::vector<std::shared_ptr<SpriteNode>>{video}));
    // A sprite is placed by its centre, so half of 3840 in both directions makes the video cover
    // the scene exactly.
    EXPECT_EQ(video->position(), (CGPoint{1920, 1920}));
    EXPECT_EQ(video->size(), (CGSize{3840, 3840}));
    EXPECT_EQ(video->player(), delegate->player);

    // Texture coordinates read mirrored both ways; the sphere turned a quarter about -y.
    SceneVector3 uv = material->diffuse().contentsTransform.transformPoint({0.25f, 0.1f, 0});
    // The transform maps u to 1 - u and v to 1 - v: 0.25 becomes 0.75 and 0.1 becomes 0.9.
    EXPECT_NEAR(uv.x, 0.75, 1e-6);
    EXPECT_NEAR(uv.y, 0.9, 1e-6);
    EXPECT_EQ(sphereNode->pivot(), SceneMatrix4::rotation(kPiF / 2, 0, -1, 0));
    // A quarter turn about -y carries the x axis onto the z axis, which pins down the direction of
    // the turn as well as its size.
    SceneVector3 turned = sphereNode->pivot().transformPoint({1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.z, 1, 1e-6);

    // The video nodes start the player; the player's own play (a user request) is never sent.
    EXPECT_FALSE(video->isPaused());
    EXPECT_EQ(delegate->player->rate(), 1.0f);
    EXPECT_TRUE(delegate->calls.empty());

    // Touch steering from lat360 90 and long360 0.
    ASSERT_TRUE(s.panRecognizer);
    EXPECT_EQ(host360->host->gestureRecognizers().back(), s.panRecognizer);
    EXPECT_EQ(s.panRecognizer->actionNames(), (std::vector<std::string>{"handlePanWithGestureRecognizer:"}));
    std::shared_ptr<UIGestureRecognizerDelegate> asGestureDelegate = provider;
    EXPECT_EQ(s.panRecognizer->delegate(), asGestureDelegate);
    EXPECT_EQ(*s.currentAngleX, 0.0f);
    EXPECT_EQ(*s.currentAngleY, -kPiF / 2);
    EXPECT_NEAR(polarDegrees(*provider), 90, 1e-5);
    EXPECT_EQ(*s.oldX, 0.0f);
    // Touch steering must leave the motion hardware alone; the two ways of steering exclude each
    // other.
    EXPECT_TRUE(KitRecorder::shared()->calls("Motion").empty());
}

TEST_F(QOLM360PlaybackTest, StereoGivesEachEyeItsSceneAndItsHalfOfThePicture) {
    auto provider = provider360([](QOLMResourceConfiguration& c) { c.setStereoscopic3DEnabledFor360(true); });
    provider->play360();
    const QOLM360Scene& s = provider->scene360();
    auto left = leftView(*provider), right = rightView(*provider);
    ASSERT_EQ(s.scenes.size(), 2u);
    ASSERT_EQ(s.camerasNode.size(), 2u);
    EXPECT_EQ(left->scene(), s.scenes[0]);
    EXPECT_EQ(right->scene(), s.scenes[1]);
    EXPECT_EQ(left->pointOfView()->parentNode(), s.camerasNode[0]);
    EXPECT_EQ(right->pointOfView()->parentNode(), s.camerasNode[1]);
    for (std::size_t i = 0; i < 2; ++i) {
        // The order of the root's children is part of the check: the camera rig is added before
        // the sphere.
        EXPECT_EQ(s.scenes[i]->rootNode()->childNodes(),
                  (std::vector<std::shared_ptr<SceneNode>>{s.camerasYawNode[i], s.videosNode[i]}));
        EXPECT_EQ(s.camerasNode[i]->eulerAngles(), (SceneVector3{-kPiF / 2, 0, kPiF}));
    }
    for (const auto& view : {left, right}) {
        EXPECT_EQ(view->pointOfView()->position(), (SceneVector3{}));
        EXPECT_EQ(view->pointOfView()->camera()->xFov(), 80);
        EXPECT_EQ(view->pointOfView()->camera()->yFov(), 80);
        EXPECT_EQ(view->pointOfView()->camera()->zFar(), 50);
    }

    // Sprite scene j textures sphere j; two video nodes on the one player.
    ASSERT_EQ(s.videosSpriteKitNode.size(), 2u);
    auto spritesOf = [&](std::size_t j) {
        return std::dynamic_pointer_cast<SpriteScene>(s.videosNode[j]->geometry()->firstMaterial()->diffuse().contents);
    };
    // Pairs a sprite scene with the video node inside its crop node. The indices are crossed:
    // scene 0 holds video node 1 and scene 1 holds video node 0.
    struct Eye {
        std::size_t scene;
        std::size_t video;
        CGRect mask;
        CGPoint position;
    };
    // The left eye's scene shows the upper half, the right eye's the lower half.
    for (const Eye& eye : {Eye{0, 1, CGRectMake(0, 1920, 3840, 1920), {0, -3840}},
                           Eye{1, 0, CGRectMake(0, 0, 3840, 1920), {0, 0}}}) {
        SCOPED_TRACE(eye.scene);
        auto sprites = spritesOf(eye.scene);
        ASSERT_TRUE(sprites);
        EXPECT_EQ(sprites->size(), (CGSize{3840, 3840}));
        ASSERT_EQ(sprites->children().size(), 1u);
        auto crop = std::dynamic_pointer_cast<SpriteCropNode>(sprites->children()[0]);
        ASSERT_TRUE(crop);
        auto mask = std::dynamic_pointer_cast<SpriteShapeNode>(crop->maskNode());
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->rect(), eye.mask);
        EXPECT_TRUE(mask->fillColor()->isEqual(*UIColor::blackColor()));
        // Doubling the height stretches half a picture over the whole scene. For scene 0 the mask
        // spans y 1920 to 3840, which scales to 3840 to 7680, and the position of -3840 brings it
        // back to 0 to 3840. For scene 1 the mask spans 0 to 1920, scales to 0 to 3840 and needs
        // no shift.
        EXPECT_EQ(crop->yScale(), 2);
        EXPECT_EQ(crop->xScale(), 1);
        EXPECT_EQ(crop->position(), eye.position);
        EXPECT_EQ(crop->children(), (std::vector<std::shared_ptr<SpriteNode>>{s.videosSpriteKitNode[eye.video]}));
        EXPECT_EQ(s.videosSpriteKitNode[eye.video]->player(), delegate->player);
        EXPECT_FALSE(s.videosSpriteKitNode[eye.video]->isPaused());
    }
}

TEST_F(QOLM360PlaybackTest, TheTwoFlagsAreThoseOfTheConfigurationAtConstruction) {
    auto provider = provider360([](QOLMResourceConfiguration& c) {
        c.setStereoscopic3DEnabledFor360(true);
        c.setDeviceMotionEnabledFor360(true);
    });
    EXPECT_TRUE(provider->scene360().activateStereoscopicVideo);
    EXPECT_TRUE(provider->scene360().deviceMotionEnabled);
    // Turned off after construction but before play360; the two scenes below show that set-up goes
    // by the flag it took over earlier.
    provider->resourceConfiguration()->setStereoscopic3DEnabledFor360(false);
    provider->play360();
    EXPECT_EQ(provider->scene360().scenes.size(), 2u);
    // Device motion is on, so no pan recognizer is made.
    EXPECT_FALSE(provider->scene360().panRecognizer);
}

TEST_F(QOLM360PlaybackTest, CardboardSplitsTheHostInTwoEyeViewsAndSwitchesBack) {
    auto provider = provider360();
    provider->setCardboardViewEnabledFor360(true);  // before set-up: only remembered
    EXPECT_TRUE(provider->cardboardViewEnabledFor360());
    provider->play360();
    auto left = leftView(*provider), right = rightView(*provider);
    EXPECT_EQ(left->frame(), CGRectMake(0, 0, 400, 400));
    EXPECT_EQ(right->frame(), CGRectMake(400, 0, 400, 400));
    EXPECT_FALSE(left->isHidden());
    // Fetched once and kept, so the loop below also shows that switching changes the constant of
    // this same constraint.
    auto width = host360->host->constraints().back();
    EXPECT_EQ(width->constant(), 400);

    struct Step {
        bool on;
        double constant;
    };
    // Cardboard is already on at this point, so the steps begin with off to make every one of them
    // a real change. Half the host's width of 800 gives the constant of 400.
    for (const Step& step : {Step{false, 0}, Step{true, 400}, Step{false, 0}}) {
        provider->setCardboardViewEnabledFor360(step.on);
        EXPECT_EQ(provider->cardboardViewEnabledFor360(), step.on);
        EXPECT_EQ(width->constant(), step.constant);
        EXPECT_EQ(left->isHidden(), !step.on);
        EXPECT_FALSE(right->isHidden());
    }
}

TEST_F(QOLM360PlaybackTest, SetUpFailuresReportTheirCodeAndBuildNothing) {
    struct Case {
        const char* name;
        // Runs after the provider is created and before play360, so it can break either the
        // provider or the fixture's delegate and host.
        std::function<void(QOLMResourceProvider&)> arrange;
        long long code;
    };
    const Case cases[] = {
        {"a delegate without the player", [this](QOLMResourceProvider&) { delegate->player = nullptr; }, -9999},
        {"no 360 delegate", [](QOLMResourceProvider& p) { p.setDelegateFor360({}); }, -9998},
        {"a 360 delegate without a view", [this](QOLMResourceProvider&) { host360->givesView = false; }, -9998},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Delegate and host are replaced for every case, so neither an earlier error nor an
        // earlier change such as givesView = false carries over.
        delegate = std::make_shared<ErrorKeepingDelegate>();
        // Held separately because the first case clears delegate->player, and the rate of this
        // player is still checked at the end.
        auto player = std::make_shared<QOLMPlayer>();
        delegate->player = player;
        host360 = std::make_shared<Host360>();
        auto provider = provider360();
        c.arrange(*provider);
        provider->play360();
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(delegate->errors[0]->domain(), kQOLMErrorDomain);
        EXPECT_EQ(delegate->errors[0]->code(), c.code);
        EXPECT_EQ(delegate->errors[0]->userInfo().count(), 0u);
        // The one subview left is the host's own controls, so a failed set-up adds no scene view.
        EXPECT_EQ(host360->host->subviews().size(), 1u);
        EXPECT_TRUE(provider->scene360().scenes.empty());
        EXPECT_TRUE(provider->scene360().videosSpriteKitNode.empty());
        EXPECT_EQ(player->rate(), 0.0f);
    }

    // Without any delegate nobody hears of it, and nothing is built either.
    auto orphan = provider360();
    orphan->setDelegate({});
    orphan->play360();
    EXPECT_TRUE(orphan->scene360().scenes.empty());
}

// --- Steering ---

TEST_F(QOLM360PlaybackTest, TouchModeSteersTheRigOnTheMainQueueAfterEachFrame) {
    auto provider = provider360([](QOLMResourceConfiguration& c) {
        c.setLat360(60);
        c.setLong360(45);
    });
    provider->play360();
    const QOLM360Scene& s = provider->scene360();
    // Degrees become radians and the latitude changes sign: 45 gives about 0.785 and 60 gives
    // about -1.047.
    EXPECT_EQ(*s.currentAngleX, static_cast<float>(45 * 0.017453292519943295));
    EXPECT_EQ(*s.currentAngleY, static_cast<float>(-60 * 0.017453292519943295));

    // The render thread only hands the update over.
    std::thread renderThread([] { EXPECT_EQ(SceneView::renderAll(1.0), 2u); });
    renderThread.join();
    // Still at zero although both views have rendered: nodes are not changed on the render thread
    // but in the update that settle runs.
    EXPECT_EQ(s.camerasYawNode[0]->eulerAngles(), (SceneVector3{}));
    settle();
    EXPECT_EQ(s.camerasRollNode[0]->eulerAngles(),
              (SceneVector3{static_cast<float>(kPi - *s.currentAngleY), 0, 0}));
    EXPECT_EQ(s.camerasPitchNode[0]->eulerAngles(), (SceneVector3{0, 0, kPiF}));
    EXPECT_EQ(s.camerasYawNode[0]->eulerAngles(), (SceneVector3{0, *s.currentAngleX, 0}));
    // The camera nodes keep the orientation's angles.
    EXPECT_EQ(s.camerasNode[0]->eulerAngles(), (SceneVector3{-kPiF / 2, 0, kPiF}));
}

// The steering change is (translation / damping - last applied translation - 2) * 0.01. The 2 is
// subtracted from negative steps too, so 12 gives (12 - 2) * 0.01 = 0.1 while -12 gives (-12 - 2)
// * 0.01 = -0.14. A step smaller than 2 is skipped, and the last applied translation then stays as
// it was.
TEST_F(QOLM360PlaybackTest, PanStepsAreDampedAndLoseTheThresholdWhateverTheirSign) {
    struct Case {
        const char* name;
        std::uint64_t damping;
        UIInterfaceOrientation orientation;
        // Translations count from the start of the gesture, not from the previous point. In {0, 2,
        // 12} the 2 is applied with no effect but remembered, so 12 gives (12 - 2 - 2) * 0.01 =
        // 0.08; in {0, 1, 12} the 1 is not remembered and 12 gives 0.1.
        std::vector<CGPoint> translations;  // the first begins the gesture
        float dx, dy;                       // steering change
    };
    // In the damping case 48 / 4 = 12 steers by 0.1, so the division comes before the threshold is
    // taken off. The landscape left case shows the same for the sign: 12 becomes -12 first and
    // steers by -0.14, not by -0.1.
    const auto landscapeRight = UIInterfaceOrientation::LandscapeRight;
    const Case cases[] = {
        {"1.9 is below the threshold", 1, landscapeRight, {{0, 0}, {1.9, 1.9}}, 0, 0},
        {"2 steers by 0", 1, landscapeRight, {{0, 0}, {2, 0}}, 0, 0},
        {"12 steers by 0.1", 1, landscapeRight, {{0, 0}, {12, 0}}, 0.1f, 0},
        {"-12 steers by -0.14", 1, landscapeRight, {{0, 0}, {-12, 0}}, -0.14f, 0},
        {"steps go from the last applied one", 1, landscapeRight, {{0, 0}, {2, 0}, {12, 0}}, 0.08f, 0},
        {"a step below the threshold is not remembered", 1, landscapeRight, {{0, 0}, {1, 0}, {12, 0}}, 0.1f, 0},
        {"damping divides", 4, landscapeRight, {{0, 0}, {48, 48}}, 0.1f, 0.1f},
        {"damping 0 acts as 1", 0, landscapeRight, {{0, 0}, {12, 12}}, 0.1f, 0.1f},
        {"landscape left turns vertical panning round", 1, UIInterfaceOrientation::LandscapeLeft,
         {{0, 0}, {0, 12}}, 0, -0.14f},
        {"portrait does not", 1, UIInterfaceOrientation::Portrait, {{0, 0}, {0, 12}}, 0, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host360 = std::make_shared<Host360>();
        host360->orientation = c.orientation;
        auto provider = provider360([&](QOLMResourceConfiguration& config) { config.setPanDampingFactor(c.damping); });
        provider->play360();
        const QOLM360Scene& s = provider->scene360();
        // The starting angles come from the configuration's latitude and longitude, so the cases
        // compare differences.
        float x0 = *s.currentAngleX, y0 = *s.currentAngleY;
        ASSERT_TRUE(s.panRecognizer->simulatePan(c.translations));
        EXPECT_NEAR(*s.currentAngleX - x0, c.dx, 1e-6);
        EXPECT_NEAR(*s.currentAngleY - y0, c.dy, 1e-6);
        // The end of the gesture forgets the translation.
        EXPECT_EQ(*s.oldX, 0.0f);
        EXPECT_EQ(*s.oldY, 0.0f);
    }
}

TEST_F(QOLM360PlaybackTest, PolarClippingRefusesVerticalMovesThatWouldLeaveTheBand) {
    struct Case {
        const char* name;
        std::uint64_t clipping;
        double step;  // the damped translation added each time
        int steps;
        // A step is 0.3 radians or 17.1887 degrees. With a clipping of 30, three steps up reach
        // 141.57 and the fourth would reach 158.75, so it is refused; three steps down reach 38.43
        // and the fourth would reach 21.25.
        double lastAccepted;  // degrees
    };
    // From 90 degrees, +30 steers 17.19 degrees and -28 steers -17.19 degrees a step.
    const Case cases[] = {
        {"upwards stops below 150", 30, 32, 6, 141.5662},
        {"downwards stops above 30", 30, -28, 6, 38.4338},
        {"no clipping", 0, 32, 6, 193.1324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = provider360([&](QOLMResourceConfiguration& config) {
            config.setPolarClippingDegreeFor360(c.clipping);
        });
        provider->play360();
        std::vector<CGPoint> pan{{0, 0}};
        // Translations add up over a gesture, so point i lies at i times the step: 32, 64, 96 and
        // so on.
        for (int i = 1; i <= c.steps; ++i) pan.push_back({0, c.step * i});
        ASSERT_TRUE(provider->scene360().panRecognizer->simulatePan(pan));
        EXPECT_NEAR(polarDegrees(*provider), c.lastAccepted, 1e-3);
        // A clipping of 0 switches the limit off. All six steps then count, and the angle passes
        // 180 to end at 193.13.
        if (c.clipping) {
            EXPECT_GE(polarDegrees(*provider), 30);
            EXPECT_LE(polarDegrees(*provider), 179.99998 - 30);
        }
    }

    // A single move beyond the band is refused whole, not clamped; the horizontal part still applies.
    auto provider = provider360([](QOLMResourceConfiguration& c) { c.setPolarClippingDegreeFor360(30); });
    provider->play360();
    // Vertically, (107 - 2) * 0.01 = 1.05 radians or 60.16 degrees, which would lead from 90 to
    // 150.16, just outside the band. Clamping would have left the angle near 150 instead of 90.
    ASSERT_TRUE(provider->scene360().panRecognizer->simulatePan({{0, 0}, {12, 107}}));
    EXPECT_NEAR(polarDegrees(*provider), 90, 1e-5);
    EXPECT_FLOAT_EQ(*provider->scene360().currentAngleX, 0.1f);
}

TEST_F(QOLM360PlaybackTest, DeviceMotionSteersAt60HzWithTheOrientationsOffset) {
    auto provider = provider360([](QOLMResourceConfiguration& c) { c.setDeviceMotionEnabledFor360(true); });
    provider->play360();
    const QOLM360Scene& s = provider->scene360();
    // The recorded arguments are the reference frame and then the sampling interval in seconds.
    auto starts = KitRecorder::shared()->calls("Motion", "startDeviceMotionUpdatesUsingReferenceFrame");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments[0], Value(static_cast<long long>(AttitudeReferenceFrameXArbitraryZVertical)));
    EXPECT_DOUBLE_EQ(starts[0].arguments[1].doubleValue(), 1.0 / 60);
    EXPECT_FALSE(s.panRecognizer);
    EXPECT_EQ(host360->host->gestureRecognizers().size(), 0u);
    // With device motion the steering angles start at zero instead of at the configured latitude
    // and longitude, since here they are added to what the device reports.
    EXPECT_EQ(*s.currentAngleX, 0.0f);
    EXPECT_EQ(*s.currentAngleY, 0.0f);

    // No sample yet: the rig stays.
    MotionScript::shared()->queueReadings({{0.25, 0.7, 0.5}, {-0.1, 0.2, 1.0}});
    // No time has been advanced since the readings were queued, so this frame finds no sample.
    renderFrame();
    EXPECT_EQ(s.camerasRollNode[0]->eulerAngles(), (SceneVector3{}));

    // One sample per 1/60 s; landscape right adds half a turn to the roll; pitch nodes stay.
    advance(1.5 / 60);
    // After one and a half intervals one reading has been taken and one is left. Stopping halfway
    // between two ticks keeps rounding from deciding whether a tick has fired.
    EXPECT_EQ(MotionScript::shared()->pending(), 1u);
    renderFrame();
    // Of the reading {0.25, 0.7, 0.5} the first value goes to the roll node and the third to the
    // yaw node; 0.7 turns up in none of the three.
    EXPECT_EQ(s.camerasRollNode[0]->eulerAngles(), (SceneVector3{static_cast<float>(kPi + 0.25), 0, 0}));
    EXPECT_EQ(s.camerasYawNode[0]->eulerAngles(), (SceneVector3{0, 0.5f, 0}));
    EXPECT_EQ(s.camerasPitchNode[0]->eulerAngles(), (SceneVector3{}));

    host360->orientation = UIInterfaceOrientation::Portrait;
    advance(1.0 / 60);
    renderFrame();
    // In portrait no half turn is added, so the roll node gets the reading's -0.1 as it is. The
    // orientation is asked for again after set-up, so a change takes effect without a new scene.
    EXPECT_EQ(s.camerasRollNode[0]->eulerAngles(), (SceneVector3{-0.1f, 0, 0}));
    EXPECT_EQ(s.camerasYawNode[0]->eulerAngles(), (SceneVector3{0, 1.0f, 0}));

    // The panorama turns the device's yaw further.
    provider->startPanorama(QOLM360PanoramaDirectionRight, 60);
    // One panorama tick fires in this time. Both queued readings are used up, so the yaw of 1.0
    // still comes from the last one.
    advance(1.5 / 60);
    renderFrame();
    EXPECT_EQ(s.camerasYawNode[0]->eulerAngles(), (SceneVector3{0, 1.0f + 0.06f, 0}));

    // When the provider goes away the device stops reporting.
    provider.reset();
    EXPECT_EQ(KitRecorder::shared()->count("Motion", "stopDeviceMotionUpdates"), 1u);
    MotionScript::shared()->queueReadings({{1, 1, 1}});
    advance(1.0);
    // The new reading is still queued after a full second, so nothing samples the device any more.
    EXPECT_EQ(MotionScript::shared()->pending(), 1u);
}

// --- Panorama ---

TEST_F(QOLM360PlaybackTest, PanoramaTurnsSixtyTimesASecondUntilStoppedOrTheProviderGoes) {
    auto provider = provider360();
    provider->play360();
    const QOLM360Scene& s = provider->scene360();

    // The speed is divided by 1000 for each tick and left is negative: 60 turns by -0.06 radians a
    // tick, or -3.6 radians a second.
    provider->startPanorama(QOLM360PanoramaDirectionLeft, 60);
    EXPECT_EQ(s.panoramaTimer->timeInterval(), 1.0 / 60);
    advance(1.5 / 60);
    EXPECT_FLOAT_EQ(*s.currentAngleX, -0.06f);
    // A second start while one runs changes nothing.
    provider->startPanorama(QOLM360PanoramaDirectionRight, 500);
    // Together with the first 1.5 intervals this makes 60.5, so exactly 60 ticks have fired. Had
    // the second start been accepted, the angle would have moved the other way by 0.5 a tick.
    advance(59.0 / 60);  // 60 ticks in all
    EXPECT_NEAR(*s.currentAngleX, -3.6f, 1e-4);
    EXPECT_EQ(s.panoramaSpeed, -60.0f);

    provider->stopPanorama();
    EXPECT_FALSE(s.panoramaActive);
    float stopped = *s.currentAngleX;
    advance(1.0);
    EXPECT_EQ(*s.currentAngleX, stopped);

    // Any direction but the first turns the other way.
    provider->startPanorama(static_cast<QOLM360PanoramaDirection>(7), 30);
    advance(1.5 / 60);
    EXPECT_EQ(*s.currentAngleX, stopped + 0.03f);

    // Clean-up leaves it running; the provider's end invalidates it.
    provider->cleanup();
    // The timer is now 2.5 intervals past its second start, so one more tick of 0.03 has been
    // added after cleanup.
    advance(1.0 / 60);
    EXPECT_EQ(*s.currentAngleX, stopped + 0.03f + 0.03f);
    // Copied out before the reset, because s refers into the provider and dangles once the
    // provider is gone.
    auto timer = s.panoramaTimer;
    std::weak_ptr<QOLMResourceProvider> gone = provider;
    provider.reset();
    // Holds because the running timer does not own the provider; a strong reference from the timer
    // would keep both alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(timer->isValid());
    advance(1.0);
}

// --- Pause, resume, rotation, clean-up ---

TEST_F(QOLM360PlaybackTest, PauseAndResumeDriveEveryVideoNodeWithoutReportingAUserRequest) {
    auto provider = provider360([](QOLMResourceConfiguration& c) { c.setStereoscopic3DEnabledFor360(true); });
    // Before set-up there are no video nodes: nothing happens.
    provider->resume();
    EXPECT_EQ(delegate->player->rate(), 0.0f);
    provider->play360();
    const QOLM360Scene& s = provider->scene360();

    // Both video nodes play through the one player, so its rate and the paused state of each node
    // have to agree.
    provider->pause();
    EXPECT_EQ(delegate->player->rate(), 0.0f);
    for (const auto& video : s.videosSpriteKitNode) EXPECT_TRUE(video->isPaused());
    provider->resume();
    EXPECT_EQ(delegate->player->rate(), 1.0f);
    for (const auto& video : s.videosSpriteKitNode) EXPECT_FALSE(video->isPaused());
    // Lets anything still waiting in the main queue run first, so that a late report would be seen
    // by the check below.
    settle();
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(QOLM360PlaybackTest, CameraAnglesFollowTheInterfaceOrientation) {
    struct Case {
        // A plain integer, so that 9, which matches none of the orientations with angles of their
        // own, can be tried as well; it gets the same zeros as 0 and 4.
        long orientation;
        double y, z;
    };
    const Case cases[] = {{0, 0, 0},           {1, -kPi / 2, 0}, {2, kPi / 2, 0},
                          {3, 0, kPi},         {4, 0, 0},        {9, 0, 0}};
    auto provider = provider360();
    provider->play360();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        host360->orientation = static_cast<UIInterfaceOrientation>(c.orientation);
        // The angle follows the host's current orientation at once, while the camera nodes take it
        // over in willAnimateRotation, narrowed to float.
        EXPECT_EQ(provider->getCamerasNodeAngle(), (std::array<double, 3>{-kPi / 2, c.y, c.z}));
        provider->willAnimateRotation();
        EXPECT_EQ(provider->scene360().camerasNode[0]->eulerAngles(),
                  (SceneVector3{-kPiF / 2, static_cast<float>(c.y), static_cast<float>(c.z)}));
    }
    // Without a host to ask, the angles are those of orientation 3.
    provider->setDelegateFor360({});
    EXPECT_EQ(provider->getCamerasNodeAngle(), (std::array<double, 3>{-kPi / 2, 0, kPi}));
}

TEST_F(QOLM360PlaybackTest, CleanUpTakesTheSceneViewsAwayAndTheyRenderNoMore) {
    auto provider = provider360();
    provider->play360();
    // Kept weak on purpose: a shared pointer here would keep the left view alive and the expiry
    // check after cleanup would fail.
    std::weak_ptr<SceneView> left = provider->scene360().leftSceneView;
    // Held strongly, so the right view can still be examined after it has left the host.
    auto right = rightView(*provider);
    EXPECT_EQ(renderFrame(), 2u);

    provider->cleanup();
    EXPECT_EQ(host360->host->subviews(), (std::vector<std::shared_ptr<UIView>>{host360->controls}));
    EXPECT_TRUE(left.expired());
    EXPECT_TRUE(right->isStopped());
    EXPECT_EQ(right->delegate(), nullptr);
    EXPECT_EQ(renderFrame(), 0u);
    // The single frame is the one from before cleanup. The view still exists here, so it is being
    // stopped that keeps it from rendering.
    EXPECT_EQ(right->renderedFrames(), 1u);

    // A provider that plays flat video has no scene to take away.
    auto flat = QOLMResourceProvider::create(std::make_shared<QOLMResourceConfiguration>());
    flat->setDelegateFor360(host360);
    flat->cleanup();
    EXPECT_EQ(host360->host->subviews().size(), 1u);
}

TEST_F(QOLM360PlaybackTest, AFrameRenderedAfterTheProviderWentChangesNothing) {
    auto provider = provider360();
    provider->play360();
    auto right = rightView(*provider);
    // The node is held by the test, so it can be read after the provider has been released.
    auto yaw = provider->scene360().camerasYawNode[0];
    // Rendered while the provider lived; the update runs after it is gone.
    std::thread renderThread([&] { right->render(2.0); });
    renderThread.join();
    // The reset has to come between rendering and settle: the update is then already queued and
    // runs when its provider no longer exists.
    provider.reset();
    settle();
    EXPECT_EQ(yaw->eulerAngles(), (SceneVector3{}));
}

// --- Through the playlist manager ---

using QOLM360PlaylistTest = QOLMPlaylistTest;

// Here the manager rather than a test delegate supplies the player and calls the provider, so this
// covers the path from loading the playlist to the scene and back to clean-up.
TEST_F(QOLM360PlaylistTest, TheManagerPlaysA360ProviderThroughItsSceneAndCleansItUp) {
    auto host360 = std::make_shared<Host360>();
    auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
    configuration->setAssetURLString(server.url("/vod.m3u8"));
    configuration->setIs360(true);
    auto provider = QOLMURLResourceProvider::create(configuration);
    provider->setDelegateFor360(host360);
    manager->loadAndPlayResourceProviders({provider});
    // Loading runs asynchronously, so the scene is looked at after the notification that playback
    // has started.
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));

    const QOLM360Scene& s = provider->scene360();
    ASSERT_EQ(s.videosSpriteKitNode.size(), 1u);
    EXPECT_EQ(s.player, manager->player());
    EXPECT_EQ(manager->player()->rate(), 1.0f);
    // The host's controls plus the two scene views.
    EXPECT_EQ(host360->host->subviews().size(), 3u);
    // Started by the scene, not by a user's play.
    EXPECT_EQ(trace->count(kQOLMUserPlay), 0u);

    // The manager's pause has to reach the video nodes as well as the player, which is why both
    // are checked.
    manager->pause();
    EXPECT_EQ(manager->player()->rate(), 0.0f);
    EXPECT_TRUE(s.videosSpriteKitNode[0]->isPaused());
    manager->resume();
    EXPECT_EQ(manager->player()->rate(), 1.0f);
    EXPECT_FALSE(s.videosSpriteKitNode[0]->isPaused());

    manager->cleanup();
    // The test still holds the provider, so its state can be read after the manager has cleaned
    // up.
    EXPECT_TRUE(provider->isCleanedUp());
    EXPECT_EQ(host360->host->subviews(), (std::vector<std::shared_ptr<UIView>>{host360->controls}));
}

}  // namespace qolm360_tests
}  // namespace ztr::test
