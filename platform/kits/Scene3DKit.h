#pragma once

// The 3-D scene kit and the 2-D sprite kit as the player framework uses them
// for 360-degree video: scenes of nodes (position, Euler angles, pivot),
// cameras, a sphere with a material whose diffuse contents is a sprite
// scene, the sprite video node that draws a player into that scene, crop
// and shape nodes, and scene views that show a scene from a camera node.
//
// Nothing is drawn: the objects keep their state as data for tests to read.
// A frame is "rendered" by render() or renderAll(), which tell each view's
// renderer delegate that animations were applied, on the calling thread
// (the render thread of the real kit), as the kit does once per frame.

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

namespace platform {

class AVPlayer;
class UIColor;

// --- Scene geometry values (single precision, as the kit keeps them) ---

struct SceneVector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const SceneVector3&) const = default;
};

// A 4x4 transform for row vectors: a point p maps to p * M, the translation
// sits in the last row (m[3][0..2]).
struct SceneMatrix4 {
    std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static SceneMatrix4 identity() { return {}; }
    // A rotation by `angle` radians about the axis (x, y, z) (normalised here).
    static SceneMatrix4 rotation(float angle, float x, float y, float z);
    SceneVector3 transformPoint(SceneVector3 point) const;
    bool operator==(const SceneMatrix4&) const = default;
};

// --- 3-D scene ---

// Field-of-view values of 0 mean the kit's default projection.
class SceneCamera : public Object {
public:
    double zNear() const { return zNear_; }
    void setZNear(double v) { zNear_ = v; }
    double zFar() const { return zFar_; }
    void setZFar(double v) { zFar_ = v; }
    double xFov() const { return xFov_; }
    void setXFov(double degrees) { xFov_ = degrees; }
    double yFov() const { return yFov_; }
    void setYFov(double degrees) { yFov_ = degrees; }
    std::string className() const override { return "SceneCamera"; }

private:
    double zNear_ = 1;
    double zFar_ = 100;
    double xFov_ = 0;
    double yFov_ = 0;
};

// One property of a material: what it shows and how texture coordinates are transformed first.
struct SceneMaterialProperty {
    std::shared_ptr<Object> contents;
    SceneMatrix4 contentsTransform;
};

class SceneMaterial : public Object {
public:
    SceneMaterialProperty& diffuse() { return diffuse_; }
    const SceneMaterialProperty& diffuse() const { return diffuse_; }
    bool isDoubleSided() const { return doubleSided_; }
    void setDoubleSided(bool on) { doubleSided_ = on; }
    std::string className() const override { return "SceneMaterial"; }

private:
    SceneMaterialProperty diffuse_;
    bool doubleSided_ = false;
};

class SceneGeometry : public Object {
public:
    // Every geometry comes with one material.
    SceneGeometry() : materials_{std::make_shared<SceneMaterial>()} {}
    const std::shared_ptr<SceneMaterial>& firstMaterial() const { return materials_.front(); }
    const std::vector<std::shared_ptr<SceneMaterial>>& materials() const { return materials_; }
    std::string className() const override { return "SceneGeometry"; }

private:
    std::vector<std::shared_ptr<SceneMaterial>> materials_;
};

class SceneSphere : public SceneGeometry {
public:
    explicit SceneSphere(double radius) : radius_(radius) {}
    double radius() const { return radius_; }
    std::string className() const override { return "SceneSphere"; }

private:
    double radius_;
};

// A node of a scene graph. A node has at most one parent: adding it to
// another node takes it out of the first.
class SceneNode : public Object {
public:
    static std::shared_ptr<SceneNode> node() { return std::make_shared<SceneNode>(); }
    static std::shared_ptr<SceneNode> nodeWithGeometry(std::shared_ptr<SceneGeometry> geometry);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    SceneVector3 position() const { return position_; }
    void setPosition(SceneVector3 p) { position_ = p; }
    SceneVector3 eulerAngles() const { return eulerAngles_; }
    void setEulerAngles(SceneVector3 angles) { eulerAngles_ = angles; }
    const SceneMatrix4& pivot() const { return pivot_; }
    void setPivot(const SceneMatrix4& pivot) { pivot_ = pivot; }
    const std::shared_ptr<SceneCamera>& camera() const { return camera_; }
    void setCamera(std::shared_ptr<SceneCamera> camera) { camera_ = std::move(camera); }
    const std::shared_ptr<SceneGeometry>& geometry() const { return geometry_; }
    void setGeometry(std::shared_ptr<SceneGeometry> geometry) { geometry_ = std::move(geometry); }

    std::shared_ptr<SceneNode> parentNode() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<SceneNode>>& childNodes() const { return children_; }
    void addChildNode(const std::shared_ptr<SceneNode>& child);
    void removeFromParentNode();

    std::string className() const override { return "SceneNode"; }

private:
    std::string name_;
    SceneVector3 position_;
    SceneVector3 eulerAngles_;
    SceneMatrix4 pivot_;
    std::shared_ptr<SceneCamera> camera_;
    std::shared_ptr<SceneGeometry> geometry_;
    std::weak_ptr<SceneNode> parent_;
    std::vector<std::shared_ptr<SceneNode>> children_;
};

class Scene : public Object {
public:
    Scene() : root_(SceneNode::node()) {}
    const std::shared_ptr<SceneNode>& rootNode() const { return root_; }
    std::string className() const override { return "Scene"; }

private:
    std::shared_ptr<SceneNode> root_;
};

class SceneView;

// Told once per rendered frame, on the render thread.
class SceneRendererDelegate {
public:
    virtual ~SceneRendererDelegate() = default;
    // renderer:didApplyAnimationsAtTime:
    virtual void didApplyAnimationsAtTime(SceneView& renderer, double time) {}
};

// A view that shows a scene from a point of view. A view renders while it
// has a scene and is not stopped; render() is the frame a display tick
// would draw. The delegate is held weakly.
class SceneView : public UIView {
public:
    explicit SceneView(CGRect frame = CGRectZero);
    ~SceneView() override;

    std::shared_ptr<Scene> scene() const;
    void setScene(std::shared_ptr<Scene> scene);
    std::shared_ptr<SceneNode> pointOfView() const;
    void setPointOfView(std::shared_ptr<SceneNode> node);
    std::shared_ptr<SceneRendererDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<SceneRendererDelegate>& delegate);
    bool rendersContinuously() const;
    void setRendersContinuously(bool on);
    // Stops rendering for good (the kit's stop:).
    void stop();
    bool isStopped() const;
    // Frames rendered so far.
    std::size_t renderedFrames() const;

    // Renders one frame at `time` (seconds of the render clock): tells the
    // delegate; false when the view is stopped or has no scene.
    bool render(double time);
    // One display tick: renders every live scene view that renders continuously; how many rendered.
    static std::size_t renderAll(double time);

    std::string className() const override { return "SceneView"; }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<SceneNode> pointOfView_;
    std::weak_ptr<SceneRendererDelegate> delegate_;
    bool rendersContinuously_ = false;
    bool stopped_ = false;
    std::size_t frames_ = 0;
};

// --- 2-D sprites ---

class SpriteNode : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    CGPoint position() const { return position_; }
    void setPosition(CGPoint p) { position_ = p; }
    CGSize size() const { return size_; }
    void setSize(CGSize s) { size_ = s; }
    double xScale() const { return xScale_; }
    void setXScale(double s) { xScale_ = s; }
    double yScale() const { return yScale_; }
    void setYScale(double s) { yScale_ = s; }

    std::shared_ptr<SpriteNode> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<SpriteNode>>& children() const { return children_; }
    // A node has at most one parent: adding it elsewhere takes it out of the first.
    void addChild(const std::shared_ptr<SpriteNode>& child);
    void removeFromParent();

    std::string className() const override { return "SpriteNode"; }

private:
    std::string name_;
    CGPoint position_;
    CGSize size_;
    double xScale_ = 1;
    double yScale_ = 1;
    std::weak_ptr<SpriteNode> parent_;
    std::vector<std::shared_ptr<SpriteNode>> children_;
};

enum class SpriteSceneScaleMode { Fill = 0, AspectFill, AspectFit, ResizeFill };

// A 2-D scene of a given size, usable as the contents of a material.
class SpriteScene : public SpriteNode {
public:
    explicit SpriteScene(CGSize size) { setSize(size); }
    SpriteSceneScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(SpriteSceneScaleMode mode) { scaleMode_ = mode; }
    bool shouldRasterize() const { return rasterize_; }
    void setShouldRasterize(bool on) { rasterize_ = on; }
    std::string className() const override { return "SpriteScene"; }

private:
    SpriteSceneScaleMode scaleMode_ = SpriteSceneScaleMode::Fill;
    bool rasterize_ = false;
};

// Draws a player's picture. play() and pause() set the player's rate
// directly, so nothing else learns of them.
class SpriteVideoNode : public SpriteNode {
public:
    explicit SpriteVideoNode(std::shared_ptr<AVPlayer> player) : player_(std::move(player)) {}
    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    void play();
    void pause();
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    std::string className() const override { return "SpriteVideoNode"; }

private:
    std::shared_ptr<AVPlayer> player_;
    bool paused_ = true;
};

// A filled rectangle.
class SpriteShapeNode : public SpriteNode {
public:
    static std::shared_ptr<SpriteShapeNode> shapeNodeWithRect(CGRect rect);
    CGRect rect() const { return rect_; }
    const std::shared_ptr<UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::shared_ptr<UIColor> colour) { fillColor_ = std::move(colour); }
    std::string className() const override { return "SpriteShapeNode"; }

private:
    CGRect rect_;
    std::shared_ptr<UIColor> fillColor_;
};

// Shows its children only where its mask node is drawn.
class SpriteCropNode : public SpriteNode {
public:
    const std::shared_ptr<SpriteNode>& maskNode() const { return mask_; }
    void setMaskNode(std::shared_ptr<SpriteNode> mask) { mask_ = std::move(mask); }
    std::string className() const override { return "SpriteCropNode"; }

private:
    std::shared_ptr<SpriteNode> mask_;
};

}  // namespace platform
