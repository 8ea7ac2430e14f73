// Entry point the host looks up when it loads the widget module.
extern "C" const char* ztr_today_widget_name() { return "ZTRNews_Today"; }
