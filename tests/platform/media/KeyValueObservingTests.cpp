#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/media/KeyValueObserving.h"

using namespace platform;

namespace {

// A small observable with one integer property.
class Counter : public Object, public KeyValueObservable {
public:
    int value = 0;
    void set(int v) {
        willChangeValueForKey("value");
        value = v;
        didChangeValueForKey("value");
    }
    Value valueForKey(std::string_view key) const override { return key == "value" ? Value(value) : Value(); }
    std::string className() const override { return "Counter"; }
};

struct Log {
    std::vector<Value> changes;
    KeyValueObservable::Callback callback() {
        return [this](const std::string&, const Value& change) { changes.push_back(change); };
    }
};

TEST(KeyValueObservingTest, ChangeRecordsCarryWhatTheOptionsAskFor) {
    Counter counter;
    counter.value = 1;
    Log newOld, initial, prior, bare;
    counter.addObserver(&newOld, "value", KeyValueObservingOptionNew | KeyValueObservingOptionOld, newOld.callback());
    counter.addObserver(&initial, "value", KeyValueObservingOptionInitial | KeyValueObservingOptionNew,
                        initial.callback());
    counter.addObserver(&prior, "value", KeyValueObservingOptionPrior | KeyValueObservingOptionOld, prior.callback());
    counter.addObserver(&bare, "value", 0, bare.callback());
    ASSERT_EQ(initial.changes.size(), 1u);  // at registration
    EXPECT_EQ(initial.changes[0]["new"].integerValue(), 1);
    EXPECT_TRUE(initial.changes[0]["old"].isNone());

    counter.set(2);
    ASSERT_EQ(newOld.changes.size(), 1u);
    EXPECT_EQ(newOld.changes[0]["kind"].integerValue(), kKeyValueChangeSetting);
    EXPECT_EQ(newOld.changes[0]["old"].integerValue(), 1);
    EXPECT_EQ(newOld.changes[0]["new"].integerValue(), 2);
    EXPECT_EQ(initial.changes.back()["new"].integerValue(), 2);
    ASSERT_EQ(prior.changes.size(), 2u);  // before and after
    EXPECT_TRUE(prior.changes[0]["notificationIsPrior"].boolValue());
    EXPECT_EQ(prior.changes[0]["old"].integerValue(), 1);
    EXPECT_TRUE(prior.changes[1]["notificationIsPrior"].isNone());
    ASSERT_EQ(bare.changes.size(), 1u);
    EXPECT_TRUE(bare.changes[0]["new"].isNone());
    EXPECT_TRUE(bare.changes[0]["old"].isNone());
}

TEST(KeyValueObservingTest, DoubleRegistrationIsAllowedButDetectable) {
    Counter counter;
    Log log;
    int client = 0;
    counter.addObserver(&client, "value", KeyValueObservingOptionNew, log.callback());
    EXPECT_TRUE(counter.isObserving(&client, "value"));
    EXPECT_FALSE(counter.isObserving(&client, "other"));
    EXPECT_FALSE(counter.isObserving(&log, "value"));
    counter.addObserver(&client, "value", KeyValueObservingOptionNew, log.callback());
    EXPECT_EQ(counter.observationCount(&client, "value"), 2u);
    counter.set(5);
    EXPECT_EQ(log.changes.size(), 2u);  // each registration hears the change

    counter.removeObserver(&client, "value");
    counter.set(6);
    EXPECT_EQ(log.changes.size(), 3u);
}

TEST(KeyValueObservingTest, RemovingAnObservationThatIsNotRegisteredRaises) {
    Counter counter;
    Log log;
    EXPECT_THROW(counter.removeObserver(&log, "value"), Exception);
    auto id = counter.addObserver(&log, "value", KeyValueObservingOptionNew, log.callback());
    EXPECT_THROW(counter.removeObserver(&log, "valu"), Exception);
    counter.removeObservation(id);
    EXPECT_THROW(counter.removeObservation(id), Exception);
    try {
        counter.removeObserver(&log, "value");
        FAIL() << "expected an exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSRangeException");
        EXPECT_NE(e.reason().find("because it is not registered as an observer"), std::string::npos);
        EXPECT_NE(e.reason().find("Counter"), std::string::npos);
    }
}

TEST(KeyValueObservingTest, AnObserverRemovedDuringAChangeIsNotCalledAfterwards) {
    Counter counter;
    Log second;
    int first = 0;
    int calls = 0;
    counter.addObserver(&first, "value", KeyValueObservingOptionNew, [&](const std::string&, const Value&) {
        ++calls;
        counter.removeObserver(&second, "value");
        counter.removeObserver(&first, "value");  // and itself
    });
    counter.addObserver(&second, "value", KeyValueObservingOptionNew, second.callback());
    counter.set(1);
    counter.set(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(second.changes.empty());
}

TEST(KeyValueObservingTest, NestedChangesOfOneKeyReportTheirOwnOldValues) {
    Counter counter;
    Log log;
    counter.addObserver(&log, "value", KeyValueObservingOptionNew | KeyValueObservingOptionOld, log.callback());
    counter.willChangeValueForKey("value");
    counter.value = 1;
    counter.set(2);  // inner pair: old 1, new 2
    counter.didChangeValueForKey("value");  // outer pair: old 0, new 2
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[0]["old"].integerValue(), 1);
    EXPECT_EQ(log.changes[1]["old"].integerValue(), 0);
    EXPECT_EQ(log.changes[1]["new"].integerValue(), 2);
}

}  // namespace
