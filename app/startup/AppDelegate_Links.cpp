#include "startup/AppDelegate.h"
void AppDelegate::followLink(const platform::Value&) {}
