// Pictures of the Treasure scene without any display: the game executable
// walks the player into the detector shop and writes the last frame. Checks
// the beach and the shop stall in the view, and the HUD: the money panel's
// coin, the slot row with its locked place and video mark, and the purchase
// button the shop region shows. Then digging (a crack right under the
// detector, the dig button and its filling bar) and the reveal at the wash
// table (the washed duck in the wash view beside the card), and the museum
// with a stored game's exhibits floating on their pedestals, their labels, the
// income label with its "x2" and the offer openers, and an offer window
// dimming the whole HUD. Copies go to the build folder (treasure_*.png) for a
// look by eye.

#include <fstream>

#include "engine/json.h"
#include "render/game_shot.h"

namespace {

using game_shot::Picture;
namespace fs = std::filesystem;

// The lit sand of the beach and the stall's warm red.
bool Sand(glm::ivec3 p) { return p.r > 170 && p.g > 140 && p.b > 70 && p.r > p.b + 50 && p.g > p.b + 25; }
bool Stall(glm::ivec3 p) { return p.r > 150 && p.g > 50 && p.g < p.r - 60 && p.b < p.g + 10; }

class TreasureScreenshotTest : public game_shot::GameShotTest {
  protected:
    TreasureScreenshotTest() : GameShotTest("treasure-shot-") {}

    // A copy of the content whose cracks come up right under the detector
    // after a second of walking, with `save` as the stored game (when given).
    std::string Content(const std::string& save = "", const engine::Json& rigAt = nullptr) {
        const fs::path content = dir / "content";
        fs::copy(gametest::BuiltContentDir(), content, fs::copy_options::recursive);
        const fs::path scene = content / "scenes" / "Treasure.json";
        engine::Json doc = engine::Json::parse(std::ifstream(scene));
        bool patched = false;
        for (auto& object : doc["objects"])
            if (object.contains("components"))
                for (auto& c : object["components"])
                    if (c.value("type", "") == "Treasures.TreasureSpawnManager") {
                        c["fields"]["spawnRangeMultiplier"] = 0;
                        c["fields"]["spawnTimeRange"] = engine::Json::array({1, 1});
                        patched = true;
                    }
        EXPECT_TRUE(patched) << "the scene has its spawner";
        if (!rigAt.is_null())
            for (auto& object : doc["objects"])
                if (object.value("id", "") == "rig") object["position"] = rigAt;
        std::ofstream(scene) << doc.dump();
        if (!save.empty()) {
            fs::create_directories(content / "SaveData");
            std::ofstream(content / "SaveData" / "TreasureSave.json") << save;
        }
        return content.string();
    }
    Picture Shoot(const std::string& content, const std::string& name, const std::string& steps, int frames) {
        const fs::path input = dir / (name + ".json");
        std::ofstream(input) << R"({"steps": [)" << steps << "]}";
        const fs::path shot = dir / (name + ".png");
        EXPECT_EQ(RunGame("--content-dir '" + content + "' --scene Treasure --frames " + std::to_string(frames) +
                          " --input '" + input.string() + "' --screenshot '" + shot.string() + "'"),
                  0)
            << Log();
        Picture pic;
        EXPECT_TRUE(game_shot::LoadPicture(shot, pic)) << "no PNG written\n" << Log();
        std::error_code ec;
        fs::copy_file(shot, fs::path(gametest::BinaryDir()) / ("treasure_" + name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
        return pic;
    }
};

TEST_F(TreasureScreenshotTest, ShopRegionWithTheHud) {
    // Forward from the spawn point into the detector shop, then stand.
    Picture shot = ShootScene("Treasure", "shop",
                              R"({"frame": 5, "axis": "Vertical", "value": 1}, {"frame": 120, "axis": "Vertical", "value": 0})",
                              180, "treasure_");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.Share(Sand), 0.05) << "the beach fills part of the view";
    EXPECT_GT(shot.Share(Stall), 0.01) << "the shop stall is in view";
    // The money panel's coin (top left, yellow).
    glm::ivec3 coin = shot.At(44, 680);
    EXPECT_GT(coin.r, 200) << coin.r << "," << coin.g << "," << coin.b;
    EXPECT_GT(coin.g, 150);
    EXPECT_LT(coin.b, 100);
    // The first slot of the row (bottom centre, dark blue) and the locked third
    // one's red video mark.
    glm::ivec3 slot = shot.At(352, 34);
    EXPECT_LT(slot.r, 80) << slot.r << "," << slot.g << "," << slot.b;
    EXPECT_GT(slot.b, slot.r + 20);
    glm::ivec3 video = shot.At(640, 92);
    EXPECT_GT(video.r, 180) << video.r << "," << video.g << "," << video.b;
    EXPECT_LT(video.g, 100);
    // The purchase button of the shop region (bottom right, green).
    glm::ivec3 buy = shot.At(925, 185);
    EXPECT_GT(buy.g, buy.r + 60) << buy.r << "," << buy.g << "," << buy.b;
    EXPECT_GT(buy.g, buy.b + 60);
}

TEST_F(TreasureScreenshotTest, DiggingACrackWithTheBarFilling) {
    // Back into the search field, slowly at its edge so the crack that comes
    // up under the detector is where the player stands; two taps.
    Picture shot = Shoot(Content(), "dig",
                         R"({"frame": 5, "axis": "Vertical", "value": -1},
                            {"frame": 195, "axis": "Vertical", "value": -0.2},
                            {"frame": 340, "axis": "Vertical", "value": 0},
                            {"frame": 355, "tap": "DigButton"},
                            {"frame": 365, "tap": "DigButton"})",
                         390);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.Share(Sand), 0.05) << "the beach fills part of the view";
    // The dig button (bottom right, orange) and the bar above it, filled from the left.
    glm::ivec3 button = shot.At(1040, 250);
    EXPECT_GT(button.r, 200) << button.r << "," << button.g << "," << button.b;
    EXPECT_GT(button.r, button.b + 120);
    EXPECT_GT(button.g, button.b + 40);
    glm::ivec3 fill = shot.At(880, 384);
    EXPECT_GT(fill.r, 220) << fill.r << "," << fill.g << "," << fill.b;
    EXPECT_GT(fill.g, 150);
    EXPECT_LT(fill.b, 110);
    glm::ivec3 empty = shot.At(1222, 384);
    EXPECT_LT(empty.r, 90) << "the bar's end is still empty: " << empty.r << "," << empty.g << "," << empty.b;
}

TEST_F(TreasureScreenshotTest, TheRevealCardBesideTheWashedDuck) {
    // A stored game with an unwashed duck in the first place: select it, walk
    // to the wash table, wash, spray until the crust is gone, wait for the card.
    const std::string save =
        R"({"inventoryDataList": [{"itemIndex": 0, "treasureType": 1, "isWashed": false}], "needTutorial": false})";
    Picture shot = Shoot(Content(save), "reveal",
                         R"({"frame": 30, "tap": "Slot0"},
                            {"frame": 40, "axis": "Vertical", "value": 1},
                            {"frame": 64, "axis": "Vertical", "value": 0},
                            {"frame": 64, "axis": "Horizontal", "value": -1},
                            {"frame": 370, "axis": "Horizontal", "value": 0},
                            {"frame": 385, "tap": "WashButton"},
                            {"frame": 450, "press": "Fire1"},
                            {"frame": 620, "release": "Fire1"})",
                         780);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // The card on the right: its cream window and orange banner.
    glm::ivec3 card = shot.At(720, 300);
    EXPECT_GT(card.r, 230) << card.r << "," << card.g << "," << card.b;
    EXPECT_GT(card.g, 220);
    EXPECT_GT(card.b, 190);
    glm::ivec3 banner = shot.At(720, 560);
    EXPECT_GT(banner.r, 230) << banner.r << "," << banner.g << "," << banner.b;
    EXPECT_LT(banner.b, 110);
    // Its close button (green).
    glm::ivec3 close = shot.At(880, 200);
    EXPECT_GT(close.g, close.r + 60) << close.r << "," << close.g << "," << close.b;
    // The washed yellow duck in the middle of the wash view, no grey crust around it.
    auto yellow = [](glm::ivec3 p) { return p.r > 180 && p.g > 140 && p.b < 90; };
    int duck = 0;
    for (int y = 300; y < 420; y += 6)
        for (int x = 580; x < 700; x += 6) duck += yellow(shot.At(x, y)) ? 1 : 0;
    EXPECT_GT(duck, 40) << "the duck fills the middle of the view";
}

TEST_F(TreasureScreenshotTest, TheMuseumWithExhibits) {
    // A stored game with four exhibits in the front row and double income,
    // the player standing at the museum's entrance.
    const std::string save = R"({"exhibitDataList": [{"slotIndex": 0, "treasureType": 1},
        {"slotIndex": 1, "treasureType": 16}, {"slotIndex": 2, "treasureType": 2}, {"slotIndex": 3, "treasureType": 9}],
        "isDoubleMoney": true, "needTutorial": false})";
    Picture shot = Shoot(Content(save, engine::Json::array({27, 0.05, -7.5})), "museum", "", 150);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    auto count = [&](int x0, int y0, int x1, int y1, auto test) {
        int n = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4) n += test(shot.At(x, y)) ? 1 : 0;
        return n;
    };
    // The museum's pale floor and the pedestals' red tops.
    auto floor = [](glm::ivec3 p) { return p.r > 190 && p.g > 185 && p.b > 170 && std::abs(p.r - p.b) < 40; };
    EXPECT_GT(shot.Share(floor), 0.04) << "the museum floor fills part of the view";
    auto red = [](glm::ivec3 p) { return p.r > 150 && p.g < 80 && p.b < 90; };
    EXPECT_GT(count(0, 0, 1280, 720, red), 20) << "pedestal tops and the crab";
    // The exhibits: the yellow duck, the golden dragon.
    auto yellow = [](glm::ivec3 p) { return p.r > 200 && p.g > 160 && p.b < 80; };
    EXPECT_GT(count(0, 150, 1280, 600, yellow), 20) << "duck and dragon on show";
    // The HUD: the income label's panel on the left, the pink offer openers in a row at the top.
    glm::ivec3 opener = shot.At(905, 669);
    EXPECT_GT(opener.r, 200) << opener.r << "," << opener.g << "," << opener.b;
    EXPECT_GT(opener.b, opener.g);
    EXPECT_LT(opener.g, 160);
    glm::ivec3 label = shot.At(30, 720 - 374);
    EXPECT_LT(label.r, 120) << "the income label's dark panel: " << label.r << "," << label.g << "," << label.b;
    EXPECT_GT(label.b, label.r);
}

// The double income offer opened from the HUD: its window lies on a layer
// above every HUD canvas, so its dimming covers the offer openers drawn after
// the HUD's windows, the tail button and the pause button of the canvas above.
TEST_F(TreasureScreenshotTest, OfferWindowOverTheHud) {
    Picture shot = ShootScene("Treasure", "offer", R"({"frame": 30, "tap": "DoubleMoneyOpener"})", 80, "treasure_");
    ASSERT_EQ(shot.width, 1280);
    const glm::ivec3 window = shot.At(400, 720 - 300);  // left of the description
    EXPECT_GT(window.r, 220) << "the window " << window.r << "," << window.g << "," << window.b;
    EXPECT_GT(window.g, 210);
    // Undimmed: an opener 242, the tail button 242, the pause button 94 at their brightest.
    game_shot::ExpectHudDimmed(shot, {{"opener", 510, 720 - 75, 150}, {"tail", 30, 720 - 272, 150},
                                      {"pause", 1175, 620, 58}});
}

}  // namespace
