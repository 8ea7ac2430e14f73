#pragma once

#include <string>

#include "platform/ui/UIStoryboardSegue.h"

// A segue that draws nothing: performing it only runs the source's
// preparation, where the menu container switches its child.
class ZTREmptySegue : public platform::UIStoryboardSegue {
public:
    using platform::UIStoryboardSegue::UIStoryboardSegue;
    void perform() override {}
    std::string className() const override { return "ZTREmptySegue"; }
};
