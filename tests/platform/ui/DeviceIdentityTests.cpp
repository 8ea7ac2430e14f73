#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/ASIdentifierManager.h"
#include "platform/ui/CTTelephonyNetworkInfo.h"
#include "tests/support/TestEnvironment.h"

namespace {

class DeviceIdentityTest : public ztr::test::PlatformTest {};

TEST_F(DeviceIdentityTest, TheAdvertisingIdentifierIsZerosWhileTrackingIsOff) {
    auto manager = platform::ASIdentifierManager::sharedManager();
    EXPECT_TRUE(manager->isAdvertisingTrackingEnabled());
    EXPECT_EQ(manager->advertisingIdentifier(), "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");
    manager->setAdvertisingTrackingEnabled(false);
    EXPECT_EQ(manager->advertisingIdentifier(), "00000000-0000-0000-0000-000000000000");
}

TEST_F(DeviceIdentityTest, TheSubscribersCarrierIsTheDevicesForEveryInstance) {
    EXPECT_FALSE(platform::CTTelephonyNetworkInfo().subscriberCellularProvider());
    platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(std::make_shared<platform::CTCarrier>("Harbor"));
    auto carrier = platform::CTTelephonyNetworkInfo().subscriberCellularProvider();
    ASSERT_TRUE(carrier);
    EXPECT_EQ(carrier->carrierName(), "Harbor");
}

TEST_F(DeviceIdentityTest, AFreshDeviceHasNoCarrierAndTrackingOn) {
    // What an earlier test set does not outlive it.
    platform::ASIdentifierManager::sharedManager()->setAdvertisingTrackingEnabled(false);
    platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(std::make_shared<platform::CTCarrier>("X"));
    TearDown();
    SetUp();
    EXPECT_TRUE(platform::ASIdentifierManager::sharedManager()->isAdvertisingTrackingEnabled());
    EXPECT_FALSE(platform::CTTelephonyNetworkInfo().subscriberCellularProvider());
}

}  // namespace
