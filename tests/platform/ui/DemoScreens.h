#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIWindow.h"

namespace demo {

// A small screen tree for the renderer and the front end: a navigation
// stack whose home lists three stories (a row pushes the story, a bar button
// raises an alert) and a story screen with an image, a follow switch, a
// like button and a swipe back. Registered as storyboard "Demo".
void registerDemoStoryboard();

// The trace of what the reader's actions did (alert handlers, likes).
std::vector<std::string>& demoTrace();

// A key window showing the demo's initial screen.
std::shared_ptr<platform::UIWindow> showDemo();

}  // namespace demo
