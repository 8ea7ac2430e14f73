#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class UIView;
class UIWindow;

// One element a reader can tap, by its number on the screen.
struct TapTarget {
    int number = 0;
    std::string label;
    std::function<bool()> action;  // false when the tap reached nothing
    // The view that shows the element (a button, a row's cell, a tappable view), when there is one.
    std::weak_ptr<UIView> view;
    // Where that view lay in the window when the screen was drawn: once it has
    // gone, a tap there lands on what lies under it now.
    std::optional<CGRect> place;
};

struct RenderedScreen {
    std::string text;
    std::vector<TapTarget> targets;
    const TapTarget* target(int number) const;
};

// Draws what a reader sees of the key window as plain text: the navigation
// bar (back button, title or title view and images, bar buttons), labels,
// buttons, images as "[image: name]", switches "[on]"/"[off]", text views,
// web pages as their text, the visible rows of tables and items of
// collections, and alerts and other presented panels boxed on top. Every
// element a reader can tap gets a number "[n]"; while a presented controller
// is up only its elements are numbered, as it blocks the screen below.
// Output is deterministic ASCII (apart from the text's own characters),
// wrapped to the given number of columns, with no colour codes.
class TextRenderer {
public:
    struct Options {
        std::size_t columns = 80;
        // Points of page height per line of web text (scrolling pages through the text).
        double pointsPerTextLine = 20;
    };

    TextRenderer();
    explicit TextRenderer(Options options);

    // The application's key window (an empty screen when there is none).
    RenderedScreen render();
    RenderedScreen render(const std::shared_ptr<UIWindow>& window);
    // One view tree on its own (tests of single views).
    RenderedScreen renderView(const std::shared_ptr<UIView>& view);

private:
    Options options_;
};

}  // namespace platform
