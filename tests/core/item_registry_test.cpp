/*
 * Checks the item registry, a scene component that takes a list of item assets and answers lookups
 * by type value or by list position. A small fruit enum, asset class and factory subclass stand
 * for a real item kind. The fixture writes the JSON assets, and Load writes a scene around a given
 * list, loads it and returns its factory. Misses and empty entries are checked through LogCapture
 * as well as through the returned null.
 */
#include <gtest/gtest.h>

#include <string>

#include "../engine/test_content.h"
#include "core/tools/item_factory.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Fig leaves a gap in the values, so a lookup by type that used the value as a list position would
// fail: Fig is type 7 at position 3.
enum class Fruit { Apple = 0, Pear = 1, Plum = 2, Fig = 7 };

class FruitSO : public Tools::ItemSO<Fruit> {
  public:
    int price = 0;
};
// Adds no behaviour; it gives scene data a concrete type to register and name.
class FruitFactory : public Tools::ItemFactory<FruitSO> {};

ENGINE_TYPE(FruitSO, "Tests.FruitSO") {
    Tools::ItemSOFields(type.Base<engine::Asset>()).Field("price", &FruitSO::price);
}
ENGINE_TYPE(FruitFactory, "Tests.FruitFactory") {
    Tools::ItemFactoryFields(type.Base<engine::Component>());
}

using Registry = Tools::ItemFactory<FruitSO>;

class ItemRegistryTest : public ::testing::Test {
  protected:
    // Apple and green apple share itemType 0 so that a list with both holds a duplicate. Only the
    // fig has an itemTemplate; the test compares its path, so no template file is written.
    void SetUp() override {
        content.Write(
            "assets/apple.json",
            R"({"type": "Tests.FruitSO", "fields": {"itemName": "苹果", "itemType": 0, "price": 1}})");
        content.Write(
            "assets/pear.json",
            R"({"type": "Tests.FruitSO", "fields": {"itemName": "梨", "itemType": 1, "price": 2}})");
        content.Write(
            "assets/green_apple.json",
            R"({"type": "Tests.FruitSO", "fields": {"itemName": "青苹果", "itemType": 0, "price": 3}})");
        content.Write(
            "assets/fig.json",
            R"({"type": "Tests.FruitSO", "fields": {"itemName": "无花果", "itemType": 7, "itemTemplate": "templates/fig.json"}})");
    }

    // A scene whose registry lists these entries (paths or null).
    FruitFactory* Load(const std::string& items) {
        // `items` is pasted in as raw JSON, so it must be a complete array, brackets included.
        content.Write("scenes/Shop.json", R"({"objects": [{"name": "Registry", "components": [
            {"type": "Tests.FruitFactory", "fields": {"itemDatas": )" +
                                              items + "}}]}]}");
        if (!world.LoadSceneNow("Shop")) return nullptr;
        return world.FindObjectOfType<FruitFactory>();
    }

    // Declared before the world and so destroyed after it.
    TempContent content;
    engine::World world;
};

TEST_F(ItemRegistryTest, LaterDuplicateTypeWinsWhilePositionsKeepEveryEntry) {
    FruitFactory* f =
        Load(R"(["assets/apple.json", "assets/pear.json", "assets/green_apple.json", "assets/fig.json"])");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Registry::Instance(), f);  // the scene's subclass is the registry of its kind

    EXPECT_EQ(f->GetItemSOFromType(int(Fruit::Apple))->itemName, "青苹果");
    EXPECT_EQ(f->GetItemSOFromType(int(Fruit::Pear))->price, 2);
    EXPECT_EQ(f->GetItemSOFromType(int(Fruit::Fig))->itemTemplate.path, "templates/fig.json");
    EXPECT_EQ(f->GetItemSO(0)->itemName, "苹果");
    EXPECT_EQ(f->GetItemSO(2)->itemName, "青苹果");
    EXPECT_EQ(f->GetItemSO(3)->GetItemType(), 7);
    // Four entries give three keys: green apple replaced apple under 0, beside 1 and 7.
    EXPECT_EQ(f->itemDic.size(), 3u);
}

TEST_F(ItemRegistryTest, MissesAreLoggedAndAnsweredWithNothing) {
    FruitFactory* f = Load(R"(["assets/apple.json", "assets/pear.json"])");
    ASSERT_NE(f, nullptr);
    struct Case {
        int index;
        bool found;
    };
    for (Case c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{2, false}, Case{1 << 30, false}}) {
        // A fresh capture per case, so an error from an earlier index can't be counted again.
        LogCapture log;
        EXPECT_EQ(f->GetItemSO(c.index) != nullptr, c.found) << c.index;
        EXPECT_EQ(log.Count(LogLevel::Error,
                            "ItemFactory: GetItemSO: index " + std::to_string(c.index) + " is out of range"),
                  c.found ? 0 : 1)
            << c.index;
    }
    LogCapture log;
    // Plum is a valid enum value with no asset in the list and -5 is no enum value; both are
    // answered the same way.
    EXPECT_EQ(f->GetItemSOFromType(int(Fruit::Plum)), nullptr);
    EXPECT_EQ(f->GetItemSOFromType(-5), nullptr);
    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "ItemFactory: GetItemSOFromType: type 2 is not found");
    EXPECT_EQ(entries[1].message, "ItemFactory: GetItemSOFromType: type -5 is not found");
}

TEST_F(ItemRegistryTest, EmptyEntriesAreSkippedWithAnErrorAndTheRestRegister) {
    // Must exist before Load, because the skipped entries are reported while the scene loads.
    LogCapture log;
    // An explicit null and an asset file that doesn't exist both leave an empty entry.
    FruitFactory* f = Load(R"([null, "assets/pear.json", "assets/missing.json", "assets/fig.json"])");
    ASSERT_NE(f, nullptr);
    // Empty entries keep their slots, so positions still match the scene's list: fig stays at 3.
    EXPECT_EQ(f->itemDatas.size(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Error, "ItemFactory: itemDatas[0] is empty, skipped"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "ItemFactory: itemDatas[2] is empty, skipped"), 1);
    EXPECT_NE(f->GetItemSOFromType(int(Fruit::Pear)), nullptr);
    EXPECT_NE(f->GetItemSOFromType(int(Fruit::Fig)), nullptr);
    EXPECT_EQ(f->GetItemSO(0), nullptr);  // in range, but empty
}

TEST_F(ItemRegistryTest, ReadingTheRegistryWithoutOneInTheSceneMakesAnEmptyPersistentOne) {
    world.CreateEmptyScene("Empty");
    Registry* r = Registry::Instance();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->GetEntity()->GetScene()->IsPersistent());
    // Started after the registry was made, so only the two failed lookups count.
    LogCapture log;
    EXPECT_EQ(r->GetItemSOFromType(0), nullptr);
    EXPECT_EQ(r->GetItemSO(0), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

}  // namespace
