#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"
#include "engine/world.h"
#include "games/slide/tools.h"

using namespace Slides;

// The shop's tools as authored: every file loads, and each tool in shop order
// costs more and gives more strength than the one before it.
TEST(SlideToolData, ToolsLoadAndRiseInPriceAndStrength) {
    const char* files[] = {"donut", "wood_boat", "duck", "box", "purple_bird", "crab", "ball", "white_boat"};
    engine::World world;
    engine::LogCapture log;
    std::set<ShopItemType> types;
    int lastPrice = 0, lastSpeed = 0;
    for (const char* f : files) {
        auto tool = world.LoadAsset<ShopItemSO>(std::string("assets/slide/tools/") + f + ".json");
        ASSERT_TRUE(tool) << f;
        EXPECT_FALSE(tool->itemName.empty()) << f;
        EXPECT_NE(tool->itemType, ShopItemType::None) << f;
        EXPECT_TRUE(types.insert(tool->itemType).second) << f << ": type used twice";
        EXPECT_GT(tool->price, lastPrice) << f;
        EXPECT_GT(tool->addSpeed, lastSpeed) << f;
        EXPECT_EQ(tool->trailColor.a, 1.0f) << f;
        lastPrice = tool->price;
        lastSpeed = tool->addSpeed;
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);
}
