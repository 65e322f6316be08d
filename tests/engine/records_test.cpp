/*
 * Checks how structs become JSON records and are read back through the fields that ENGINE_TYPE
 * blocks register. The first tests write a Save and read it again, then feed it missing, misshapen
 * and oversized values. The last test asks RecordIsPlain about a set of small types, each built to
 * contain one thing that does or doesn't make a record plain. That question is answered from the
 * type alone, so no object of these types is created.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/types.h"

namespace {

enum class Kind { A = 0, B = 1, C = 2 };

struct Item {
    int id = 0;
    std::string name;
};
ENGINE_TYPE(Item, "Test.Item") { type.Field("id", &Item::id).Field("name", &Item::name); }

// Holds one member of each kind the conversion must handle: wide integer, float, list of records,
// map, enum, optional and bool. The defaults matter, since a key that is missing or unusable
// leaves them in place.
struct Save {
    long long money = 0;
    float speed = 1.0f;
    std::vector<Item> items;
    std::map<std::string, int> counts;
    Kind kind = Kind::A;
    std::optional<int> best;
    bool flag = false;
};
ENGINE_TYPE(Save, "Test.Save") {
    type.Field("money", &Save::money)
        .Field("speed", &Save::speed)
        .Field("items", &Save::items)
        .Field("counts", &Save::counts)
        .Field("kind", &Save::kind)
        .Field("best", &Save::best)
        .Field("flag", &Save::flag);
}

TEST(Records, FieldsInDeclarationOrderAndBack) {
    Save s;
    s.money = 1234567890123LL;
    s.speed = 2.5f;
    s.items = {{1, "铲子"}, {2, "水枪"}};
    s.counts = {{"x", 3}};
    s.kind = Kind::C;
    s.best = 9;
    engine::Json j = engine::ToRecord(s);
    // Comparing the whole text pins down the key order, which follows the Field calls and not the
    // alphabet, and the enum being written as its number.
    EXPECT_EQ(j.dump(),
              R"({"money":1234567890123,"speed":2.5,"items":[{"id":1,"name":"铲子"},{"id":2,"name":"水枪"}],)"
              R"("counts":{"x":3},"kind":2,"best":9,"flag":false})");
    Save back;
    engine::FromRecord(j, back);
    EXPECT_EQ(back.money, s.money);
    EXPECT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1].name, "水枪");
    EXPECT_EQ(back.kind, Kind::C);
    EXPECT_EQ(back.best, 9);
}

TEST(Records, MissingKeysKeepValuesAndBadShapesAreSkipped) {
    engine::LogCapture log;
    Save s;
    s.speed = 7.0f;
    // Four situations in one record: text for a number and a number for a list are skipped with a
    // warning each, "flag" still applies after the bad "money", and "speed" is absent, so it keeps
    // the 7 set above.
    engine::FromRecord(engine::Json::parse(R"({"money": "lots", "flag": true, "items": 5, "extra": 1})"), s);
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.speed, 7.0f);
    EXPECT_TRUE(s.flag);
    EXPECT_TRUE(s.items.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save: field 'money' skipped"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save: field 'items' skipped"), 1);
}

TEST(Records, NumbersSaturateAtTheFieldsBounds) {
    struct Case {
        const char* json;
        long long money;
    };
    // The third number is 2^64 - 1, which fits only an unsigned 64-bit integer; a plain cast to
    // long long would make it -1 instead of the maximum. Fractions are cut toward zero, so -2.9
    // becomes -2 and not -3.
    for (Case c : {Case{R"({"money": 1e30})", std::numeric_limits<long long>::max()},
                   Case{R"({"money": -1e30})", std::numeric_limits<long long>::min()},
                   Case{R"({"money": 18446744073709551615})", std::numeric_limits<long long>::max()},
                   Case{R"({"money": 2.9})", 2}, Case{R"({"money": -2.9})", -2}}) {
        Save s;
        engine::FromRecord(engine::Json::parse(c.json), s);
        EXPECT_EQ(s.money, c.money) << c.json;
    }
    Item i;
    // 3000000000 fits a long long but not an int, so the bound must come from the field's own
    // type.
    engine::FromRecord(engine::Json::parse(R"({"id": 3000000000})"), i);
    EXPECT_EQ(i.id, std::numeric_limits<int>::max());
}

// Which save objects may have their record built off the main thread.
struct Placed {
    glm::vec3 at{};
    glm::quat turn{};
    engine::Json extra;
    engine::TemplateRef look;
    std::map<std::string, std::vector<std::optional<Kind>>> marks;
};
struct Pointing {
    int id = 0;
    engine::Ref<engine::Component> target;
};
struct HoldsPointing {
    std::vector<Pointing> entries;
};
// Contains itself through its children, so a check that follows field types must remember those it
// has already entered or it would never end.
struct Tree {
    std::string name;
    std::vector<Tree> children;
};
// Has no ENGINE_TYPE block on purpose; the next struct wraps it in an optional, which the check
// must look through to find it.
struct Unregistered {
    int x = 0;
};
struct HoldsUnregistered {
    std::optional<Unregistered> inner;
};
struct HoldsAsset {
    std::shared_ptr<engine::Asset> asset;
};

}  // namespace

ENGINE_TYPE(Placed, "Test.Placed") {
    type.Field("at", &Placed::at).Field("turn", &Placed::turn).Field("extra", &Placed::extra)
        .Field("look", &Placed::look).Field("marks", &Placed::marks);
}
ENGINE_TYPE(Pointing, "Test.Pointing") { type.Field("id", &Pointing::id).Field("target", &Pointing::target); }
ENGINE_TYPE(HoldsPointing, "Test.HoldsPointing") { type.Field("entries", &HoldsPointing::entries); }
ENGINE_TYPE(Tree, "Test.Tree") { type.Field("name", &Tree::name).Field("children", &Tree::children); }
ENGINE_TYPE(HoldsUnregistered, "Test.HoldsUnregistered") { type.Field("inner", &HoldsUnregistered::inner); }
ENGINE_TYPE(HoldsAsset, "Test.HoldsAsset") { type.Field("asset", &HoldsAsset::asset); }

namespace {

TEST(Records, OnlyRecordsOfPlainValuesThroughoutArePlain) {
    struct Case {
        const char* what;
        std::type_index type;
        bool plain;
    };
    // One bad member anywhere below makes the whole type not plain: HoldsPointing fails only
    // because of the Ref two levels down, inside the vector's element type.
    const Case cases[] = {
        {"numbers, texts, enums, containers, nested records", typeid(Save), true},
        {"glm values, raw JSON, template paths, nested containers", typeid(Placed), true},
        {"a record inside itself", typeid(Tree), true},
        {"a reference to a component", typeid(Pointing), false},
        {"a reference inside nested records", typeid(HoldsPointing), false},
        {"a data asset", typeid(HoldsAsset), false},
        {"a nested type the registry doesn't know", typeid(HoldsUnregistered), false},
        {"a type the registry doesn't know", typeid(Unregistered), false},
        {"a component", typeid(engine::Component), false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::RecordIsPlain(c.type), c.plain) << c.what;
}

}  // namespace

