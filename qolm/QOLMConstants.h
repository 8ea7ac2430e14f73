#pragma once

// The framework's public names: notification names, userInfo keys, error
// domains, version stamps and the keys of a parsed configuration module.
//
// Observers match names by string equality, so every kQOLM name's value is
// its own identifier, spelling included ("Reource" in the load notification
// is how clients already spell it). The version constants, the configuration
// module keys and the ad-call parameter name carry real values.

// --- Notifications posted by the framework ---
inline constexpr const char* kQOLMDidStartPlaylistPlayback = "kQOLMDidStartPlaylistPlayback";
inline constexpr const char* kQOLMDidFinishPlaylistPlayback = "kQOLMDidFinishPlaylistPlayback";
inline constexpr const char* kQOLMReourceLoadKickedOff = "kQOLMReourceLoadKickedOff";
inline constexpr const char* kQOLMResourceConfigurationFailed = "kQOLMResourceConfigurationFailed";
inline constexpr const char* kQOLMResourceHasNoContentToPlay = "kQOLMResourceHasNoContentToPlay";
inline constexpr const char* kQOLMDidLoadPlatformMetadata = "kQOLMDidLoadPlatformMetadata";
inline constexpr const char* kQOLMContentPlayerItemStartedPlaying = "kQOLMContentPlayerItemStartedPlaying";
inline constexpr const char* kQOLMContentResumeOnLoadCompleted = "kQOLMContentResumeOnLoadCompleted";
inline constexpr const char* kQOLMDidStartPlayingContent = "kQOLMDidStartPlayingContent";
inline constexpr const char* kQOLMDidEndPlayingContent = "kQOLMDidEndPlayingContent";
inline constexpr const char* kQOLMDidStartPlayingAdSlot = "kQOLMDidStartPlayingAdSlot";
inline constexpr const char* kQOLMDidEndPlayingAdSlot = "kQOLMDidEndPlayingAdSlot";
inline constexpr const char* kQOLMDidStartPlayingAd = "kQOLMDidStartPlayingAd";
inline constexpr const char* kQOLMDidEndPlayingAd = "kQOLMDidEndPlayingAd";
inline constexpr const char* kQOLMAdFirstQuartile = "kQOLMAdFirstQuartile";
inline constexpr const char* kQOLMAdSecondQuartile = "kQOLMAdSecondQuartile";
inline constexpr const char* kQOLMAdThirdQuartile = "kQOLMAdThirdQuartile";
inline constexpr const char* kQOLMAdError = "kQOLMAdError";
inline constexpr const char* kQOLMVideoProgress = "kQOLMVideoProgress";
inline constexpr const char* kQOLMTrackingBeacon = "kQOLMTrackingBeacon";
inline constexpr const char* kQOLMUserPlay = "kQOLMUserPlay";
inline constexpr const char* kQOLMUserPause = "kQOLMUserPause";
inline constexpr const char* kQOLMUserSeekStarted = "kQOLMUserSeekStarted";
inline constexpr const char* kQOLMUserSeekEnded = "kQOLMUserSeekEnded";
inline constexpr const char* kQOLMPlaybackTimeJumped = "kQOLMPlaybackTimeJumped";
inline constexpr const char* kQOLMPlaybackStalled = "kQOLMPlaybackStalled";
inline constexpr const char* kQOLMPlaybackResumedFromStall = "kQOLMPlaybackResumedFromStall";
inline constexpr const char* kQOLMPlaybackFailed = "kQOLMPlaybackFailed";
inline constexpr const char* kQOLMFairplayError = "kQOLMFairplayError";
inline constexpr const char* kQOLMAirplayActivated = "kQOLMAirplayActivated";
inline constexpr const char* kQOLMAirplayDeactivated = "kQOLMAirplayDeactivated";
inline constexpr const char* kQOLMID3Metadata = "kQOLMID3Metadata";
inline constexpr const char* kQOLMPlayerItemKVO = "kQOLMPlayerItemKVO";
inline constexpr const char* kQOLMClosedCaption = "kQOLMClosedCaption";
inline constexpr const char* kQOLMQOLCConfigurationDone = "kQOLMQOLCConfigurationDone";
inline constexpr const char* kQOLMQOLCConfigurationError = "kQOLMQOLCConfigurationError";
inline constexpr const char* kQOLMIMAAdPlaybackReady = "kQOLMIMAAdPlaybackReady";
inline constexpr const char* kQOLMIMAAdDidStartBuffering = "kQOLMIMAAdDidStartBuffering";
inline constexpr const char* kQOLMIMAAdWebOpenerWillOpenExternalBrowser = "kQOLMIMAAdWebOpenerWillOpenExternalBrowser";
inline constexpr const char* kQOLMIMAAdWebOpenerWillOpenInAppBrowser = "kQOLMIMAAdWebOpenerWillOpenInAppBrowser";
inline constexpr const char* kQOLMIMAAdWebOpenerDidOpenInAppBrowser = "kQOLMIMAAdWebOpenerDidOpenInAppBrowser";
inline constexpr const char* kQOLMIMAAdWebOpenerWillCloseInAppBrowser = "kQOLMIMAAdWebOpenerWillCloseInAppBrowser";
inline constexpr const char* kQOLMIMAAdWebOpenerDidCloseInAppBrowser = "kQOLMIMAAdWebOpenerDidCloseInAppBrowser";
inline constexpr const char* kQOLMMDialogStreamExpired = "kQOLMMDialogStreamExpired";

// --- Names for the app's own use (the framework never posts or reads them) ---
inline constexpr const char* kQOLMEvent = "kQOLMEvent";
inline constexpr const char* kQOLMEventNameKey = "kQOLMEventNameKey";
inline constexpr const char* kQOLMEventGestureValueKey = "kQOLMEventGestureValueKey";
inline constexpr const char* kQOLMPlayerEventTrackerLogging = "kQOLMPlayerEventTrackerLogging";

// --- userInfo keys ---
inline constexpr const char* kQOLMEventSnapshotKey = "kQOLMEventSnapshotKey";
inline constexpr const char* kQOLMEventErrorKey = "kQOLMEventErrorKey";
inline constexpr const char* kQOLMOperationUserInfoKey = "kQOLMOperationUserInfoKey";
inline constexpr const char* kQOLMAdErrorKey = "kQOLMAdErrorKey";
inline constexpr const char* kQOLMVideoProgressKey = "kQOLMVideoProgressKey";
inline constexpr const char* kQOLMVideoProgressStatsKey = "kQOLMVideoProgressStatsKey";
inline constexpr const char* kQOLMID3MetadataKey = "kQOLMID3MetadataKey";
inline constexpr const char* kQOLMPlayerItemKVOPropertyKey = "kQOLMPlayerItemKVOPropertyKey";
inline constexpr const char* kQOLMPlayerItemKVOChangeKey = "kQOLMPlayerItemKVOChangeKey";
inline constexpr const char* kQOLMClosedCaptionRecordKey = "kQOLMClosedCaptionRecordKey";
inline constexpr const char* kQOLMQOLCConfigurationDoneKey = "kQOLMQOLCConfigurationDoneKey";
inline constexpr const char* kQOLMQOLCConfigurationErrorKey = "kQOLMQOLCConfigurationErrorKey";

// --- Error domains and error userInfo keys ---
inline constexpr const char* kQOLMErrorDomain = "kQOLMErrorDomain";
inline constexpr const char* kQOLMUnderlyingErrorsArrayKey = "kQOLMUnderlyingErrorsArrayKey";
inline constexpr const char* kQOLMModelErrorDomain = "kQOLMModelErrorDomain";
inline constexpr const char* kQOLMModelUnderlyingErrorsArrayKey = "kQOLMModelUnderlyingErrorsArrayKey";
inline constexpr const char* kQOLMModelParameter = "kQOLMModelParameter";
inline constexpr const char* kQOLMModelClassType = "kQOLMModelClassType";
inline constexpr const char* kQOLMModelMethodName = "kQOLMModelMethodName";

// --- Version and configuration constants (real values) ---
inline constexpr const char* kQOLMVersion = "2.20";
inline constexpr const char* kQOLMBuildNumber = "201704271100";
inline constexpr double QOLMVersionNumber = 1.0;
inline constexpr const char* QOLMVersionString = "@(#)PROGRAM:QOLM  PROJECT:QOLM-1\n";
inline constexpr const char* kConfigParserKey_ModuleName = "ModuleName";
inline constexpr const char* kConfigParserKey_ModuleEnabled = "ModuleEnabled";
inline constexpr const char* kConfigParserKey_ModuleCategory = "ModuleCategory";

// The query parameter of an ad call that carries the custom targeting pairs;
// it is matched against ad-call URLs, so it holds the parameter's real name.
inline constexpr const char* kQOLMCustomAdTagParam = "cust_params";

// Marks ad-server calls served through the client-side video-ad kit. Nothing
// in the framework reads it; its value is its own name.
inline constexpr const char* kAdCallIdentifier_DoubleClick_IMA = "kAdCallIdentifier_DoubleClick_IMA";
