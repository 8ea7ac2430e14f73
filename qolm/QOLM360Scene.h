#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/Scene3DKit.h"
#include "platform/media/AVPlayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"

// What a resource provider keeps of its 360-degree scene. Nothing but the
// two flags copied from the configuration exists before play360(); the
// views belong to the host view, so only weak references are kept of them.
// Read-only outside the provider (tests look at it).
struct QOLM360Scene {
    // The layout in force: two eye views side by side.
    bool activateCardboardView = false;
    // One scene per eye, each showing one half of the picture.
    bool activateStereoscopicVideo = false;
    // Steered by the device's attitude: no pan gesture, angles start at 0.
    bool deviceMotionEnabled = false;

    std::weak_ptr<platform::UIView> view;
    std::shared_ptr<platform::AVPlayer> player;
    std::weak_ptr<platform::SceneView> leftSceneView;
    std::weak_ptr<platform::SceneView> rightSceneView;
    std::weak_ptr<platform::NSLayoutConstraint> widthSceneConstraint;
    std::vector<std::shared_ptr<platform::Scene>> scenes;
    // The video sphere of each scene.
    std::vector<std::shared_ptr<platform::SceneNode>> videosNode;
    std::vector<std::shared_ptr<platform::SpriteVideoNode>> videosSpriteKitNode;
    // The camera rig of each scene: yaw > pitch > roll > cameras.
    std::vector<std::shared_ptr<platform::SceneNode>> camerasNode;
    std::vector<std::shared_ptr<platform::SceneNode>> camerasRollNode;
    std::vector<std::shared_ptr<platform::SceneNode>> camerasPitchNode;
    std::vector<std::shared_ptr<platform::SceneNode>> camerasYawNode;
    std::shared_ptr<platform::MotionManager> motionManager;
    std::shared_ptr<platform::UIPanGestureRecognizer> panRecognizer;

    // Steering, radians; unset until play360() sets them.
    std::optional<float> currentAngleX;
    std::optional<float> currentAngleY;
    // The damped pan translation last applied.
    std::optional<float> oldX;
    std::optional<float> oldY;

    std::shared_ptr<platform::Timer> panoramaTimer;
    bool panoramaActive = false;
    float panoramaSpeed = 0;
    // Resolution factor of the video texture: a constant, not the screen's.
    double screenScale = 3.0;
};
