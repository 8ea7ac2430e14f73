#pragma once

// Gives the player framework's trackers the values they take from the app's
// settings: the data-warehouse prefixes and the heartbeat server (links), the
// heartbeat publisher and the live channel's ids ("VideoTracking").
struct ZTRTrackingSettings {
    static void install();
};
