#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"

// The widget's picture loading into image views.
struct UIImageView_ZTRToday {
    // Loads the address on the shared loader and sets the picture on the
    // main queue: bytes that are no picture clear it, a transport error
    // leaves it (a debug line of the log). No cache and no cancelling: when
    // loads overlap, the last to finish wins. A text that is no URL loads nothing.
    static void imageFromServerURL(const std::shared_ptr<platform::UIImageView>& self, const std::string& urlString);
};
