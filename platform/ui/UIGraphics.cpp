#include "platform/ui/UIGraphics.h"

#include <cstdio>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace platform {
namespace {

struct ContextEntry {
    std::shared_ptr<CGContext> context;
    bool image = false;
};

std::vector<ContextEntry>& contextStack() {
    thread_local std::vector<ContextEntry> stack;
    return stack;
}

std::string graphicsNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

void CGContext::fillRect(CGRect rect) { operations_.push_back({Kind::FillRect, rect, fill_, lineWidth_}); }
void CGContext::fillEllipseInRect(CGRect rect) { operations_.push_back({Kind::FillEllipse, rect, fill_, lineWidth_}); }
void CGContext::strokeEllipseInRect(CGRect rect) {
    operations_.push_back({Kind::StrokeEllipse, rect, stroke_, lineWidth_});
}

std::shared_ptr<CGContext> UIGraphicsGetCurrentContext() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

void UIGraphicsPushContext(std::shared_ptr<CGContext> context) { contextStack().push_back({std::move(context), false}); }

void UIGraphicsPopContext() {
    auto& stack = contextStack();
    if (!stack.empty() && !stack.back().image) stack.pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale) {
    if (scale <= 0) scale = UIScreen::mainScreen()->scale();
    contextStack().push_back({std::make_shared<CGContext>(size, scale, opaque), true});
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto& stack = contextStack();
    if (stack.empty() || !stack.back().image) return nullptr;
    const auto& context = *stack.back().context;
    auto image = UIImage::imageWithSize(context.size(), context.scale(), context.isOpaque() ? "opaque" : "transparent");
    for (const auto& op : context.operations()) {
        if (op.kind != CGContext::Kind::FillRect) continue;
        std::string colour = op.color ? op.color->description() : "none";
        image = image->imageByApplying("fill " + graphicsNumber(op.rect.origin.x) + " " +
                                       graphicsNumber(op.rect.origin.y) + " " + graphicsNumber(op.rect.size.width) +
                                       " " + graphicsNumber(op.rect.size.height) + " " + colour);
    }
    return image;
}

void UIGraphicsEndImageContext() {
    auto& stack = contextStack();
    if (!stack.empty() && stack.back().image) stack.pop_back();
}

void UIRectFill(CGRect rect) {
    if (auto context = UIGraphicsGetCurrentContext()) context->fillRect(rect);
}

}  // namespace platform
