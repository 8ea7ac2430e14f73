#pragma once

// The cast container wraps the window's root, so its rotation answers are
// the whole app's: the screen inside it decides, not the container.
struct CastContainerViewController_ZTRRotation {
    // Whether to autorotate and the supported orientations, both from the
    // container's first child (the kit's own answers while it has none).
    static void install();
};
