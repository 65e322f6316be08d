#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/attributes/attribute_value.h"
#include "engine/log.h"

using Attributes::AttributeModifier;
using Attributes::AttributeValue;
using Attributes::ModifierMultiplierType;

namespace {

enum class TestAttributeType { MaxHealth, MoveSpeed, Attack, Defense };
// Stages in the order a game would fold them; Tail is declared last but keyed low.
enum class Stage { Tail = -1, None = 0, Base = 1, Pet = 2, Respawn = 5 };

using Modifier = AttributeModifier<TestAttributeType, ModifierMultiplierType>;
using StageModifier = AttributeModifier<TestAttributeType, Stage>;

class TestAttribute : public AttributeValue<TestAttributeType, ModifierMultiplierType> {
  public:
    TestAttributeType attributeName() const override { return TestAttributeType::Attack; }
};

class StagedAttribute : public AttributeValue<TestAttributeType, Stage> {
  public:
    TestAttributeType attributeName() const override { return TestAttributeType::MoveSpeed; }
};

// An attribute with a listener that records every reported value.
template <class A>
struct Recorded {
    Recorded() {
        attribute->onValueChanged.Add(events::ListenerId::Keyed(this, nullptr),
                                      [this](float v) { values.push_back(v); });
    }
    std::shared_ptr<A> attribute = std::make_shared<A>();
    std::vector<float> values;
};

std::shared_ptr<StageModifier> Staged(Stage stage, float base, float percents, float finalAdd) {
    return std::make_shared<StageModifier>("", TestAttributeType::MoveSpeed, stage, base, percents, finalAdd);
}

}  // namespace

TEST(Attribute, WorkedExampleReportsEveryChange) {
    Recorded<TestAttribute> r;
    auto& a = *r.attribute;
    EXPECT_EQ(a.attributeName(), TestAttributeType::Attack);
    a.onValueChanged.Add(events::ListenerId::Keyed(&a, nullptr),
                         [](float v) { engine::LogInfo(fmt::format("ValueChanged:{}", v)); });
    engine::LogCapture log;

    auto m1 = std::make_shared<Modifier>("BaseAdd1", TestAttributeType::Attack, ModifierMultiplierType::Base,
                                         10.0f, 0.15f, 1.0f);
    auto m2 = std::make_shared<Modifier>("BaseAdd2", TestAttributeType::Attack, ModifierMultiplierType::Base,
                                         5.0f, 0.15f, 2.0f);
    auto m3 = std::make_shared<Modifier>("BasePercent1", TestAttributeType::Attack,
                                         ModifierMultiplierType::Add, 0.0f, 0.1f, 3.0f);
    auto m4 = std::make_shared<Modifier>("AdditivePercent1", TestAttributeType::Attack,
                                         ModifierMultiplierType::Add, 20.0f, 0.2f, 4.0f);
    a.AddBuff(m1);
    a.AddBuff(m2);
    a.AddBuff(m3);
    a.AddBuff(m4);
    EXPECT_NEAR(a.Value(), 70.05f, 1e-4f);
    EXPECT_TRUE(a.RemoveBuff(m1));
    EXPECT_TRUE(a.RemoveBuff(m2));

    const float expected[] = {12.5f, 22.5f, 27.75f, 70.05f, 46.975f, 33.0f};
    ASSERT_EQ(r.values.size(), std::size(expected));
    for (std::size_t i = 0; i < r.values.size(); ++i) EXPECT_NEAR(r.values[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(log.Count("ValueChanged:"), 6);
    EXPECT_TRUE(log.Contains("ValueChanged:33"));
    // Group 0 emptied and is gone; group 1 keeps its two modifiers in order.
    ASSERT_EQ(a.buffs.size(), 1u);
    EXPECT_EQ(a.buffs.begin()->first, 1);
    EXPECT_EQ(a.buffs.at(1), (std::vector<std::shared_ptr<Modifier>>{m3, m4}));
}

TEST(Attribute, FoldsGroupsInKeyOrderNotInAddOrder) {
    StagedAttribute a;
    EXPECT_EQ(a.Value(), 0.0f);

    // One group, no base: the percentages have nothing to scale.
    a.AddBuff(Staged(Stage::Pet, 0.0f, 0.5f, 3.0f));
    a.AddBuff(Staged(Stage::Pet, 0.0f, 0.5f, 4.0f));
    EXPECT_FLOAT_EQ(a.Value(), 7.0f);

    // A later group's percentage scales the earlier final adds...
    a.AddBuff(Staged(Stage::Respawn, 0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(a.Value(), 14.0f);
    // ...and a group keyed below them is folded first whenever it was added:
    // base 10, Tail: 1 + 10 * 1.1 = 12; Pet: 7 + 12 * 2 = 31; Respawn: 31 * 2 = 62.
    a.AddBuff(Staged(Stage::Tail, 10.0f, 0.1f, 1.0f));
    EXPECT_FLOAT_EQ(a.Value(), 62.0f);
    std::vector<int> keys;
    for (const auto& [key, group] : a.buffs) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{-1, 2, 5}));
}

TEST(Attribute, NegativeValuesReadAsZeroUnlessAllowed) {
    Recorded<StagedAttribute> r;
    auto& a = *r.attribute;
    a.AddBuff(Staged(Stage::Base, -5.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.Value(), 0.0f);
    a.allowNegative = true;
    EXPECT_FLOAT_EQ(a.Value(), -5.0f);
    a.AddBuff(Staged(Stage::Pet, 0.0f, 0.0f, -1.0f));
    EXPECT_EQ(r.values, (std::vector<float>{0.0f, -6.0f}));
}

TEST(Attribute, ModifiersAreToldApartByIdentity) {
    Recorded<StagedAttribute> r;
    auto& a = *r.attribute;
    auto m = Staged(Stage::Base, 2.0f, 0.0f, 0.0f);
    auto twin = Staged(Stage::Base, 2.0f, 0.0f, 0.0f);  // equal fields, never added

    a.AddBuff(m);
    a.AddBuff(m);  // counts twice
    EXPECT_FALSE(a.RemoveBuff(twin));
    EXPECT_FALSE(a.RemoveBuff(nullptr));
    a.AddBuff(nullptr);
    EXPECT_EQ(r.values, (std::vector<float>{2.0f, 4.0f}));  // nothing raised by the refusals

    EXPECT_TRUE(a.RemoveBuff(m));
    EXPECT_FLOAT_EQ(a.Value(), 2.0f);
    EXPECT_TRUE(a.RemoveBuff(m));
    EXPECT_FALSE(a.RemoveBuff(m));
    EXPECT_TRUE(a.buffs.empty());
    EXPECT_EQ(r.values, (std::vector<float>{2.0f, 4.0f, 2.0f, 0.0f}));
}

TEST(Attribute, ModifierMovedToAnotherGroupIsStillRemoved) {
    Recorded<StagedAttribute> r;
    auto& a = *r.attribute;
    auto keep = Staged(Stage::Pet, 1.0f, 0.0f, 0.0f);
    auto moved = Staged(Stage::Base, 3.0f, 0.0f, 0.0f);
    a.AddBuff(keep);
    a.AddBuff(moved);
    moved->multiplierType = Stage::Respawn;  // no group of that key exists

    EXPECT_TRUE(a.RemoveBuff(moved));
    EXPECT_EQ(a.buffs.count(1), 0u);  // its old group emptied and went away
    EXPECT_FLOAT_EQ(r.values.back(), 1.0f);

    // Added under two keys: the group of its current key goes first.
    a.AddBuff(moved);  // under Respawn now
    moved->multiplierType = Stage::Tail;
    a.AddBuff(moved);  // and under Tail
    moved->multiplierType = Stage::Respawn;
    EXPECT_TRUE(a.RemoveBuff(moved));
    EXPECT_EQ(a.buffs.count(5), 0u);
    EXPECT_EQ(a.buffs.count(-1), 1u);
    moved->multiplierType = Stage::None;  // fallback scans from the lowest key
    EXPECT_TRUE(a.RemoveBuff(moved));
    EXPECT_EQ(a.buffs.size(), 1u);
    EXPECT_FLOAT_EQ(a.Value(), 1.0f);
}

TEST(Attribute, FailingListenerStopsTheRestAfterTheChange) {
    StagedAttribute a;
    int later = 0;
    a.onValueChanged.Add(events::ListenerId::Keyed(&a, nullptr),
                         [](float) { throw std::runtime_error("boom"); });
    a.onValueChanged.Add(events::ListenerId::Keyed(&a, &later), [&](float) { ++later; });
    auto m = Staged(Stage::Base, 4.0f, 0.0f, 0.0f);

    EXPECT_THROW(a.AddBuff(m), std::runtime_error);
    EXPECT_FLOAT_EQ(a.Value(), 4.0f);  // added all the same
    EXPECT_THROW(a.RemoveBuff(m), std::runtime_error);
    EXPECT_TRUE(a.buffs.empty());  // removed all the same
    EXPECT_EQ(later, 0);
}
