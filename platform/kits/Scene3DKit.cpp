#include "platform/kits/Scene3DKit.h"

#include <algorithm>
#include <cmath>

#include "platform/media/AVPlayer.h"
#include "platform/ui/UIColor.h"

namespace platform {

namespace {

// Views that render continuously, for the display tick; dead ones are dropped as it runs.
struct SceneViewRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<SceneView>> views;

    static SceneViewRegistry& shared() {
        static SceneViewRegistry registry;
        return registry;
    }
    void add(const std::shared_ptr<SceneView>& view) {
        std::lock_guard lock(mutex);
        for (const auto& v : views)
            if (v.lock() == view) return;
        views.push_back(view);
    }
    std::vector<std::shared_ptr<SceneView>> live() {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<SceneView>> out;
        std::erase_if(views, [&](const std::weak_ptr<SceneView>& w) {
            auto v = w.lock();
            if (!v) return true;
            out.push_back(std::move(v));
            return false;
        });
        return out;
    }
};

}  // namespace

// --- Values ---

SceneMatrix4 SceneMatrix4::rotation(float angle, float x, float y, float z) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return identity();
    x /= length;
    y /= length;
    z /= length;
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // The usual rotation R for column vectors; rows here, so M is R transposed.
    float r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                     {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                     {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    SceneMatrix4 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = r[j][i];
    return out;
}

SceneVector3 SceneMatrix4::transformPoint(SceneVector3 p) const {
    float in[4] = {p.x, p.y, p.z, 1};
    float out[4] = {0, 0, 0, 0};
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t i = 0; i < 4; ++i) out[j] += in[i] * m[i][j];
    if (out[3] != 0 && out[3] != 1) return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    return {out[0], out[1], out[2]};
}

// --- Scene graph ---

std::shared_ptr<SceneNode> SceneNode::nodeWithGeometry(std::shared_ptr<SceneGeometry> geometry) {
    auto n = node();
    n->setGeometry(std::move(geometry));
    return n;
}

void SceneNode::addChildNode(const std::shared_ptr<SceneNode>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParentNode();
    child->parent_ = std::static_pointer_cast<SceneNode>(shared_from_this());
    children_.push_back(child);
}

void SceneNode::removeFromParentNode() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    std::erase_if(parent->children_, [this](const std::shared_ptr<SceneNode>& c) { return c.get() == this; });
}

// --- Scene view ---

SceneView::SceneView(CGRect frame) : UIView(frame) {}

SceneView::~SceneView() = default;

std::shared_ptr<Scene> SceneView::scene() const {
    std::lock_guard lock(mutex_);
    return scene_;
}

void SceneView::setScene(std::shared_ptr<Scene> scene) {
    std::lock_guard lock(mutex_);
    scene_ = std::move(scene);
}

std::shared_ptr<SceneNode> SceneView::pointOfView() const {
    std::lock_guard lock(mutex_);
    return pointOfView_;
}

void SceneView::setPointOfView(std::shared_ptr<SceneNode> node) {
    std::lock_guard lock(mutex_);
    pointOfView_ = std::move(node);
}

std::shared_ptr<SceneRendererDelegate> SceneView::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void SceneView::setDelegate(const std::shared_ptr<SceneRendererDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

bool SceneView::rendersContinuously() const {
    std::lock_guard lock(mutex_);
    return rendersContinuously_;
}

void SceneView::setRendersContinuously(bool on) {
    {
        std::lock_guard lock(mutex_);
        rendersContinuously_ = on;
    }
    if (on) SceneViewRegistry::shared().add(shared<SceneView>());
}

void SceneView::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
}

bool SceneView::isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

std::size_t SceneView::renderedFrames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

bool SceneView::render(double time) {
    std::shared_ptr<SceneRendererDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || !scene_) return false;
        ++frames_;
        delegate = delegate_.lock();
    }
    if (delegate) delegate->didApplyAnimationsAtTime(*this, time);
    return true;
}

std::size_t SceneView::renderAll(double time) {
    std::size_t rendered = 0;
    for (const auto& view : SceneViewRegistry::shared().live())
        if (view->rendersContinuously() && view->render(time)) ++rendered;
    return rendered;
}

// --- Sprites ---

void SpriteNode::addChild(const std::shared_ptr<SpriteNode>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParent();
    child->parent_ = std::static_pointer_cast<SpriteNode>(shared_from_this());
    children_.push_back(child);
}

void SpriteNode::removeFromParent() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    std::erase_if(parent->children_, [this](const std::shared_ptr<SpriteNode>& c) { return c.get() == this; });
}

void SpriteVideoNode::play() {
    paused_ = false;
    if (player_) player_->setRate(player_->defaultRate());
}

void SpriteVideoNode::pause() {
    paused_ = true;
    if (player_) player_->setRate(0);
}

std::shared_ptr<SpriteShapeNode> SpriteShapeNode::shapeNodeWithRect(CGRect rect) {
    auto node = std::make_shared<SpriteShapeNode>();
    node->rect_ = rect;
    node->setSize(rect.size);
    return node;
}

}  // namespace platform
