#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The viewer's caption style, kept in the standard user defaults across
// launches. A style is a dictionary of up to three text attributes: "NSColor"
// and "NSBackgroundColor" (colours whose alpha is the opacity) and "NSFont".
class QOLMCCConfig : public platform::Object {
public:
    // The saved style, or none when nothing readable is saved.
    static platform::Value sessionClosedCaptureStyle();
    // Saves the dictionary; none removes the saved style.
    static void saveSessionClosedCaptureStyle(const platform::Value& attributes);
    // The saved style, else a new copy of the default one.
    static platform::Value sessionOrDefaultClosedCaptureStyle();

    std::string className() const override { return "QOLMCCConfig"; }
};
