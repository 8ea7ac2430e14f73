#pragma once

#include <memory>

#include "platform/ui/UIStepper.h"

struct UIStepper_QOLMCC {
    // A borderless black stepper drawn with the host app's "stepper-up",
    // "stepper-down" and "stepper-pipe" images; one value-changed per touch.
    static std::shared_ptr<platform::UIStepper> createStyledStepper();
};
