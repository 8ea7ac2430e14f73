#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace platform {

class AttributedString;
class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual long numberOfComponentsInPickerView(UIPickerView&) = 0;
    virtual long numberOfRowsInComponent(UIPickerView&, long component) = 0;
};

// Optional answers: nothing means the delegate does not answer.
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(UIPickerView&, long row, long component) { return std::nullopt; }
    virtual std::shared_ptr<AttributedString> attributedTitleForRow(UIPickerView&, long row, long component) {
        return nullptr;
    }
    virtual std::shared_ptr<UIView> viewForRow(UIPickerView&, long row, long component) { return nullptr; }
    virtual void didSelectRow(UIPickerView&, long row, long component) {}
    virtual std::optional<double> widthForComponent(UIPickerView&, long component) { return std::nullopt; }
    virtual std::optional<double> rowHeightForComponent(UIPickerView&, long component) { return std::nullopt; }
};

// A picker of rows in components (the platform's UIPickerView).
class UIPickerView : public UIView {
public:
    explicit UIPickerView(CGRect frame = CGRectMake(0, 0, 320, 216)) : UIView(frame) {}

    std::shared_ptr<UIPickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& source) { dataSource_ = source; }
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate) { delegate_ = delegate; }

    long numberOfComponents();
    long numberOfRowsInComponent(long component);
    // The selected row of a component, -1 when it has no rows.
    long selectedRowInComponent(long component);
    // Selects without telling the delegate, as the platform does.
    void selectRow(long row, long component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(long component);
    // The title the delegate gives a row (plain or attributed), empty when none.
    std::string titleForRow(long row, long component);
    // The reader turns a component to a row: the delegate's didSelectRow.
    bool pick(long row, long component);

    std::string className() const override { return "UIPickerView"; }

private:
    std::weak_ptr<UIPickerViewDataSource> dataSource_;
    std::weak_ptr<UIPickerViewDelegate> delegate_;
    std::vector<long> selected_;
};

}  // namespace platform
