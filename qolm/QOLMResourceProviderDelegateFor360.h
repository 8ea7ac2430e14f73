#pragma once

#include <memory>

#include "platform/ui/UIOrientation.h"

namespace platform {
class UIView;
}
class QOLMResourceProvider;

// Which way the automatic panorama turns. Only the first value differs from
// the others: it turns the view the other way.
enum QOLM360PanoramaDirection : unsigned long {
    QOLM360PanoramaDirectionLeft = 0,
    QOLM360PanoramaDirectionRight = 1,
};

// What the app gives a provider that plays 360-degree video: the view to
// draw in and the interface orientation. The provider holds it weakly.
class QOLMResourceProviderDelegateFor360 {
public:
    using Provider = std::shared_ptr<QOLMResourceProvider>;

    virtual ~QOLMResourceProviderDelegateFor360() = default;

    // The host view: the provider puts its scene views behind everything in
    // it and steers by pan gestures on it.
    virtual std::shared_ptr<platform::UIView> viewFor360VideoSceneForResourceProviderWithResourceProvider(
        const Provider& provider) = 0;
    // The platform's orientation numbers; values outside them are taken as they come.
    virtual platform::UIInterfaceOrientation currentUIInterfaceOrientationFor360RenderingForResourceProviderWithResourceProvider(
        const Provider& provider) = 0;
};
