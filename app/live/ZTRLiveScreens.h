#pragma once

// The live channel's storyboard scenes: the rear menu's live page, the live
// screens of both idioms with their segment strip, and the stream menu.
class ZTRLiveScreens {
public:
    static constexpr const char* kPhoneStoryboard = "ZTRLivestream";
    static constexpr const char* kPadStoryboard = "ZTRLivestream_iPad";
    static constexpr const char* kPhoneScreen = "LivestreamVC";
    static constexpr const char* kPadScreen = "Livestream_iPad";
    static constexpr const char* kStripIdentifier = "ZTRN VC";
    static constexpr const char* kStripSegue = "ZTRNViewControllerSegue";
    static constexpr const char* kStreamMenuIdentifier = "StreamMenuVC";

    static void registerInStoryboards();
};
