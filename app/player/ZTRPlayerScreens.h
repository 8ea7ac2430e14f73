#pragma once

// The player screens the app's storyboards hold.
struct ZTRPlayerScreens {
    static void registerInStoryboards();
};
