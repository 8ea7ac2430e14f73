#include <memory>

#include "TodayViewController.h"

// Entry points the host looks up when it loads the widget module.
extern "C" const char* ztr_today_widget_name() { return "ZTRNews_Today"; }

// The widget's principal controller, made as the system makes it.
extern "C" void ztr_today_widget_make(std::shared_ptr<platform::UIViewController>* out) {
    if (out) *out = std::make_shared<TodayViewController>();
}
