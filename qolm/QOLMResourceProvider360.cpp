// The 360-degree playback of QOLMResourceProvider: the scene, its views,
// steering by pan, device motion and panorama, cardboard layout, pause,
// resume and tear-down.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "QOLM360Scene.h"
#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMResourceProvider.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIColor.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;
using platform::SceneNode;
using platform::SceneVector3;
using platform::SceneView;
using platform::UIInterfaceOrientation;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The largest polar angle a view may reach, in degrees, less the clipping.
constexpr double kPolarLimitDegrees = 179.99998;
constexpr double kTickInterval = 1.0 / 60;
constexpr double kCameraFarClipping = 50;
constexpr double kStereoFieldOfView = 80;
constexpr double kSphereRadius = 30;
constexpr double kTexturePoints = 1280;
// A damped pan step smaller than this does not steer.
constexpr float kPanThreshold = 2;

SceneVector3 floatAngles(const std::array<double, 3>& angles) {
    return {static_cast<float>(angles[0]), static_cast<float>(angles[1]), static_cast<float>(angles[2])};
}

// The polar angle of a vertical steering angle, in degrees.
double polarDegrees(float angle) { return (static_cast<float>(kPi) + angle) * kDegreesPerRadian; }

}  // namespace

// --- Set-up ---

void QOLMResourceProvider::report360Failure(long long code) {
    reportPlaybackFailure(std::make_shared<platform::Error>(kQOLMErrorDomain, code));
}

void QOLMResourceProvider::play360() {
    QOLM360Scene& s = *scene360_;
    auto player = sharedPlayer();
    if (!player) {
        report360Failure(-9999);
        return;
    }
    s.player = player;
    auto delegate360 = delegateFor360();
    if (!delegate360) {
        report360Failure(-9998);
        return;
    }
    // Everything below is built in this view; a 360 delegate without one cannot show the video.
    auto host = delegate360->viewFor360VideoSceneForResourceProviderWithResourceProvider(self());
    if (!host) {
        report360Failure(-9998);
        return;
    }
    s.view = host;
    s.motionManager = std::make_shared<platform::MotionManager>();

    double width = host->bounds().width(), height = host->bounds().height();
    auto left = std::make_shared<SceneView>();
    auto right = std::make_shared<SceneView>();
    std::shared_ptr<NSLayoutConstraint> widthConstraint;
    if (s.activateCardboardView) {
        left->setFrame(platform::CGRectMake(0, 0, width / 2, height));
        right->setFrame(platform::CGRectMake(width / 2, 0, width / 2, height));
        widthConstraint = NSLayoutConstraint::constraintWithItem(left, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                                 nullptr, NSLayoutAttribute::NotAnAttribute, 1,
                                                                 width / 2);
    } else {
        left->setFrame(platform::CGRectZero);
        right->setFrame(host->bounds());
        widthConstraint = NSLayoutConstraint::constraintWithItem(left, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                                 nullptr, NSLayoutAttribute::NotAnAttribute, 1, 0);
        left->setHidden(true);
    }
    s.leftSceneView = left;
    s.rightSceneView = right;
    s.widthSceneConstraint = widthConstraint;

    // Behind everything the host shows; the right view takes what the left leaves.
    host->insertSubview(left, 0);
    host->insertSubview(right, 0);
    left->setTranslatesAutoresizingMaskIntoConstraints(false);
    right->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        "H:|-0-[subview1]-0-[subview2]-0-|", 0, {}, {{"subview1", left}, {"subview2", right}}));
    for (const auto& v : {left, right})
        host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-0-[subview]-0-|", 0, {},
                                                                             {{"subview", v}}));
    host->addConstraint(widthConstraint);

    auto renderer = std::static_pointer_cast<platform::SceneRendererDelegate>(self());
    left->setDelegate(renderer);
    right->setDelegate(renderer);

    // Cameras and the rig of the first scene.
    auto leftCamera = std::make_shared<platform::SceneCamera>();
    auto rightCamera = std::make_shared<platform::SceneCamera>();
    leftCamera->setZFar(kCameraFarClipping);
    rightCamera->setZFar(kCameraFarClipping);
    auto leftCameraNode = SceneNode::node();
    auto rightCameraNode = SceneNode::node();
    leftCameraNode->setCamera(leftCamera);
    rightCameraNode->setCamera(rightCamera);

    auto addRig = [&s]() {
        auto scene = std::make_shared<platform::Scene>();
        auto cameras = SceneNode::node(), roll = SceneNode::node(), pitch = SceneNode::node(), yaw = SceneNode::node();
        roll->addChildNode(cameras);
        pitch->addChildNode(roll);
        yaw->addChildNode(pitch);
        s.scenes.push_back(scene);
        s.camerasNode.push_back(cameras);
        s.camerasRollNode.push_back(roll);
        s.camerasPitchNode.push_back(pitch);
        s.camerasYawNode.push_back(yaw);
        return cameras;
    };
    auto firstCameras = addRig();
    firstCameras->addChildNode(leftCameraNode);
    firstCameras->addChildNode(rightCameraNode);
    left->setScene(s.scenes[0]);

    if (s.activateStereoscopicVideo) {
        auto secondCameras = addRig();
        secondCameras->addChildNode(rightCameraNode);
        right->setScene(s.scenes[1]);
        for (const auto& camera : {leftCamera, rightCamera}) {
            camera->setXFov(kStereoFieldOfView);
            camera->setYFov(kStereoFieldOfView);
        }
    } else {
        right->setScene(s.scenes[0]);
    }

    // Two eyes apart in one scene; each eye at the centre of its own scene.
    float eye = s.activateStereoscopicVideo ? 0.0f : 0.5f;
    leftCameraNode->setPosition({-eye, 0, 0});
    rightCameraNode->setPosition({eye, 0, 0});

    SceneVector3 cameraAngles = floatAngles(getCamerasNodeAngle());
    for (const auto& node : s.camerasNode) {
        node->setPosition({0, 0, 0});
        node->setEulerAngles(cameraAngles);
    }
    if (s.scenes.size() == s.camerasYawNode.size())
        for (std::size_t i = 0; i < s.scenes.size(); ++i) s.scenes[i]->rootNode()->addChildNode(s.camerasYawNode[i]);

    left->setPointOfView(leftCameraNode);
    right->setPointOfView(rightCameraNode);
    left->setRendersContinuously(true);
    right->setRendersContinuously(true);

    if (resourceConfiguration_ && resourceConfiguration_->deviceMotionEnabledFor360()) {
        s.motionManager->setDeviceMotionUpdateInterval(kTickInterval);
        s.motionManager->startDeviceMotionUpdatesUsingReferenceFrame(
            platform::AttitudeReferenceFrameXArbitraryZVertical);
    }

    if (s.deviceMotionEnabled) {
        s.currentAngleX = 0.0f;
        s.currentAngleY = 0.0f;
    } else {
        std::weak_ptr<QOLMResourceProvider> weakSelf = self();
        s.panRecognizer = std::make_shared<platform::UIPanGestureRecognizer>(
            [weakSelf](platform::UIGestureRecognizer& recognizer) {
                auto self = weakSelf.lock();
                auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer);
                if (self && pan) self->handlePanWithGestureRecognizer(*pan);
            },
            "handlePanWithGestureRecognizer:");
        s.panRecognizer->setDelegate(std::static_pointer_cast<platform::UIGestureRecognizerDelegate>(self()));
        host->addGestureRecognizer(s.panRecognizer);
        double longitude = resourceConfiguration_ ? static_cast<double>(resourceConfiguration_->long360()) : 0;
        double latitude = resourceConfiguration_ ? static_cast<double>(resourceConfiguration_->lat360()) : 0;
        s.currentAngleX = static_cast<float>(longitude * kRadiansPerDegree);
        s.currentAngleY = static_cast<float>(-latitude * kRadiansPerDegree);
    }
    s.oldX = 0.0f;
    s.oldY = 0.0f;
    playVideoInScene();
}

void QOLMResourceProvider::playVideoInScene() {
    QOLM360Scene& s = *scene360_;
    const double side = kTexturePoints * s.screenScale;
    const platform::CGSize size{side, side};

    auto makeEye = [&]() {
        auto video = std::make_shared<platform::SpriteVideoNode>(s.player);
        auto sprites = std::make_shared<platform::SpriteScene>(size);
        sprites->setShouldRasterize(true);
        sprites->setScaleMode(platform::SpriteSceneScaleMode::AspectFit);
        video->setPosition({side / 2, side / 2});
        video->setSize(size);
        s.videosSpriteKitNode.push_back(video);
        s.videosNode.push_back(SceneNode::nodeWithGeometry(std::make_shared<platform::SceneSphere>(kSphereRadius)));
        return sprites;
    };
    std::vector<std::shared_ptr<platform::SpriteScene>> spriteScenes{makeEye()};
    if (!s.activateStereoscopicVideo) {
        spriteScenes[0]->addChild(s.videosSpriteKitNode[0]);
    } else {
        spriteScenes.push_back(makeEye());
        // Each eye's scene shows one half of the picture, stretched to the full height.
        auto crop = [&](platform::CGRect mask, const std::shared_ptr<platform::SpriteVideoNode>& video,
                        platform::CGPoint position) {
            auto shape = platform::SpriteShapeNode::shapeNodeWithRect(mask);
            shape->setFillColor(platform::UIColor::blackColor());
            auto node = std::make_shared<platform::SpriteCropNode>();
            node->setMaskNode(shape);
            node->addChild(video);
            node->setYScale(2);
            node->setPosition(position);
            return node;
        };
        spriteScenes[1]->addChild(
            crop(platform::CGRectMake(0, 0, side, side / 2), s.videosSpriteKitNode[0], {0, 0}));
        spriteScenes[0]->addChild(
            crop(platform::CGRectMake(0, side / 2, side, side / 2), s.videosSpriteKitNode[1], {0, -side}));
    }

    if (s.videosNode.size() == spriteScenes.size() && spriteScenes.size() == s.scenes.size()) {
        // Seen from inside, and turned so that texture coordinates (u, v) read (1 - u, 1 - v).
        platform::SceneMatrix4 flip = platform::SceneMatrix4::rotation(static_cast<float>(kPi), 0, 0, 1);
        flip.m[3][0] += 1;
        flip.m[3][1] += 1;
        for (std::size_t j = 0; j < s.videosNode.size(); ++j) {
            const auto& sphere = s.videosNode[j];
            const auto& material = sphere->geometry()->firstMaterial();
            material->diffuse().contents = spriteScenes[j];
            material->setDoubleSided(true);
            sphere->setPivot(platform::SceneMatrix4::rotation(static_cast<float>(kPi / 2), 0, -1, 0));
            material->diffuse().contentsTransform = flip;
            sphere->setPosition({0, 0, 0});
            s.scenes[j]->rootNode()->addChildNode(sphere);
        }
    }
    for (const auto& video : s.videosSpriteKitNode) video->play();
}

// --- Layout and orientation ---

void QOLMResourceProvider::setCardboardViewEnabledFor360(bool enabled) {
    scene360_->activateCardboardView = enabled;
    checkAndUpdateCardboardView();
    cardboardViewEnabledFor360_ = enabled;
}

void QOLMResourceProvider::checkAndUpdateCardboardView() {
    QOLM360Scene& s = *scene360_;
    auto host = s.view.lock();
    if (!host) return;
    if (auto constraint = s.widthSceneConstraint.lock())
        constraint->setConstant(s.activateCardboardView ? host->bounds().width() / 2 : 0);
    if (auto left = s.leftSceneView.lock()) left->setHidden(!s.activateCardboardView);
}

UIInterfaceOrientation QOLMResourceProvider::orientationFor360() {
    auto delegate360 = delegateFor360();
    if (!delegate360) return UIInterfaceOrientation::LandscapeRight;
    return delegate360->currentUIInterfaceOrientationFor360RenderingForResourceProviderWithResourceProvider(self());
}

std::array<double, 3> QOLMResourceProvider::getCamerasNodeAngle() {
    switch (orientationFor360()) {
        case UIInterfaceOrientation::Portrait: return {-kPi / 2, -kPi / 2, 0};
        case UIInterfaceOrientation::PortraitUpsideDown: return {-kPi / 2, kPi / 2, 0};
        case UIInterfaceOrientation::LandscapeRight: return {-kPi / 2, 0, kPi};
        default: return {-kPi / 2, 0, 0};
    }
}

void QOLMResourceProvider::willAnimateRotation() {
    SceneVector3 angles = floatAngles(getCamerasNodeAngle());
    for (const auto& node : scene360_->camerasNode) node->setEulerAngles(angles);
}

// --- Steering ---

void QOLMResourceProvider::didApplyAnimationsAtTime(SceneView&, double) {
    // The render thread only hands over: steering happens on the main queue.
    std::weak_ptr<QOLMResourceProvider> weakSelf = self();
    platform::DispatchQueue::main()->async([weakSelf] {
        if (auto self = weakSelf.lock()) self->updateCameras360();
    });
}

void QOLMResourceProvider::updateCameras360() {
    QOLM360Scene& s = *scene360_;
    if (!s.currentAngleX || !s.currentAngleY) return;
    const float angleX = *s.currentAngleX, angleY = *s.currentAngleY;
    if (resourceConfiguration_ && resourceConfiguration_->deviceMotionEnabledFor360()) {
        auto motion = s.motionManager ? s.motionManager->deviceMotion() : nullptr;
        if (!motion) return;
        double roll = motion->attitude().roll;
        double a = orientationFor360() == UIInterfaceOrientation::LandscapeRight ? kPi + roll : roll;
        for (const auto& node : s.camerasRollNode) {
            SceneVector3 e = node->eulerAngles();
            e.x = static_cast<float>(a - angleY);
            node->setEulerAngles(e);
        }
        float yaw = static_cast<float>(motion->attitude().yaw);
        for (const auto& node : s.camerasYawNode) {
            SceneVector3 e = node->eulerAngles();
            e.y = yaw + angleX;
            node->setEulerAngles(e);
        }
        return;
    }
    for (const auto& node : s.camerasRollNode) {
        SceneVector3 e = node->eulerAngles();
        e.x = static_cast<float>(kPi - angleY);
        node->setEulerAngles(e);
    }
    for (const auto& node : s.camerasPitchNode) {
        SceneVector3 e = node->eulerAngles();
        e.z = static_cast<float>(kPi);
        node->setEulerAngles(e);
    }
    for (const auto& node : s.camerasYawNode) {
        SceneVector3 e = node->eulerAngles();
        e.y = angleX;
        node->setEulerAngles(e);
    }
}

void QOLMResourceProvider::handlePanWithGestureRecognizer(platform::UIPanGestureRecognizer& recognizer) {
    QOLM360Scene& s = *scene360_;
    if (!s.currentAngleX || !s.currentAngleY || !s.oldX || !s.oldY) return;
    platform::CGPoint translation = recognizer.translationInView(recognizer.view().get());
    if (recognizer.state() == platform::UIGestureRecognizerState::Ended) {
        s.oldX = 0.0f;
        s.oldY = 0.0f;
        return;
    }
    if (recognizer.state() != platform::UIGestureRecognizerState::Changed) return;

    double ty = translation.y;
    if (orientationFor360() == UIInterfaceOrientation::LandscapeLeft) ty = -ty;
    std::uint64_t damping = resourceConfiguration_ ? resourceConfiguration_->panDampingFactor() : 1;
    double g = damping == 0 ? 1.0 : static_cast<double>(damping);
    float hx = static_cast<float>(translation.x / g), hy = static_cast<float>(ty / g);

    // The threshold is taken off whatever the direction.
    if (std::fabs(hx - *s.oldX) >= kPanThreshold) {
        *s.currentAngleX += (hx - *s.oldX - kPanThreshold) / 100;
        s.oldX = hx;
    }
    if (std::fabs(hy - *s.oldY) >= kPanThreshold) {
        float next = *s.currentAngleY + (hy - *s.oldY - kPanThreshold) / 100;
        std::uint64_t clipping = resourceConfiguration_ ? resourceConfiguration_->polarClippingDegreeFor360() : 0;
        if (clipping != 0 && !s.deviceMotionEnabled) {
            double p = static_cast<double>(clipping), high = kPolarLimitDegrees - p;
            double current = polarDegrees(*s.currentAngleY), wanted = polarDegrees(next);
            // Refused, not clamped: the view stays where it is.
            if (current > high || wanted < p || current < p || wanted > high) return;
        }
        s.currentAngleY = next;
        s.oldY = hy;
    }
}

// --- Panorama ---

void QOLMResourceProvider::startPanorama(QOLM360PanoramaDirection direction, unsigned long panoramaSpeed) {
    QOLM360Scene& s = *scene360_;
    if (s.panoramaActive) return;
    s.panoramaActive = true;
    float speed = static_cast<float>(panoramaSpeed);
    s.panoramaSpeed = direction == QOLM360PanoramaDirectionLeft ? -speed : speed;
    std::weak_ptr<QOLMResourceProvider> weakSelf = self();
    s.panoramaTimer = platform::Timer::scheduled(kTickInterval, true, [weakSelf](platform::Timer& timer) {
        if (auto self = weakSelf.lock())
            self->panoramaUpdate();
        else
            timer.invalidate();
    });
}

void QOLMResourceProvider::panoramaUpdate() {
    QOLM360Scene& s = *scene360_;
    if (s.currentAngleX) *s.currentAngleX += s.panoramaSpeed / 1000;
}

void QOLMResourceProvider::stopPanorama() {
    QOLM360Scene& s = *scene360_;
    if (s.panoramaTimer) s.panoramaTimer->invalidate();
    s.panoramaTimer.reset();
    s.panoramaActive = false;
}

// --- Pause, resume, tear-down ---

void QOLMResourceProvider::pause360() {
    for (const auto& video : scene360_->videosSpriteKitNode) {
        video->pause();
        video->setPaused(true);
    }
}

void QOLMResourceProvider::resume360() {
    for (const auto& video : scene360_->videosSpriteKitNode) {
        video->play();
        video->setPaused(false);
    }
}

void QOLMResourceProvider::tearDown360() {
    QOLM360Scene& s = *scene360_;
    for (const auto& weakView : {s.leftSceneView, s.rightSceneView}) {
        auto view = weakView.lock();
        if (!view) continue;
        view->setDelegate(nullptr);
        view->stop();
        view->removeFromSuperview();
    }
}
