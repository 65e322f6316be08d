/*
 * Checks how an attribute turns its base value into a result by passing it through its buffs in
 * order of priority. The small classes here supply what the tests need: attributes with a fixed
 * name, buffs made from a function, and a registry that finds attributes by name. Buffs and
 * attributes are handed over as pointers to locals of the test, so these have to live as long as
 * they are used. The first tests work on a single attribute, the last two go through the registry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "character/attributes/buff_attribute.h"
#include "engine/log.h"

using namespace Characters;

namespace {

// Unused has no attribute class on purpose: it is the name that the registry can't find.
enum class Stat { Speed = 0, Money = 1, Unused = 2 };

// The name is a template argument, so Speed and Money are separate types and one can't be passed
// to the Registry in place of the other.
template <Stat Name>
class StatAttribute : public AttributeBase<Stat> {
public:
    explicit StatAttribute(float base) { orginalValue = base; }
    Stat AttributeName() const override { return Name; }
};
using Speed = StatAttribute<Stat::Speed>;
using Money = StatAttribute<Stat::Money>;

// A buff given by a function; counts its calls.
class FnBuff : public IBuff<Stat> {
public:
    FnBuff(Stat type, int priority, std::function<float(float)> fn)
        : type_(type), priority_(priority), fn_(std::move(fn)) {}
    Stat BuffType() const override { return type_; }
    float BuffEffect(float value) override {
        ++calls;
        return fn_(value);
    }
    int Priority() const override { return priority_; }
    // Shows how often the chain was really evaluated, and that a refused buff was never run.
    int calls = 0;

private:
    Stat type_;
    int priority_;
    std::function<float(float)> fn_;
};

// The factor is captured by value because the function outlives this call. The buff comes back by
// value too, and the caller has to keep it in a variable before passing its address to AddBuff.
FnBuff Times(Stat t, int p, float k) {
    return FnBuff(t, p, [k](float v) { return v * k; });
}
FnBuff Plus(Stat t, int p, float k) {
    return FnBuff(t, p, [k](float v) { return v + k; });
}

class Registry : public CharacterAttribute<Stat> {
public:
    // Stores no attributes of its own; the tests declare them before the registry, so they are
    // destroyed after it.
    Registry(Speed* s, Money* m) {
        RegisterAttribute(s);
        RegisterAttribute(m);
    }
};

}  // namespace

TEST(BuffChain, NoBuffsGiveTheBaseValue) {
    Speed speed(1.5f);
    EXPECT_EQ(speed.AttributeValue(), 1.5f);
    speed.orginalValue = 4.0f;  // folded on every read
    EXPECT_EQ(speed.AttributeValue(), 4.0f);
}

TEST(BuffChain, HighestPriorityRunsFirst) {
    struct Case {
        int timesPriority, plusPriority;
        float want;
    };
    // Base 1, x2 and +0.5: the order of the priorities decides the result.
    for (Case c : {Case{0, -100, 2.5f}, Case{-100, 0, 3.0f}, Case{1, 0, 2.5f}, Case{-11, -10, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "x2 at " << c.timesPriority << ", +0.5 at " << c.plusPriority);
        Money money(1.0f);
        FnBuff times = Times(Stat::Money, c.timesPriority, 2.0f);
        FnBuff plus = Plus(Stat::Money, c.plusPriority, 0.5f);
        money.AddBuff(&plus);  // the order of adding doesn't matter
        money.AddBuff(&times);
        // Doubling first gives 1 * 2 + 0.5 = 2.5, adding first gives (1 + 0.5) * 2 = 3. The pairs
        // 1 and 0, and -11 and -10, show that only the order of the priorities counts, not their
        // size or sign.
        EXPECT_FLOAT_EQ(money.AttributeValue(), c.want);
    }
}

TEST(BuffChain, ChainIsRecomputedOnEveryReadAndFollowsTheBuffsOwnSettings) {
    Money money(2.0f);
    float factor = 3.0f;
    // Captures the factor by reference, so a later change to it reaches the buff without any call
    // to the attribute.
    FnBuff pets(Stat::Money, 0, [&](float v) { return v * factor; });
    money.AddBuff(&pets);
    EXPECT_FLOAT_EQ(money.AttributeValue(), 6.0f);
    factor = 5.0f;
    EXPECT_FLOAT_EQ(money.AttributeValue(), 10.0f);
    // Two reads, two calls: adding the buff doesn't evaluate it, and no result is kept between
    // reads.
    EXPECT_EQ(pets.calls, 2);
}

TEST(BuffChain, OneBuffPerPriority) {
    Money money(1.0f);
    FnBuff first = Times(Stat::Money, 0, 2.0f);
    FnBuff second = Times(Stat::Money, 0, 10.0f);
    money.AddBuff(&first);
    // A taken priority throws instead of replacing the buff or queuing behind it. The failed add
    // must leave the chain as it was, so the value stays 1 * 2 = 2.
    EXPECT_THROW(money.AddBuff(&second), std::invalid_argument);
    EXPECT_THROW(money.AddBuff(&first), std::invalid_argument);  // the same buff twice, too
    EXPECT_EQ(money.buffs.size(), 1u);
    EXPECT_FLOAT_EQ(money.AttributeValue(), 2.0f);
    EXPECT_EQ(second.calls, 0);
}

TEST(BuffChain, RemoveTakesWhateverBuffHoldsThePriority) {
    Money money(1.0f);
    FnBuff stored = Times(Stat::Money, 0, 2.0f);
    FnBuff stranger = Plus(Stat::Money, 0, 100.0f);
    FnBuff potion = Plus(Stat::Money, -100, 0.5f);
    money.AddBuff(&stored);
    money.AddBuff(&potion);
    // The stranger was never added but shares priority 0 with the stored buff, and removal goes by
    // priority and not by identity. The doubling disappears and 1 + 0.5 = 1.5 remains.
    money.RemoveBuff(&stranger);
    EXPECT_FLOAT_EQ(money.AttributeValue(), 1.5f);
    money.RemoveBuff(&stranger);  // empty priority: nothing happens
    money.RemoveBuff(nullptr);
    EXPECT_FLOAT_EQ(money.AttributeValue(), 1.5f);
    money.AddBuff(&stranger);  // the freed priority can be taken again
    // Priority 0 runs before -100: 1 + 100 = 101, then + 0.5.
    EXPECT_FLOAT_EQ(money.AttributeValue(), 101.5f);
}

TEST(BuffChain, BuffOfAnotherAttributeOrNullIsRefusedWithALoggedError) {
    engine::LogCapture capture;
    Speed speed(1.0f);
    FnBuff money = Times(Stat::Money, 0, 2.0f);
    // A mismatch is logged and ignored, unlike a duplicate priority, which throws. The caller gets
    // no sign of it apart from the log.
    speed.AddBuff(&money);
    speed.AddBuff(nullptr);
    EXPECT_TRUE(speed.buffs.empty());
    EXPECT_EQ(speed.AttributeValue(), 1.0f);
    // An assertion, because the next check reads entry 0. The entries are in order of the calls,
    // so the mismatch comes first and the null second.
    ASSERT_EQ(capture.CountLevel(engine::LogLevel::Error), 2);
    EXPECT_EQ(capture.Entries()[0].message, "Buff Money does not match attribute Speed");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "AttributeBase: "));
}

TEST(BuffChain, RegistryForwardsByName) {
    engine::LogCapture capture;
    Speed speed(1.0f);
    Money money(10.0f);
    Registry registry(&speed, &money);
    FnBuff tool = Plus(Stat::Speed, 1, 4.0f);
    FnBuff potion = Times(Stat::Money, -100, 2.0f);
    registry.AddBuff(Stat::Speed, &tool);
    registry.AddBuff(Stat::Money, &potion);
    // Each buff works on its own attribute alone: 1 + 4 = 5 for Speed and 10 * 2 = 20 for Money.
    EXPECT_FLOAT_EQ(registry.GetAttributeValue(Stat::Speed), 5.0f);
    EXPECT_FLOAT_EQ(registry.GetAttributeValue(Stat::Money), 20.0f);

    // A buff sent to the wrong name reaches that attribute, which refuses it.
    registry.AddBuff(Stat::Money, &tool);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Buff Speed does not match attribute Money"));

    // Removed under Speed only, so Money keeps its potion and still gives 20.
    registry.RemoveBuff(Stat::Speed, &tool);
    EXPECT_FLOAT_EQ(registry.GetAttributeValue(Stat::Speed), 1.0f);
    EXPECT_FLOAT_EQ(registry.GetAttributeValue(Stat::Money), 20.0f);
}

TEST(BuffChain, UnregisteredNameGivesZeroAndLogs) {
    engine::LogCapture capture;
    Speed speed(1.0f);
    Money money(10.0f);
    Registry registry(&speed, &money);
    FnBuff b = Plus(Stat::Unused, 0, 1.0f);
    registry.AddBuff(Stat::Unused, &b);  // silently nothing
    registry.RemoveBuff(Stat::Unused, &b);
    // Adding and removing under an unknown name stay silent; it is the read below that logs, once,
    // and returns 0.
    EXPECT_EQ(capture.Entries().size(), 0u);
    EXPECT_EQ(registry.GetAttributeValue(Stat::Unused), 0.0f);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(capture.Entries()[0].message, "Attribute Unused not found.");
}
