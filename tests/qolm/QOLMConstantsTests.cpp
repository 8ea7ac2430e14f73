#include <gtest/gtest.h>

#include <string>

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Every exported name's value is its own identifier, spelling included.
#define EXPECT_VALUE_IS_NAME(constant) EXPECT_STREQ(constant, #constant)

TEST(QOLMConstants, EveryExportedNameHasItsIdentifierAsValue) {
    EXPECT_VALUE_IS_NAME(kQOLMDidStartPlaylistPlayback);
    EXPECT_VALUE_IS_NAME(kQOLMDidFinishPlaylistPlayback);
    EXPECT_VALUE_IS_NAME(kQOLMReourceLoadKickedOff);
    EXPECT_VALUE_IS_NAME(kQOLMResourceConfigurationFailed);
    EXPECT_VALUE_IS_NAME(kQOLMResourceHasNoContentToPlay);
    EXPECT_VALUE_IS_NAME(kQOLMDidLoadPlatformMetadata);
    EXPECT_VALUE_IS_NAME(kQOLMContentPlayerItemStartedPlaying);
    EXPECT_VALUE_IS_NAME(kQOLMContentResumeOnLoadCompleted);
    EXPECT_VALUE_IS_NAME(kQOLMDidStartPlayingContent);
    EXPECT_VALUE_IS_NAME(kQOLMDidEndPlayingContent);
    EXPECT_VALUE_IS_NAME(kQOLMDidStartPlayingAdSlot);
    EXPECT_VALUE_IS_NAME(kQOLMDidEndPlayingAdSlot);
    EXPECT_VALUE_IS_NAME(kQOLMDidStartPlayingAd);
    EXPECT_VALUE_IS_NAME(kQOLMDidEndPlayingAd);
    EXPECT_VALUE_IS_NAME(kQOLMAdFirstQuartile);
    EXPECT_VALUE_IS_NAME(kQOLMAdSecondQuartile);
    EXPECT_VALUE_IS_NAME(kQOLMAdThirdQuartile);
    EXPECT_VALUE_IS_NAME(kQOLMAdError);
    EXPECT_VALUE_IS_NAME(kQOLMVideoProgress);
    EXPECT_VALUE_IS_NAME(kQOLMTrackingBeacon);
    EXPECT_VALUE_IS_NAME(kQOLMUserPlay);
    EXPECT_VALUE_IS_NAME(kQOLMUserPause);
    EXPECT_VALUE_IS_NAME(kQOLMUserSeekStarted);
    EXPECT_VALUE_IS_NAME(kQOLMUserSeekEnded);
    EXPECT_VALUE_IS_NAME(kQOLMPlaybackTimeJumped);
    EXPECT_VALUE_IS_NAME(kQOLMPlaybackStalled);
    EXPECT_VALUE_IS_NAME(kQOLMPlaybackResumedFromStall);
    EXPECT_VALUE_IS_NAME(kQOLMPlaybackFailed);
    EXPECT_VALUE_IS_NAME(kQOLMFairplayError);
    EXPECT_VALUE_IS_NAME(kQOLMAirplayActivated);
    EXPECT_VALUE_IS_NAME(kQOLMAirplayDeactivated);
    EXPECT_VALUE_IS_NAME(kQOLMID3Metadata);
    EXPECT_VALUE_IS_NAME(kQOLMPlayerItemKVO);
    EXPECT_VALUE_IS_NAME(kQOLMClosedCaption);
    EXPECT_VALUE_IS_NAME(kQOLMQOLCConfigurationDone);
    EXPECT_VALUE_IS_NAME(kQOLMQOLCConfigurationError);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdPlaybackReady);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdDidStartBuffering);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdWebOpenerWillOpenExternalBrowser);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdWebOpenerWillOpenInAppBrowser);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdWebOpenerDidOpenInAppBrowser);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdWebOpenerWillCloseInAppBrowser);
    EXPECT_VALUE_IS_NAME(kQOLMIMAAdWebOpenerDidCloseInAppBrowser);
    EXPECT_VALUE_IS_NAME(kQOLMMDialogStreamExpired);
    EXPECT_VALUE_IS_NAME(kQOLMEvent);
    EXPECT_VALUE_IS_NAME(kQOLMEventNameKey);
    EXPECT_VALUE_IS_NAME(kQOLMEventGestureValueKey);
    EXPECT_VALUE_IS_NAME(kQOLMPlayerEventTrackerLogging);
    EXPECT_VALUE_IS_NAME(kQOLMEventSnapshotKey);
    EXPECT_VALUE_IS_NAME(kQOLMEventErrorKey);
    EXPECT_VALUE_IS_NAME(kQOLMOperationUserInfoKey);
    EXPECT_VALUE_IS_NAME(kQOLMAdErrorKey);
    EXPECT_VALUE_IS_NAME(kQOLMVideoProgressKey);
    EXPECT_VALUE_IS_NAME(kQOLMVideoProgressStatsKey);
    EXPECT_VALUE_IS_NAME(kQOLMID3MetadataKey);
    EXPECT_VALUE_IS_NAME(kQOLMPlayerItemKVOPropertyKey);
    EXPECT_VALUE_IS_NAME(kQOLMPlayerItemKVOChangeKey);
    EXPECT_VALUE_IS_NAME(kQOLMClosedCaptionRecordKey);
    EXPECT_VALUE_IS_NAME(kQOLMQOLCConfigurationDoneKey);
    EXPECT_VALUE_IS_NAME(kQOLMQOLCConfigurationErrorKey);
    EXPECT_VALUE_IS_NAME(kQOLMErrorDomain);
    EXPECT_VALUE_IS_NAME(kQOLMUnderlyingErrorsArrayKey);
    EXPECT_VALUE_IS_NAME(kQOLMModelErrorDomain);
    EXPECT_VALUE_IS_NAME(kQOLMModelUnderlyingErrorsArrayKey);
    EXPECT_VALUE_IS_NAME(kQOLMModelParameter);
    EXPECT_VALUE_IS_NAME(kQOLMModelClassType);
    EXPECT_VALUE_IS_NAME(kQOLMModelMethodName);
    EXPECT_VALUE_IS_NAME(kAdCallIdentifier_DoubleClick_IMA);
}

TEST(QOLMConstants, VersionAndModuleKeysCarryTheirOwnValues) {
    EXPECT_STREQ(kQOLMVersion, "2.20");
    EXPECT_STREQ(kQOLMBuildNumber, "201704271100");
    EXPECT_EQ(QOLMVersionNumber, 1.0);
    EXPECT_EQ(std::string(QOLMVersionString), "@(#)PROGRAM:QOLM  PROJECT:QOLM-1\n");
    EXPECT_STREQ(kConfigParserKey_ModuleName, "ModuleName");
    EXPECT_STREQ(kConfigParserKey_ModuleEnabled, "ModuleEnabled");
    EXPECT_STREQ(kConfigParserKey_ModuleCategory, "ModuleCategory");
    // Matched against ad-call queries, so it is the parameter's real name.
    EXPECT_STREQ(kQOLMCustomAdTagParam, "cust_params");
}

class QOLMConstantsNotificationTest : public ztr::test::PlatformTest {};

TEST_F(QOLMConstantsNotificationTest, ObserversMatchTheLoadNotificationByItsMisspelledText) {
    auto& center = platform::NotificationCenter::defaultCenter();
    int misspelled = 0, corrected = 0;
    auto a = center.addObserver("kQOLMReourceLoadKickedOff", {}, [&](const platform::Notification&) { ++misspelled; });
    auto b = center.addObserver("kQOLMResourceLoadKickedOff", {}, [&](const platform::Notification&) { ++corrected; });
    center.post(kQOLMReourceLoadKickedOff);
    EXPECT_EQ(misspelled, 1);
    EXPECT_EQ(corrected, 0);
}

TEST(QOLMEnums, RawValuesOutsideTheListedOnesGiveNoValue) {
    struct Case {
        std::int64_t raw;
        bool known;
    };
    for (Case c : {Case{0, true},
                   {100, true},
                   {113, true},
                   {200, true},
                   {208, true},
                   {114, false},
                   {199, false},
                   {209, false},
                   {-1, false},
                   {1, false}}) {
        EXPECT_EQ(QOLMErrorEventFromRawValue(c.raw).has_value(), c.known) << c.raw;
    }
    EXPECT_EQ(QOLMErrorEventFromRawValue(0), QOLMErrorEvent::none);
    EXPECT_EQ(QOLMErrorEventFromRawValue(201), QOLMErrorEvent::configFeed);

    EXPECT_EQ(QOLMAdPodTypeFromRawValue(-1), QOLMAdPodType::postRoll);
    EXPECT_FALSE(QOLMAdPodTypeFromRawValue(2));
    EXPECT_EQ(QOLMQuartileEventFromRawValue(4), QOLMQuartileEvent::fourth);
    EXPECT_FALSE(QOLMQuartileEventFromRawValue(5));
    EXPECT_EQ(QOLMMDialogVideoManifestFromRawValue(1), QOLMMDialogVideoManifest::hd);
    EXPECT_FALSE(QOLMMDialogVideoManifestFromRawValue(-2));
    EXPECT_EQ(QOLMPlayerPeriodicTypeFromRawValue(2), QOLMPlayerPeriodicType::interval);
    EXPECT_FALSE(QOLMPlayerPeriodicTypeFromRawValue(3));
}

TEST(QOLMEnums, DescriptionTexts) {
    EXPECT_EQ(QOLMAdPodTypeDescription(QOLMAdPodType::postRoll), "QOLMAdPodTypePostRoll");
    EXPECT_EQ(QOLMAdPodTypeDescription(QOLMAdPodType::preRoll), "QOLMAdPodTypePreRoll");
    EXPECT_EQ(QOLMAdPodTypeDescription(QOLMAdPodType::midRoll), "QOLMAdPodTypeMidRoll");
    // Any other raw value reads as the post-roll (low) text.
    EXPECT_EQ(QOLMAdPodTypeDescription(7), "QOLMAdPodTypePostRoll");
    EXPECT_EQ(QOLMMDialogVideoManifestDescription(QOLMMDialogVideoManifest::normal), "QOLMMDialogVideoManifestNormal");
    EXPECT_EQ(QOLMMDialogVideoManifestDescription(QOLMMDialogVideoManifest::hd), "QOLMMDialogVideoManifestHD");
    EXPECT_EQ(QOLMMDialogVideoManifestDescription(-5), "QOLMMDialogVideoManifestLow");
    EXPECT_EQ(QOLMQuartileEventDescription(QOLMQuartileEvent::zero), "QOLMQuartileEventZero");
    EXPECT_EQ(QOLMQuartileEventDescription(QOLMQuartileEvent::third), "QOLMQuartileEventThird");
    EXPECT_TRUE(QOLMErrorEventIsNonFatal(rawValue(QOLMErrorEvent::nonFatal)));
    EXPECT_FALSE(QOLMErrorEventIsNonFatal(rawValue(QOLMErrorEvent::imaPlayer)));
}

}  // namespace
