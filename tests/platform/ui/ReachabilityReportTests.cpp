#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Reachability.h"
#include "tests/support/TestEnvironment.h"

using platform::NetworkStatus;
using platform::NotificationCenter;
using platform::Reachability;
using platform::Value;

namespace ztr::test {
namespace {

class ReachabilityReportTest : public PlatformTest {
protected:
    // The monitors each report names, in order.
    std::vector<std::string> reports;
    void SetUp() override {
        PlatformTest::SetUp();
        token = NotificationCenter::defaultCenter().addObserver(
            platform::kReachabilityChangedNotification, Value(), [this](const platform::Notification& n) {
                auto monitor = n.object.objectAs<Reachability>();
                reports.push_back(monitor ? monitor->hostName() : "?");
            });
    }
    platform::ObserverToken token;
};

TEST_F(ReachabilityReportTest, AReportComesFromEveryNotifyingMonitorEvenWithoutAChange) {
    auto radio = Reachability::reachabilityWithHostName("radio.example");
    auto quiet = Reachability::reachabilityWithHostName("quiet.example");
    radio->startNotifier();
    Reachability::reportStatus();
    Reachability::reportStatus();
    EXPECT_EQ(reports, (std::vector<std::string>{"radio.example", "radio.example"}));
    // Without a delay set, starting reports nothing by itself.
    quiet->startNotifier();
    advance(5);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ReachabilityReportTest, WithAFirstReportDelayAStartedMonitorReportsOnceThatMuchLater) {
    Reachability::setFirstReportDelay(0.5);
    auto monitor = Reachability::reachabilityWithHostName("radio.example");
    monitor->startNotifier();
    advance(0.4);
    EXPECT_TRUE(reports.empty());
    advance(0.2);
    EXPECT_EQ(reports, std::vector<std::string>{"radio.example"});
    // A monitor gone before its report posts nothing.
    auto gone = Reachability::reachabilityWithHostName("gone.example");
    gone->startNotifier();
    gone.reset();
    advance(1);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace ztr::test
