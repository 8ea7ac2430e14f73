#pragma once

#include <functional>

#include "platform/foundation/Error.h"
#include "platform/ui/NCWidget.h"

// What the widget's host learns of an update beyond the system's protocol:
// why it brought no data. Defined here alone, so that the host finds it on
// the controller the module made by its type.
class TodayUpdateReporting {
public:
    using Handler = std::function<void(platform::NCUpdateResult result, const platform::ErrorPtr& reason)>;
    virtual ~TodayUpdateReporting() = default;
    // One update, as widgetPerformUpdateWithCompletionHandler makes it; the
    // reason is set for no data: the rundown request's error, or what its
    // answer lacked.
    virtual void performUpdateWithReport(Handler handler) = 0;
};
