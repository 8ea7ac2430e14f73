#pragma once

#include <memory>

#include "platform/foundation/Bundle.h"

// The framework's own bundle: it holds the nib of the font name picker.
struct QOLMCCBundle {
    static constexpr const char* kIdentifier = "com.ztrnews.QOLMCC";
    // Registers the bundle and its nib on first use (again after a reset of the tables).
    static void registerResources();
};
