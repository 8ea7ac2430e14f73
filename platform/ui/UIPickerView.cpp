#include "platform/ui/UIPickerView.h"

#include <algorithm>

#include "platform/text/AttributedString.h"

namespace platform {

long UIPickerView::numberOfComponents() {
    auto source = dataSource_.lock();
    return source ? std::max(0L, source->numberOfComponentsInPickerView(*this)) : 0;
}

long UIPickerView::numberOfRowsInComponent(long component) {
    auto source = dataSource_.lock();
    if (!source || component < 0 || component >= numberOfComponents()) return 0;
    return std::max(0L, source->numberOfRowsInComponent(*this, component));
}

long UIPickerView::selectedRowInComponent(long component) {
    long rows = numberOfRowsInComponent(component);
    if (rows == 0) return -1;
    long row = component >= 0 && static_cast<std::size_t>(component) < selected_.size()
                   ? selected_[static_cast<std::size_t>(component)]
                   : 0;
    return std::clamp(row, 0L, rows - 1);
}

void UIPickerView::selectRow(long row, long component, bool) {
    if (component < 0) return;
    if (selected_.size() <= static_cast<std::size_t>(component)) selected_.resize(static_cast<std::size_t>(component) + 1, 0);
    selected_[static_cast<std::size_t>(component)] = row;
}

void UIPickerView::reloadAllComponents() {
    long components = numberOfComponents();
    for (long c = 0; c < components; ++c) reloadComponent(c);
}

void UIPickerView::reloadComponent(long component) {
    long rows = numberOfRowsInComponent(component);
    if (component >= 0 && static_cast<std::size_t>(component) < selected_.size()) {
        long& row = selected_[static_cast<std::size_t>(component)];
        row = rows == 0 ? 0 : std::clamp(row, 0L, rows - 1);
    }
}

std::string UIPickerView::titleForRow(long row, long component) {
    auto delegate = delegate_.lock();
    if (!delegate) return {};
    if (auto attributed = delegate->attributedTitleForRow(*this, row, component)) return attributed->string();
    return delegate->titleForRow(*this, row, component).value_or("");
}

bool UIPickerView::pick(long row, long component) {
    if (!isVisibleInHierarchy() || !isUserInteractionEnabled()) return false;
    if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
    selectRow(row, component);
    if (auto delegate = delegate_.lock()) delegate->didSelectRow(*this, row, component);
    return true;
}

}  // namespace platform
