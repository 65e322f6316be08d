// The Market scene, headless: aiming, picking onto the hand stack, the cart-full
// message, discarding, judging shelves with the preview, placing for score,
// filling every shelf for the pass panel, and the save across a reload.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <cctype>
#include <map>

#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "games/market/camera_event.h"
#include "games/market/hand.h"
#include "games/market/market_objects.h"
#include "games/market/robots.h"
#include "games/market/shelves.h"
#include "games/market/skills.h"
#include "games/market/upgrade_panel.h"
#include "bridge/ad_manager.h"
#include "scene_test.h"

namespace {

namespace fs = std::filesystem;
using Markets::MarketObj;
using gametest::kFrame;

// Fixture for the Market tests. Load finds the objects the tests talk to, the LookFrom family
// steers the player, and Pick and Tap press the buttons a player would press, so state changes
// mostly go through the real aim and UI path. The cached pointers belong to the current world and
// are valid only until it is replaced.
class MarketScene : public gametest::SceneTest {
  protected:
    // Destroys the world while a log capture is open, so a warning raised during the scene's own
    // teardown fails the test too. The inner block ends the capture before the base fixture tears
    // down.
    void TearDown() override {
        {
            engine::LogCapture log;
            world.reset();
            NoWarnings(log);
        }
        SceneTest::TearDown();
    }

    // Loads the scene and, unless `watchIntro`, plays past the intro (4 s: flight, wait, fades).
    void Load(bool watchIntro = false) {
        ASSERT_TRUE(world->LoadScene("Market"));
        // One frame runs before the look-ups below. An ASSERT here returns from Load only, not
        // from the calling test, so after a failure the test goes on with whatever pointers were
        // set.
        world->Step(kFrame);
        ASSERT_NE(world->ActiveScene(), nullptr);
        ASSERT_EQ(world->ActiveScene()->Name(), "Market");
        player = world->FindWithTag("Player");
        head = world->Find("Head");
        ASSERT_TRUE(player && head);
        hand = world->FindObjectOfType<Markets::HandSlot>();
        score = world->FindObjectOfType<Markets::ScoreSystem>();
        sender = world->FindObjectOfType<CameraEvent::CameraEventSender>();
        registry = world->FindObjectOfType<Markets::MarketObjManager>();
        ASSERT_TRUE(hand && score && sender && registry);
        if (watchIntro) return;
        // The intro lasts about 4 s, so 4.3 s leaves a small margin. The HUD is hidden during the
        // flight, which makes its visibility the sign that the intro has ended.
        world->RunFor(4.3f);
        ASSERT_TRUE(Shown("MarketHUD")) << "the intro is over";
    }
    // Starts again in a fresh world, so only what was saved survives. Load refreshes the fixture's
    // own pointers, but goods, shelves and robots that a test fetched earlier must be looked up
    // again.
    void Reload() {
        NewWorld();
        Load();
    }


    // Stands the player at `feet` and turns body and head to look at `target`.
    void LookFrom(glm::vec3 feet, glm::vec3 target) {
        // The body moves first and a frame runs, so that the camera position read next already
        // belongs to the new place. Reading the eye before that step would compute the direction
        // from the old spot.
        player->GetTransform().SetPosition(feet);
        world->Step(kFrame);
        glm::vec3 eye = world->Find("MainCamera")->GetTransform().Position();
        glm::vec3 d = glm::normalize(target - eye);
        // Yaw is measured from +Z towards +X: a direction of (0, 0, 1) gives 0 degrees and (1, 0,
        // 0) gives 90. The body takes only this turn about the vertical axis, while the head takes
        // the full direction including pitch. The target must not coincide with the eye, or the
        // direction cannot be normalised.
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        player->GetTransform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        head->GetTransform().SetForward(d);
        world->Step(kFrame);
        world->Step(kFrame);
    }
    // Searches the registry by entity name. A missing name records a failure but does not stop the
    // test, and the null result goes on to the caller, which normally dereferences it.
    MarketObj* Goods(const std::string& name) const {
        for (auto& r : registry->MarketObjs())
            if (r->GetEntity()->Name() == name) return r.Get();
        ADD_FAILURE() << "no goods " << name;
        return nullptr;
    }
    // Aims at the goods from in front of it, across its table.
    void AimAtGoods(MarketObj* m) {
        // The bounds are read at call time, so goods that were dropped or moved are aimed at where
        // they are now. The aim point lies above the centre by half of extents.y.
        engine::Bounds b = m->col->GetBounds();
        glm::vec3 c = b.center;
        glm::vec3 feet{c.x, 0.02f, c.z - 1.5f};
        if (c.y < 0.5f) feet = {c.x, 0.02f, c.z - 1.3f};  // lying on the floor
        LookFrom(feet, c + glm::vec3(0, b.extents.y * 0.5f, 0));
        ASSERT_NE(sender->CurrentTarget(), nullptr) << m->GetEntity()->Name();
        // Checks that the aim resolves to exactly this item, so another item or a piece of
        // furniture in the way is reported here, by name, and not later as a puzzling count.
        ASSERT_EQ(Markets::MarketObjOf(sender->CurrentTarget()), m) << m->GetEntity()->Name();
    }
    // Proves that the button was offered, not that the item was taken. The cart-full case depends
    // on this: the button still shows there, but the tap is refused.
    void Pick(MarketObj* m) {
        AimAtGoods(m);
        ASSERT_TRUE(Shown("PickUpButton"));
        Tap("PickUpButton");
    }
    Markets::MarketContainer* Shelf(const char* name) const {
        return world->Find(name)->GetComponent<Markets::MarketContainer>();
    }
    // Aims at the shelf from 2 m in front of it (its open side faces its -Z).
    void AimAtShelf(const char* name) {
        const auto& t = world->Find(name)->GetTransform();
        glm::vec3 p = t.Position();
        // The shelf's forward axis points to its back, so stepping against it leads to the open
        // side. With forward (0, 0, 1) and the shelf at z = 5, the feet stand at z = 3. The
        // heights are then fixed at 0.02 for the feet and 0.9 for the aim, whatever the height of
        // the shelf's origin.
        glm::vec3 feet = p - t.Forward() * 2.0f;
        LookFrom({feet.x, 0.02f, feet.z}, {p.x, 0.9f, p.z});
        ASSERT_NE(sender->CurrentTarget(), nullptr);
        ASSERT_EQ(sender->CurrentTarget()->GetEntity()->Name(), name);
    }
    // Looks steeply upwards from the front of the shop, so that no goods, shelf or robot stays
    // under the cross and the buttons tied to a target disappear.
    void AimAway() { LookFrom({0, 0.02f, -6}, {0, 6, 9}); }
    // Names count from 1 and the vector from 0, so OfKind("Cola")[0] is Cola1 and [3] is Cola4.
    std::vector<MarketObj*> OfKind(const std::string& kind) const {
        std::vector<MarketObj*> out;
        for (int i = 1; i <= 4; ++i) out.push_back(Goods(kind + std::to_string(i)));
        return out;
    }
    // No warning or error line (but those that start with `other`, another part's).
    void NoWarnings(const engine::LogCapture& log, const std::string& other = "") {
        // rfind with position 0 works as a starts-with test. An empty prefix matches every
        // message, so without the separate empty() check the default call would skip all lines and
        // never fail.
        for (const auto& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning && (other.empty() || e.message.rfind(other, 0) != 0))
                ADD_FAILURE() << e.message;
    }

    engine::Entity* player = nullptr;
    engine::Entity* head = nullptr;
    Markets::HandSlot* hand = nullptr;
    Markets::ScoreSystem* score = nullptr;
    CameraEvent::CameraEventSender* sender = nullptr;
    Markets::MarketObjManager* registry = nullptr;
};

TEST_F(MarketScene, LoadsCleanlyWithEveryKindOnItsShelf) {
    // Opened before Load, so that messages from building the scene count as well.
    engine::LogCapture log;
    Load();
    NoWarnings(log);
    // Six kinds with four goods each.
    EXPECT_EQ(registry->MarketObjs().size(), 24u);
    auto* containers = world->FindObjectOfType<Markets::ContainerManager>();
    EXPECT_EQ(containers->Count(), 6u);
    for (const char* kind : {"Cola", "Chips", "Noodles", "Bread", "Apple", "Milk"}) {
        auto* shelf = containers->BySubCategory(kind);
        ASSERT_NE(shelf, nullptr) << kind;
        // One slot for each item of the kind: with fewer, the shop could never be completed, and
        // with more, a shelf could never become full.
        EXPECT_EQ(shelf->containerSlots.size(), registry->BySubCategory(kind).size()) << kind;
    }
    EXPECT_EQ(Text("CartText"), "0/6");
    EXPECT_EQ(Text("ScoreText"), "0分");
    // The player starts with the cross on the chips of the middle table.
    ASSERT_NE(sender->CurrentTarget(), nullptr);
    EXPECT_EQ(Markets::MarketObjOf(sender->CurrentTarget())->GetEntity()->Name(), "Chips2");
    EXPECT_TRUE(Shown("PickUpButton"));
    EXPECT_FALSE(Shown("PlaceButton"));
    EXPECT_FALSE(Shown("DiscardButton"));
    EXPECT_FALSE(Shown("PassPanel"));
}

TEST_F(MarketScene, PickDiscardJudgePlaceAndReload) {
    engine::LogCapture log;
    Load();
    auto colas = OfKind("Cola");
    auto chips = OfKind("Chips");

    // Aiming highlights the goods and shows the pick button.
    AimAtGoods(colas[0]);
    // The highlight is read from the renderer on the collider's entity. The same colour is
    // compared again after looking away, to show that it is taken back.
    auto* body = colas[0]->col->GetEntity()->GetComponent<engine::Renderer>();
    EXPECT_EQ(body->SharedMaterial()->color, glm::vec4(1.0f, 0.95f, 0.35f, 1));
    EXPECT_TRUE(Shown("PickUpButton"));
    AimAway();
    EXPECT_NE(body->SharedMaterial()->color, glm::vec4(1.0f, 0.95f, 0.35f, 1));
    EXPECT_FALSE(Shown("PickUpButton"));

    // Four colas, then two chips: 1/6 ... 6/6 with the top goods' name.
    std::vector<MarketObj*> picks = {colas[0], colas[1], colas[2], colas[3], chips[0], chips[1]};
    // i + 1 is the count after the pick: i = 3 gives "4/6" with cola on top, and i = 4 gives "5/6"
    // with chips on top.
    for (std::size_t i = 0; i < picks.size(); ++i) {
        Pick(picks[i]);
        world->Step(kFrame);
        EXPECT_EQ(Text("CartText"), std::to_string(i + 1) + "/6");
        EXPECT_EQ(Text("TopName"), std::string("当前物品:\n") + (i < 4 ? "可乐" : "薯片"));
    }
    EXPECT_TRUE(Shown("DiscardButton"));
    // A seventh: the cart is full.
    Pick(chips[2]);
    // The refused pick must change nothing: the hand still holds six and the seventh item stays
    // Idle, free to be picked later.
    EXPECT_EQ(hand->Count(), 6);
    EXPECT_TRUE(Shown("Prompt"));
    EXPECT_EQ(Text("PromptText"), "购物车已满，请先放置或丢弃物品。");
    EXPECT_EQ(chips[2]->state, MarketObj::ObjectState::Idle);

    // The stack stands in front of the player, the goods parented to the hand.
    world->RunFor(1.0f);
    EXPECT_EQ(colas[0]->GetEntity()->Parent()->Name(), "Hand");

    // Discard the top chips in the open: it drops to the floor and can be picked again.
    LookFrom({0, 0.02f, -6}, {0, 1.6f, 0});
    // The hand works as a stack, so discarding takes the last item picked, chips[1]. It is Idle at
    // once, before it has finished falling.
    Tap("DiscardButton");
    EXPECT_EQ(hand->Count(), 5);
    EXPECT_EQ(chips[1]->state, MarketObj::ObjectState::Idle);
    world->RunFor(2.0f);
    EXPECT_LT(chips[1]->col->GetBounds().Min().y, 0.05f) << "on the floor";
    Pick(chips[1]);
    // Picked up again, chips[1] is back on top, so the order from the bottom is once more four
    // colas, chips[0], chips[1]. The slot checks below depend on it.
    EXPECT_EQ(hand->Peek(), chips[1]);
    world->RunFor(0.5f);

    // A wrong shelf says so; the right one shows the preview and the place button.
    AimAtShelf("ShelfCola");
    // Only the top item is judged. Four colas lie further down in the hand, yet the cola shelf is
    // wrong as long as chips are on top.
    EXPECT_EQ(Text("ContainerText"), "错误的货架");
    EXPECT_FALSE(Shown("PlaceButton"));
    AimAtShelf("ShelfChips");
    auto* containerText = world->Find("ContainerText");
    EXPECT_TRUE(containerText->ActiveInHierarchy());
    EXPECT_EQ(containerText->GetComponent<engine::ui::Text>()->text, "正确的货架");
    EXPECT_TRUE(Shown("PlaceButton"));
    auto* chipsShelf = Shelf("ShelfChips");
    auto* preview = world->FindObjectOfType<Markets::ContainerObjPrompt>()->PromptObj();
    ASSERT_NE(preview, nullptr);
    // The preview hangs in the first free slot, which is where the next placed item will go.
    EXPECT_EQ(preview->Parent(), chipsShelf->containerSlots[0]->GetEntity());

    // Placing the two chips: +3 each, in slot order.
    Tap("PlaceButton");
    // Goods leave the hand from the top while slots fill from 0, so the order turns round:
    // chips[1] goes to slot 0 and chips[0] to slot 1. The score goes 0, 3, 6.
    EXPECT_EQ(score->score, 3);
    EXPECT_EQ(Text("ScoreText"), "3分");
    world->RunFor(0.2f);
    Tap("PlaceButton");
    EXPECT_EQ(score->score, 6);
    EXPECT_EQ(chips[1]->GetEntity()->Parent(), chipsShelf->containerSlots[0]->GetEntity());
    EXPECT_EQ(chips[0]->GetEntity()->Parent(), chipsShelf->containerSlots[1]->GetEntity());
    world->RunFor(0.2f);
    // The player has not moved. Placing the last chips brings colas[3] to the top, and that alone
    // must withdraw the button.
    EXPECT_FALSE(Shown("PlaceButton")) << "colas on top now: the wrong shelf";

    // Three of the four colas.
    AimAtShelf("ShelfCola");
    // Takes colas[3], colas[2] and colas[1] into slots 0, 1 and 2 and leaves colas[0] in the hand.
    // Three placements add 9 to the 6 points so far, giving 15.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Shown("PlaceButton"));
        Tap("PlaceButton");
        world->RunFor(0.1f);
    }
    EXPECT_EQ(score->score, 15);
    auto* colaShelf = Shelf("ShelfCola");
    EXPECT_EQ(colas[3]->GetEntity()->Parent(), colaShelf->containerSlots[0]->GetEntity());
    EXPECT_EQ(colas[1]->GetEntity()->Parent(), colaShelf->containerSlots[2]->GetEntity());
    world->RunFor(1.0f);
    NoWarnings(log);

    // Reload: the shelved goods are back in their slots at once, the held cola on its table.
    Reload();
    NoWarnings(log);
    EXPECT_EQ(score->score, 15);
    EXPECT_EQ(Text("ScoreText"), "15分");
    // The contents of the hand are not kept across a reload: the cart is empty, and the cola that
    // was held is Idle under Goods again.
    EXPECT_EQ(Text("CartText"), "0/6");
    // The old pointers refer to objects of the destroyed world, so goods and shelves are fetched
    // anew before they are used.
    colas = OfKind("Cola");
    chips = OfKind("Chips");
    colaShelf = Shelf("ShelfCola");
    chipsShelf = Shelf("ShelfChips");
    EXPECT_EQ(colas[3]->GetEntity()->Parent(), colaShelf->containerSlots[0]->GetEntity());
    EXPECT_EQ(colas[2]->GetEntity()->Parent(), colaShelf->containerSlots[1]->GetEntity());
    EXPECT_EQ(colas[1]->GetEntity()->Parent(), colaShelf->containerSlots[2]->GetEntity());
    EXPECT_EQ(chips[1]->GetEntity()->Parent(), chipsShelf->containerSlots[0]->GetEntity());
    for (MarketObj* m : {colas[1], colas[2], colas[3], chips[0], chips[1]}) {
        EXPECT_EQ(m->state, MarketObj::ObjectState::Placed);
        EXPECT_EQ(m->GetTransform().LocalPosition(), glm::vec3(0.0f));
    }
    EXPECT_EQ(colas[0]->state, MarketObj::ObjectState::Idle);
    EXPECT_EQ(colas[0]->GetEntity()->Parent()->Name(), "Goods");
    EXPECT_GT(colas[0]->GetTransform().Position().y, 0.75f) << "back on its table";
    // Three colas and two chips. The cola that was only held must not count as collected.
    EXPECT_EQ(registry->CollectedItemIds().size(), 5u);
}

TEST_F(MarketScene, FillingEveryShelfOpensThePassPanelOnce) {
    engine::LogCapture log;
    Load();
    world->RunFor(8.0f);  // some time in the shop before the last shelf fills
    auto* audio = world->FindObjectOfType<Tools::AudioManager>();
    const std::map<std::string, const char*> shelves = {{"Cola", "ShelfCola"},   {"Chips", "ShelfChips"},
                                                        {"Noodles", "ShelfNoodles"}, {"Bread", "ShelfBread"},
                                                        {"Apple", "ShelfApple"}, {"Milk", "ShelfMilk"}};
    bool buyHeard = false;
    // Each round picks four goods, which fits the capacity of six, and empties the hand again
    // before the next kind. The order is that of this list, not the sorted order of the map.
    for (const char* kind : {"Cola", "Chips", "Noodles", "Bread", "Apple", "Milk"}) {
        SCOPED_TRACE(kind);
        for (MarketObj* m : OfKind(kind)) Pick(m);
        world->RunFor(0.5f);
        AimAtShelf(shelves.at(kind));
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Shown("PlaceButton")) << i;
            Tap("PlaceButton");
            // The sound is sampled right after each tap, because it may have ended by the time the
            // loops finish. Hearing it once in the 24 placements is enough.
            buyHeard = buyHeard || audio->IsPlaying("Buy");
            world->RunFor(0.1f);
        }
        EXPECT_TRUE(Shelf(shelves.at(kind))->IsFull());
    }
    EXPECT_TRUE(buyHeard) << "a full shelf plays Buy";
    // 24 goods at 3 points each.
    EXPECT_EQ(score->score, 72);
    world->RunFor(0.5f);
    ASSERT_TRUE(Shown("PassPanel"));
    const std::string shown = Text("PassTime");
    ASSERT_EQ(shown.size(), 5u) << shown;
    // Expects two digits, a colon and two digits, such as "00:13". The cast matters because
    // isdigit is undefined for negative char values.
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(shown[i]))) << shown;
    EXPECT_EQ(shown[2], ':') << shown;
    auto* pass = world->FindObjectOfType<Markets::MarketPassTime>(true);
    // A loose lower bound: the 8 s wait and the six rounds with 0.9 s of waiting each already make
    // 13.4 s after the intro.
    EXPECT_GE(pass->passTime, 10);
    // Copied out, because the object it comes from does not outlive the reload.
    const std::int64_t passTime = pass->passTime;
    Tap("PassCloseButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("PassPanel"));
    NoWarnings(log);

    Reload();
    NoWarnings(log);
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("PassPanel")) << "the silent refill opens nothing";
    EXPECT_EQ(score->score, 72);
    // Refilling the shelves from the save must not stamp a new time, although several seconds have
    // passed in the new world.
    EXPECT_EQ(world->FindObjectOfType<Markets::MarketPassTime>(true)->passTime, passTime);
    for (auto& r : registry->MarketObjs()) {
        EXPECT_EQ(r->state, MarketObj::ObjectState::Placed) << r->GetEntity()->Name();
        EXPECT_EQ(r->GetTransform().LocalPosition(), glm::vec3(0.0f)) << r->GetEntity()->Name();
        EXPECT_NE(r->GetEntity()->Parent()->GetComponent<Markets::ContainerSlot>(), nullptr);
    }
    EXPECT_TRUE(world->FindObjectOfType<Markets::ContainerManager>()->IsAllContainerFull());
}

TEST_F(MarketScene, TheIntroFliesFadesAndGreetsAtEveryStart) {
    engine::LogCapture log;
    Load(true);
    auto* camera = world->FindObjectOfType<Markets::StartCamera>(true);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->GetEntity()->ActiveInHierarchy());
    EXPECT_FALSE(Shown("MarketHUD")) << "hidden while the camera flies";
    const glm::vec3 from = camera->GetTransform().Position();
    world->RunFor(1.1f);
    EXPECT_GT(glm::distance(camera->GetTransform().Position(), from), 1.0f) << "on its way";
    EXPECT_FALSE(Shown("GreetingBox")) << "the greeting waits for the fade";
    world->RunFor(2.0f);  // 3.1 s: the flight is over, the mask fades in
    EXPECT_TRUE(Shown("StartMask"));
    world->RunFor(1.2f);  // 4.3 s
    EXPECT_FALSE(camera->GetEntity()->ActiveInHierarchy());
    EXPECT_FALSE(Shown("StartMask"));
    EXPECT_TRUE(Shown("MarketHUD"));
    EXPECT_TRUE(Shown("GreetingBox")) << "greeted after the fade";
    EXPECT_EQ(Text("GreetingText"), "把超市整理干净吧");
    // An exact comparison, so the flight has to finish precisely on the target and not merely near
    // it.
    EXPECT_EQ(camera->GetTransform().Position(), world->Find("IntroTarget")->GetTransform().Position());
    NoWarnings(log);
    // The intro belongs to every start of the scene.
    Reload();
    EXPECT_TRUE(Shown("MarketHUD"));
    NoWarnings(log);
}

namespace {
// Finds a robot by its id, or returns null. The search passes true because robots that are not
// bought are inactive and must still be found.
Markets::MarketRobot* RobotNo(engine::World& w, int id) {
    for (auto* r : w.FindObjectsOfType<Markets::MarketRobot>(true))
        if (r->robotId == id) return r;
    return nullptr;
}
}  // namespace

TEST_F(MarketScene, RobotsSkillsAndTheUpgradePanel) {
    engine::LogCapture log;
    Load();
    EXPECT_FALSE(Shown("RedPoint")) << "nothing is affordable at 0";
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(RobotNo(*world, i), nullptr);
        EXPECT_FALSE(RobotNo(*world, i)->GetEntity()->ActiveSelf()) << "not bought yet";
    }

    // The 100-score video.
    Tap("ScoreOfferButton");
    world->RunFor(0.5f);
    Tap("ADScoreButton");
    // The points arrive within the tap itself. They pay for everything that follows: 100 - 12 =
    // 88, - 15 = 73, - 15 = 58.
    EXPECT_EQ(score->score, 100);
    world->RunFor(0.6f);
    EXPECT_FALSE(Shown("ScoreOfferPanel"));
    EXPECT_EQ(Text("PromptText"), "恭喜获得100积分");
    EXPECT_TRUE(Shown("RedPoint"));

    // The panel opens on search-same.
    Tap("UpgradeOpenButton");
    world->RunFor(0.5f);
    ASSERT_TRUE(Shown("UpgradePanel"));
    EXPECT_EQ(Text("DetailName"), "同类搜索");
    EXPECT_EQ(Text("DetailLevel"), "等级 0/3");
    EXPECT_EQ(Text("DetailCold"), "冷却时间 10s -> 8s");
    EXPECT_EQ(Text("SkillBuyButtonText"), "解锁  12积分");
    EXPECT_FALSE(Shown("RobotBuyButton"));
    Tap("SkillBuyButton");
    EXPECT_EQ(score->score, 88);
    EXPECT_EQ(Text("DetailLevel"), "等级 1/3");
    EXPECT_EQ(Text("SkillBuyButtonText"), "升级  20积分");
    world->Step(kFrame);

    // The large cart: capacity 6 -> 7.
    Tap("大号购物车");
    EXPECT_EQ(Text("DetailCold"), "购物车容量6 -> 7");
    Tap("SkillBuyButton");
    EXPECT_EQ(score->score, 73);
    EXPECT_EQ(Text("DetailCold"), "购物车容量7 -> 8");
    // The purchase reaches the hand directly, without a reload.
    EXPECT_EQ(hand->capacity, 7);

    // Robot 1: unlock for 15, then one free level by video.
    Tap("机器人1号");
    EXPECT_EQ(Text("DetailName"), "清理机器人量产型1号");
    EXPECT_EQ(Text("DetailLevel"), "等级 0/3");
    EXPECT_EQ(Text("DetailCold"), "冷却时间 6s -> 4.5s");
    EXPECT_EQ(Text("RobotBuyButtonText"), "解锁  15积分");
    EXPECT_FALSE(Shown("SkillBuyButton"));
    Tap("RobotBuyButton");
    Markets::MarketRobot* robot = RobotNo(*world, 0);
    EXPECT_EQ(score->score, 58);
    EXPECT_TRUE(robot->GetEntity()->ActiveSelf());
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Idle);
    EXPECT_EQ(Text("RobotBuyButtonText"), "升级  15积分");
    Tap("ForceClaimButton");
    // Unlock and video together make level 1, not 2, whereas the skill above already reads 1/3
    // after its unlock alone.
    EXPECT_EQ(robot->RobotLevel(), 1);
    EXPECT_EQ(score->score, 58) << "free";
    EXPECT_EQ(Text("DetailCold"), "冷却时间 4.5s -> 3s");
    // Flush writes out pending data, so that ReadStored shows what a restart would find and not
    // just values in memory.
    LoadSaveSystem::SaveSystem::Flush();
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Markets::kMarketSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["robotLevels"][0], 1) << "the video's level is saved at once";
    world->Step(kFrame);
    auto* lock = world->FindObjectsOfType<Markets::RobotLockText>(true).front();
    EXPECT_EQ(lock->text->text, "等级1");
    Tap("UpgradeCloseButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("UpgradePanel"));
    EXPECT_EQ(Text("CartText"), "0/7");

    // Aiming at the robot: its line and the boot button; booting starts it.
    const glm::vec3 home = robot->GetTransform().Position();
    LookFrom({home.x, 0.02f, home.z - 2.0f}, home + glm::vec3(0, 0.45f, 0));
    EXPECT_TRUE(Shown("RobotPrompt"));
    EXPECT_EQ(Text("RobotPromptText"), "每4.5秒自动将一个物品放入货架");
    ASSERT_TRUE(Shown("RobotBootButton"));
    EXPECT_TRUE(Shown("Arrow"));
    const int before = score->score;
    const std::size_t collectedBefore = registry->CollectedItemIds().size();
    Tap("RobotBootButton");
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Moving);
    AimAway();
    EXPECT_FALSE(Shown("RobotPrompt"));

    // It fetches and shelves by itself, +3 each, and rests its cold time after each delivery.
    auto* move = robot->GetEntity()->GetComponent<Markets::RobotMove>();
    bool rested = false;
    // Runs until a rest and at least one delivery have been seen, or gives up after 1800 frames,
    // which is 30 s at 60 frames a second. The number of deliveries is left open, so the checks
    // below use ratios.
    for (int i = 0; i < 60 * 30 && !(rested && score->score >= before + 3); ++i) {
        world->Step(kFrame);
        rested = rested || (move->CurrentState() == "WaitToNextPick" && Shown("ColdText"));
    }
    EXPECT_GE(score->score, before + 3);
    EXPECT_TRUE(rested) << "the rest countdown shows above the robot";
    EXPECT_EQ((score->score - before) % 3, 0);
    // Each 3 points must match exactly one newly collected item: 6 points gained mean two new ids.
    EXPECT_EQ(registry->CollectedItemIds().size() - collectedBefore, static_cast<std::size_t>((score->score - before) / 3));
    for (int id : registry->CollectedItemIds())
        EXPECT_NE(registry->ByIndex(id)->GetEntity()->Parent()->GetComponent<Markets::ContainerSlot>(), nullptr);

    // Search-same: pick a cola, use the skill, its free colas light for 5 s, then it cools.
    std::vector<MarketObj*> freeColas;
    // The robot may have taken or shelved some colas already, so only Idle ones qualify. Two are
    // needed, one to pick and one to see lit.
    for (MarketObj* m : OfKind("Cola"))
        if (m->state == MarketObj::ObjectState::Idle) freeColas.push_back(m);
    ASSERT_GE(freeColas.size(), 2u);
    robot->SetState(Markets::MarketRobotState::Idle);  // resting, so the goods stay put
    robot->GetTransform().SetPosition(home);           // and out of the way of the aim
    Pick(freeColas[0]);
    world->RunFor(0.3f);
    // Looking away keeps the yellow aim highlight off the colas, so that the colour compared below
    // can only come from the skill.
    AimAway();
    Tap("SkillButton_searchSame");
    auto lit = [](MarketObj* m) {
        return m->col->GetEntity()->GetComponent<engine::Renderer>()->SharedMaterial()->color ==
               glm::vec4(0.3f, 1.0f, 0.95f, 1);
    };
    EXPECT_TRUE(lit(freeColas[1]));
    EXPECT_FALSE(lit(freeColas[0])) << "the one on the hand";
    auto* skillButton = world->Find("SkillButton_searchSame")->GetComponent<engine::ui::Button>();
    EXPECT_FALSE(skillButton->interactable);
    EXPECT_TRUE(Shown("ColdDisplay_searchSame"));
    // The panel promised 8 s for level 1. Counted from the tap, 5.2 s is past the 5 s of light but
    // still cooling, and 10.4 s is past both.
    world->RunFor(5.2f);
    EXPECT_FALSE(lit(freeColas[1]));
    EXPECT_FALSE(skillButton->interactable) << "still cooling";
    world->RunFor(5.2f);
    EXPECT_TRUE(skillButton->interactable);
    NoWarnings(log);

    // Reload: skills, robot and levels as they were; the robot waits to be started again.
    const int kept = score->score;
    Reload();
    robot = RobotNo(*world, 0);
    EXPECT_EQ(score->score, kept);
    EXPECT_TRUE(robot->GetEntity()->ActiveSelf());
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Idle);
    EXPECT_EQ(robot->RobotLevel(), 1);
    EXPECT_FALSE(RobotNo(*world, 1)->GetEntity()->ActiveSelf());
    EXPECT_EQ(world->FindObjectOfType<Markets::SearchSame>()->Level(), 1);
    EXPECT_EQ(world->FindObjectOfType<Markets::LargeCart>()->Level(), 1);
    EXPECT_EQ(Text("CartText"), "0/7");
    EXPECT_TRUE(world->Find("SkillButton_searchSame")->GetComponent<engine::ui::Button>()->interactable);
    // A skill that is not unlocked has its button in the scene, but it cannot be pressed.
    EXPECT_FALSE(world->Find("SkillButton_searchContainer")->GetComponent<engine::ui::Button>()->interactable);

    // Every shelf full with the robot at work: it stays bought across a reload.
    robot->SetState(Markets::MarketRobotState::Moving);
    auto* containers = world->FindObjectOfType<Markets::ContainerManager>();
    // Shelves the remaining goods directly, without the hand. Goods already placed are skipped,
    // and since no frame runs after the robot was started, it cannot have taken any of them yet.
    for (auto& r : registry->MarketObjs())
        if (r->state == MarketObj::ObjectState::Idle) containers->Collect_Save(r.Get());
    world->RunFor(3.0f);
    EXPECT_TRUE(containers->IsAllContainerFull());
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Moving) << "no work, but still bought";
    Reload();
    robot = RobotNo(*world, 0);
    EXPECT_TRUE(robot->GetEntity()->ActiveSelf());
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Idle);
    NoWarnings(log);
}

// As a player reaches it: the menu's Market button, the pause panel, back to the menu.
TEST_F(MarketScene, OpensFromTheMenuAndGoesBack) {
    // Must be set before the first scene loads, so that the boot goes on to the menu by itself.
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    ASSERT_TRUE(world->LoadScene(0));
    world->RunFor(1.2f);
    ASSERT_EQ(world->ActiveScene()->Name(), "Menu");
    engine::LogCapture log;  // from the menu on (the boot's host look-ups are not ours)
    Tap("LevelMarket");
    world->RunFor(2.0f);
    ASSERT_EQ(world->ActiveScene()->Name(), "Market");
    EXPECT_NE(world->FindObjectOfType<Markets::HandSlot>(), nullptr);
    Tap("PauseButton");
    // Counted in frames, so the length of the loop does not depend on the time scale, which drops
    // to 0 on the way. 40 frames are about 0.67 s at 60 a second.
    for (int i = 0; i < 40; ++i) world->Step(kFrame);
    EXPECT_EQ(engine::Time().timeScale, 0.0f);
    Tap("QuitToMenuButton");
    for (int i = 0; i < 150; ++i) world->Step(kFrame);
    EXPECT_EQ(world->ActiveScene()->Name(), "Menu");
    // Exactly one line: the Market's listeners are cleared once for this visit, not skipped and
    // not repeated.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Clearing listeners in Market scene."), 1);
    NoWarnings(log, "AdManager: city look-up failed");  // the desktop host has no look-up address here
}

}  // namespace
