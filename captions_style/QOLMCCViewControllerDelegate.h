#pragma once

#include "platform/foundation/Value.h"

// What the caption style panel tells its host.
class QOLMCCViewControllerDelegate {
public:
    virtual ~QOLMCCViewControllerDelegate() = default;
    // The viewer flipped the captions switch.
    virtual void CCSwitchValueChanged(bool on) = 0;
    // The style changed in the panel; the panel's own dictionary, not a copy.
    virtual void CCStyleAttributesChanged(const platform::Value& attributes) = 0;
    // The panel is about to disappear, whatever dismisses it.
    virtual void CCViewControllerWillDisappear() = 0;
};
