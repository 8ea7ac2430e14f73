#pragma once

namespace platform {

// Media types of tracks and selection options (the platform's four-character codes).
inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";
inline constexpr const char* AVMediaTypeText = "text";
inline constexpr const char* AVMediaTypeClosedCaption = "clcp";
inline constexpr const char* AVMediaTypeSubtitle = "sbtl";
inline constexpr const char* AVMediaTypeTimecode = "tmcd";
inline constexpr const char* AVMediaTypeMetadata = "meta";
inline constexpr const char* AVMediaTypeMuxed = "muxx";

// Media characteristics.
inline constexpr const char* AVMediaCharacteristicVisual = "AVMediaCharacteristicVisual";
inline constexpr const char* AVMediaCharacteristicAudible = "AVMediaCharacteristicAudible";
inline constexpr const char* AVMediaCharacteristicLegible = "AVMediaCharacteristicLegible";
inline constexpr const char* AVMediaCharacteristicFrameBased = "AVMediaCharacteristicFrameBased";
inline constexpr const char* AVMediaCharacteristicContainsOnlyForcedSubtitles =
    "AVMediaCharacteristicContainsOnlyForcedSubtitles";
inline constexpr const char* AVMediaCharacteristicTranscribesSpokenDialogForAccessibility =
    "public.accessibility.transcribes-spoken-dialog";
inline constexpr const char* AVMediaCharacteristicDescribesMusicAndSoundForAccessibility =
    "public.accessibility.describes-music-and-sound";
inline constexpr const char* AVMediaCharacteristicDescribesVideoForAccessibility =
    "public.accessibility.describes-video";
inline constexpr const char* AVMediaCharacteristicEasyToRead = "public.easy-to-read";
inline constexpr const char* AVMediaCharacteristicIsMainProgramContent = "public.main-program-content";
inline constexpr const char* AVMediaCharacteristicIsAuxiliaryContent = "public.auxiliary-content";

// Metadata key spaces.
inline constexpr const char* AVMetadataKeySpaceCommon = "comn";
inline constexpr const char* AVMetadataKeySpaceID3 = "org.id3";
inline constexpr const char* AVMetadataKeySpaceQuickTimeMetadata = "mdta";
inline constexpr const char* AVMetadataKeySpaceQuickTimeUserData = "udta";
inline constexpr const char* AVMetadataKeySpaceiTunes = "itsk";
inline constexpr const char* AVMetadataKeySpaceIcy = "icy";
inline constexpr const char* AVMetadataKeySpaceHLSDateRange = "lsdr";

// Layer video gravity.
inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

}  // namespace platform
