/*
 * Makes the bundle and its nib findable by identifier, checking each on its own so that a repeated
 * call adds neither twice.
 */
#include "QOLMCCBundle.h"

#include "FontNamePickerView.h"
#include "platform/ui/UINib.h"

void QOLMCCBundle::registerResources() {
    if (!platform::Bundle::bundleWithIdentifier(kIdentifier)) platform::Bundle::registerBundle(kIdentifier, "");
    if (!platform::UINib::hasNib(kIdentifier, FontNamePickerView::nibName))
        platform::UINib::registerNib(kIdentifier, FontNamePickerView::nibName,
                                     [](const std::shared_ptr<platform::Object>&) {
                                         // The factory builds the picker when it is run, not at
                                         // registration.
                                         return std::vector<std::shared_ptr<platform::Object>>{
                                             FontNamePickerView::makeFromNib()};
                                     });
}
