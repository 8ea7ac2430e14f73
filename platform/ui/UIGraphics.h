#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class UIColor;
class UIImage;

// A drawing context that records what is drawn instead of rasterising it
// (the platform's CGContext): fills and strokes of rectangles and ellipses
// with the colours and line width in force at the time.
class CGContext : public Object {
public:
    enum class Kind { FillRect, FillEllipse, StrokeEllipse };
    struct Operation {
        Kind kind;
        CGRect rect;
        std::shared_ptr<UIColor> color;
        double lineWidth = 1;
    };

    explicit CGContext(CGSize size = {}, double scale = 1, bool opaque = false)
        : size_(size), scale_(scale), opaque_(opaque) {}

    void setFillColor(std::shared_ptr<UIColor> color) { fill_ = std::move(color); }
    void setStrokeColor(std::shared_ptr<UIColor> color) { stroke_ = std::move(color); }
    void setLineWidth(double width) { lineWidth_ = width; }
    void fillRect(CGRect rect);
    void fillEllipseInRect(CGRect rect);
    void strokeEllipseInRect(CGRect rect);

    const std::vector<Operation>& operations() const { return operations_; }
    CGSize size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }

    std::string className() const override { return "CGContext"; }

private:
    CGSize size_;
    double scale_;
    bool opaque_;
    std::shared_ptr<UIColor> fill_;
    std::shared_ptr<UIColor> stroke_;
    double lineWidth_ = 1;
    std::vector<Operation> operations_;
};

// The current context of the calling thread (drawRect runs inside one); nullptr outside.
std::shared_ptr<CGContext> UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(std::shared_ptr<CGContext> context);
void UIGraphicsPopContext();

// Bitmap image contexts: scale 0 means the main screen's scale.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale);
// An image of what the current image context holds; nullptr without one.
// Its recorded operations describe the drawing ("fill 0 0 1 1 <colour>").
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
// Fills a rectangle of the current context with its fill colour.
void UIRectFill(CGRect rect);

}  // namespace platform
