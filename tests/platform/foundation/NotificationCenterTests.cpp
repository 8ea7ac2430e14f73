#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

namespace {
class Sender : public platform::Object {};
}  // namespace

class NotificationCenterTest : public ztr::test::PlatformTest {
protected:
    NotificationCenter center;
    std::vector<std::string> trace;
};

TEST_F(NotificationCenterTest, FiltersByNameAndSenderAndKeepsRegistrationOrder) {
    auto a = std::make_shared<Sender>(), b = std::make_shared<Sender>();
    auto t1 = center.addObserver("Done", Value(a), [&](const Notification&) { trace.push_back("done-from-a"); });
    auto t2 = center.addObserver("Done", Value(), [&](const Notification& n) {
        trace.push_back("done-any:" + n.userInfo["k"].stringValue());
    });
    auto t3 = center.addObserver("", Value(b), [&](const Notification& n) { trace.push_back("any-from-b:" + n.name); });
    auto t4 = center.addObserver("Shortcut", Value("Live"), [&](const Notification&) { trace.push_back("live"); });

    center.post("Done", Value(a), Value::dictionary({{"k", "1"}}));
    center.post("Done", Value(b), Value::dictionary({{"k", "2"}}));
    center.post("Other", Value(b));
    center.post("Shortcut", Value("Shows"));
    center.post("Shortcut", Value("Live"));
    EXPECT_EQ(trace, (std::vector<std::string>{"done-from-a", "done-any:1", "done-any:2", "any-from-b:Done",
                                               "any-from-b:Other", "live"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled) {
    platform::ObserverToken second;
    auto first = center.addObserver("N", Value(), [&](const Notification&) {
        trace.push_back("first");
        second->remove();
    });
    second = center.addObserver("N", Value(), [&](const Notification&) { trace.push_back("second"); });
    center.post("N");
    center.post("N");
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "first"}));
}

TEST_F(NotificationCenterTest, DestroyingTheTokenRemovesTheObserver) {
    {
        auto token = center.addObserver("N", Value(), [&](const Notification&) { trace.push_back("seen"); });
        center.post("N");
        EXPECT_EQ(center.observerCount(), 1u);
    }
    center.post("N");
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(center.observerCount(), 0u);

    // A token may outlive its centre.
    platform::ObserverToken orphan;
    {
        NotificationCenter shortLived;
        orphan = shortLived.addObserver("N", Value(), [](const Notification&) {});
    }
    orphan.reset();
}
