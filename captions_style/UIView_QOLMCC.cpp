/*
 * Loads a nib and returns its first top-level object as a view.
 */
#include "UIView_QOLMCC.h"

#include "platform/ui/UINib.h"

std::shared_ptr<platform::UIView> UIView_QOLMCC::loadFromQOLMCCNib(const std::string& name,
                                                                  const platform::Bundle* bundle,
                                                                  const std::shared_ptr<platform::Object>& owner) {
    auto nib = platform::UINib::nibWithNibName(name, bundle);
    if (!nib) return nullptr;
    auto objects = nib->instantiateWithOwner(owner);
    if (objects.empty()) return nullptr;
    // The cast gives null for an object that is not a view; later objects in the nib are not
    // tried.
    return std::dynamic_pointer_cast<platform::UIView>(objects.front());
}
