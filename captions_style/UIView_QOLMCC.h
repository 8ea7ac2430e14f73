#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/UIView.h"

struct UIView_QOLMCC {
    // The first top-level object of the bundle's nib (nullptr: the main
    // bundle) when it is a view; nothing otherwise, a missing nib included.
    static std::shared_ptr<platform::UIView> loadFromQOLMCCNib(const std::string& name, const platform::Bundle* bundle,
                                                              const std::shared_ptr<platform::Object>& owner = nullptr);
};
