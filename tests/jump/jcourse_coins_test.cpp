/*
 * Checks how coins reach an inventory: by bumping a cube, by touching a pick-up that may fly to
 * the player, and through a spawner that renews its pick-up. CoinTest subscribes to an int event
 * channel and keeps what arrives in coinEvents; PickUpTest builds on it with a floor, a multiplier
 * and a player. Some tests step the world until physics raises the trigger, others call
 * OnTriggerEnter directly. The outcome is then read from the inventory, the channel or the stored
 * save, whichever the case concerns. Items() has to run before anything copies the fixture's coin,
 * which is null until then.
 */
#include <gtest/gtest.h>

#include "character/motion/motion.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "games/jump/jump_actions.h"
#include "games/jump/pets.h"
#include "jcourse_fixture.h"

using namespace Jumps;
using jcoursetest::JumpCourseFixture;
using jcoursetest::kCoinId;

namespace {

TEST(CoinCubeAmount, FloorOfTheMultipliedCountButNeverBelowTheCount) {
    struct Row {
        int count;
        float multiplier;
        int paid;
    };
    // The result is the larger of the floored product and the count. So -2 × 4 = -8 gives back -2,
    // and 3 × 2.5 = 7.5 gives 7. 1000 × 1e9 = 1e12 does not fit an int, so the int maximum is
    // expected.
    const Row rows[] = {
        {1, 1.5f, 1},    // floor(1.5) = 1: the count itself
        {10, 1.5f, 15},  //
        {10, 0.05f, 10}, // floor(0.5) = 0: the count itself
        {10, 1.0f, 10},  //
        {3, 2.5f, 7},    //
        {0, 4.0f, 0},    // pays nothing
        {-2, 4.0f, -2},  // a negative count is never paid (the cube checks > 0)
        {1000, 1e9f, 2147483647},  // saturates instead of wrapping
    };
    for (const Row& r : rows)
        EXPECT_EQ(CoinCube::Amount(r.count, r.multiplier), r.paid) << r.count << " x " << r.multiplier;
}

class CoinTest : public JumpCourseFixture {
  protected:
    // One entry per payment announced on the channel, in order. Comparing the whole vector checks
    // the amount and also that nothing was paid twice.
    std::vector<int> coinEvents;
    std::shared_ptr<EventSystems::EventSO> channel = std::make_shared<EventSystems::EventSO>();

    void SetUp() override {
        JumpCourseFixture::SetUp();
        // The base SetUp comes first. The listener id is built from this fixture and the address
        // of coinEvents, and the handler appends to that vector through the captured this.
        channel->Subscribe<int>(events::ListenerId::Keyed(this, &coinEvents),
                                [this](const int& n) { coinEvents.push_back(n); });
    }
};

// The whole road of a bump: the rig jumps into a cube above it, the rise stops
// there, the cube pays count × multiplier, tells the channel and saves.
TEST_F(CoinTest, JumpingIntoACubeStopsTheRisePaysOnceAndSaves) {
    Floor();
    Factory({{AnimalType::Cricket, 1.0f, 200.0f, 1}});
    Table({{0, 6, ""}});
    Items();
    JumpMoneyMultiplier* multiplier = Multiplier(1.5f);
    engine::Entity* player = Rig();
    ASSERT_NE(player, nullptr);
    // The save manager covers the player, so the payment can be read back from storage with
    // StoredQuantity at the end.
    Manager({player});
    auto* inventory = player->GetComponent<Items::Inventory>();
    auto* jump = player->FindChild("Actions")->GetComponent<AnimalJump>();
    ASSERT_TRUE(inventory && jump);
    // The box is 1 high and centred on y = 2.5, so its underside hangs at y = 2. The rig has to
    // reach it with its head by jumping; the test never raises the trigger itself.
    Trigger("Cube", {0, 2.5f, 0}, {1, 1, 1}, [&](engine::Entity& e) {
        auto* cube = e.AddComponent<CoinCube>();
        cube->coinData = coin;
        cube->coinCount = 10;
        cube->jumpMoneyMultiplier = multiplier;
        cube->onCoinCollected = channel;
    });
    RunFor(0.5f);

    input.Press("Jump");
    float top = 0.0f;
    bool stopped = false;
    // The highest position is tracked over the whole jump, and resetVertical is latched into
    // stopped because the flag need not still be set when the loop ends.
    for (int i = 0; i < 90; ++i) {
        Frame();
        top = std::max(top, player->GetTransform().Position().y);
        if (jump->resetVertical) stopped = true;
    }
    input.Release("Jump");
    EXPECT_TRUE(stopped);
    EXPECT_LT(top, 1.2f) << "without the cube the jump would rise about 1.8";
    EXPECT_EQ(Coins(*inventory), 15);
    // floor(10 × 1.5) = 15, announced as a single event. A second payment during the same contact
    // would add an entry here and raise the inventory above 15.
    EXPECT_EQ(coinEvents, (std::vector<int>{15}));
    EXPECT_EQ(StoredQuantity(kCoinId), 15);
}

TEST_F(CoinTest, ACubeWithoutCoinsOrWithoutInventoryPaysNothingButStillStopsTheRise) {
    Items();
    engine::Entity* player = Player();
    auto* input = player->AddComponent<Characters::InputVelocity>();
    // The velocity has a sideways part as well as the rise. The check below expects all three
    // components at zero, so the bump clears the whole input velocity and not just y.
    input->SetVelocity({1, 6, 0});
    Make("Cube", [&](engine::Entity& e) {
        auto* cube = e.AddComponent<CoinCube>();
        cube->coinData = coin;
        cube->coinCount = 0;
        cube->onCoinCollected = channel;
        // The cube has no collider of its own here, so the trigger is raised by hand, after its
        // fields are set.
        cube->OnTriggerEnter(*player->GetComponent<engine::Collider>());
    });
    EXPECT_EQ(input->velocity, glm::vec3(0.0f));
    EXPECT_EQ(Coins(*player->GetComponent<Items::Inventory>()), 0);
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_FALSE(Stored());

    // Something without an input velocity is not a bumper at all.
    engine::Entity* box = Make("Box", [](engine::Entity& e) { e.AddComponent<engine::BoxCollider>(); });
    Make("Cube2", [&](engine::Entity& e) {
        auto* cube = e.AddComponent<CoinCube>();
        cube->coinData = coin;
        cube->onCoinCollected = channel;
        cube->OnTriggerEnter(*box->GetComponent<engine::Collider>());
    });
    EXPECT_TRUE(coinEvents.empty());
}

class PickUpTest : public CoinTest {
  protected:
    engine::Entity* player = nullptr;
    Items::Inventory* inventory = nullptr;
    JumpMoneyMultiplier* multiplier = nullptr;

    void SetUp() override {
        CoinTest::SetUp();
        Floor();
        Items();
        // With 2.5 the multiplied amounts differ clearly from the bare ones: 3 coins pay 7 and 2
        // coins pay 5.
        multiplier = Multiplier(2.5f);
        player = Player({0, 0.05f, 0});
        inventory = player->GetComponent<Items::Inventory>();
        // Ties the save component to this inventory, so that the spawner test, which puts the
        // player under Manager, can read the coins back from the save.
        player->AddComponent<InventorySL>()->inventory = inventory;
    }

    // A pick-up of `quantity` coins at `pos`; `fly`: it carries the flight.
    Items::CollectedItem* PickUp(glm::vec3 pos, int quantity, bool fly, bool afterAnimation = true) {
        Items::CollectedItem* item = nullptr;
        Trigger("Coin", pos, {0.6f, 0.6f, 0.6f}, [&](engine::Entity& e) {
            if (fly) e.AddComponent<Items::MoveCollectAnimation>()->speed = 5.0f;
            item = e.AddComponent<Items::CollectedItem>();
            item->itemSO = coin;
            item->quantity = quantity;
            item->collectAfterAnimation = afterAnimation;
            item->jumpMoneyMultiplier = multiplier;
            item->SetEventSO(channel);
        });
        // This raw pointer dangles once the pick-up has been collected and destroyed. A test that
        // runs past that point must watch it through an engine::Ref instead.
        return item;
    }
};

TEST_F(PickUpTest, AFlyingPickUpPaysTheMultipliedAmountWhenItArrivesOnce) {
    Items::CollectedItem* item = PickUp({1.5f, 0.7f, 0}, 3, true);
    engine::Ref<Items::CollectedItem> ref(item);
    int collected = 0;
    item->onCollected.Add(events::ListenerId::Keyed(this, &collected), [&] { ++collected; });
    // The player walks into it, and a second collider of the player touches it too.
    player->GetComponent<engine::CharacterController>()->Move({1.3f, 0, 0});
    // The pick-up's box spans x from 1.2 to 1.8, so the move of 1.3 brings the player into it and
    // physics raises the first touch. The second touch, by hand, comes while the item is already
    // taken and must not lead to a second payment.
    ASSERT_TRUE(RunUntil(0.2f, [&] { return item->Taken(); }));
    item->OnTriggerEnter(*player->GetComponent<engine::Collider>());
    EXPECT_EQ(Coins(*inventory), 0) << "nothing is paid before it arrives";
    multiplier->orginalValue = 2.5f;  // read on arrival
    // An empty ref means the item is destroyed, and item must not be used after this line.
    ASSERT_TRUE(RunUntil(2.0f, [&] { return !ref.Get(); }));
    EXPECT_EQ(Coins(*inventory), 7);  // floor(2.5 × 3)
    EXPECT_EQ(coinEvents, (std::vector<int>{7}));
    EXPECT_EQ(collected, 1);
}

TEST_F(PickUpTest, WithoutTheFlightItPaysTheBareQuantityAtOnceWithoutCoinEvent) {
    Items::CollectedItem* item = PickUp({0, 0.7f, 0}, 3, true, /*afterAnimation=*/false);
    item->OnTriggerEnter(*player->GetComponent<engine::Collider>());
    // The bare 3 is paid although the item carries a flight, a multiplier of 2.5 and the channel:
    // with collectAfterAnimation off, none of them takes part.
    EXPECT_EQ(Coins(*inventory), 3);
    EXPECT_TRUE(coinEvents.empty());
}

TEST_F(PickUpTest, OnlyThePlayerTakesItAndAVanishedTargetPaysAtOnce) {
    Items::CollectedItem* item = PickUp({0, 0.7f, 0}, 3, true);
    // This entity has a collider and an inventory like the player, but not the "Player" tag, so
    // owning an inventory is not enough to take the item.
    engine::Entity* other = Make("Other", [](engine::Entity& e) {
        e.AddComponent<engine::BoxCollider>();
        e.AddComponent<Items::Inventory>();
    });
    item->OnTriggerEnter(*other->GetComponent<engine::Collider>());
    EXPECT_FALSE(item->Taken());

    // The flight is asked for a target that is gone: it completes at once.
    auto* anim = item->GetEntity()->GetComponent<Items::MoveCollectAnimation>();
    bool done = false;
    // No frame runs between the call and the check, so with a null target the callback has to be
    // called before PlayCollectAnimation returns.
    anim->PlayCollectAnimation(item->GetEntity(), nullptr, [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(PickUpTest, TheFlightGoesToWhereThePlayerWasAndNotFurther) {
    engine::Entity* item = Make("Flyer", [](engine::Entity& e) {
        e.GetTransform().SetPosition({0, 0, 0});
        e.AddComponent<Items::MoveCollectAnimation>()->speed = 5.0f;
    });
    engine::Entity* target = Make("Target", [](engine::Entity& e) { e.GetTransform().SetPosition({2, 0, 0}); });
    int completions = 0;
    item->GetComponent<Items::MoveCollectAnimation>()->PlayCollectAnimation(item, target, [&] { ++completions; });
    // The end point is fixed when the flight starts. The 2 units take 0.4 s at speed 5, well
    // within the 60 frames, and maxX would reveal an overshoot that is corrected later.
    target->GetTransform().SetPosition({10, 0, 0});  // the player walks on; the item doesn't follow
    float maxX = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        maxX = std::max(maxX, item->GetTransform().Position().x);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(item->GetTransform().Position().x, 2.0f);
    EXPECT_LE(maxX, 2.0f);
}

TEST_F(PickUpTest, ASpawnerRenewsItsPickUpAfterTheIntervalAndSaves) {
    Manager({player});
    auto tpl = std::string("templates/jump_course_coin_pickup.json");
    // The template is set on the shared coin item before the spawner gets it, because the spawner
    // takes what it spawns from the item.
    coin->worldTemplate = engine::TemplateRef{tpl};
    ItemSpwaner* spawner = nullptr;
    Make("Spawner", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({3, 0.7f, 0});
        spawner = e.AddComponent<ItemSpwaner>();
        spawner->itemSO = coin;
        spawner->spawnInterval = 5.0f;
        spawner->initialQuantity = 2;
        spawner->jumpMoneyMultiplier = multiplier;
        spawner->onCoinCollected = channel;
    });
    Frame();
    engine::Entity* first = spawner->currentInstance.Get();
    ASSERT_NE(first, nullptr) << "the coin pick-up template spawns";
    auto* item = first->GetComponent<Items::CollectedItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->quantity, 2);
    EXPECT_EQ(item->jumpMoneyMultiplier.Get(), multiplier);

    item->OnTriggerEnter(*player->GetComponent<engine::Collider>());
    engine::Ref<engine::Entity> firstRef(first);
    ASSERT_TRUE(RunUntil(3.0f, [&] { return !firstRef.Get(); }));
    EXPECT_EQ(Coins(*inventory), 5);  // floor(2.5 × 2)
    EXPECT_EQ(StoredQuantity(kCoinId), 5);
    // Four seconds after the pick-up is gone the slot is still empty; 1.2 s more makes 5.2 s, just
    // past the interval of 5.
    RunFor(4.0f);
    EXPECT_FALSE(spawner->currentInstance.Get()) << "not before the interval";
    RunFor(1.2f);
    EXPECT_NE(spawner->currentInstance.Get(), nullptr);
}

TEST_F(PickUpTest, ASpawnerWithoutTemplateWarnsAndSpawnsNothing) {
    // Capturing starts before the spawner exists, so the warning is caught whether it comes on
    // creation or in the first frame.
    engine::LogCapture log;
    ItemSpwaner* spawner = nullptr;
    Make("Spawner", [&](engine::Entity& e) {
        spawner = e.AddComponent<ItemSpwaner>();
        spawner->itemSO = coin;  // no world template
    });
    Frame();
    EXPECT_FALSE(spawner->currentInstance.Get());
    EXPECT_TRUE(log.Contains("ItemSpwaner:"));
}

TEST_F(PickUpTest, EquippedPetsRaiseTheSpawnedQuantity) {
    Make("Pets", [](engine::Entity& e) {
        // The registry holds just Boke and Cat. Robox is left out on purpose, so that an equipped
        // pet without an entry can be tried below.
        auto* f = e.AddComponent<JumpPetFactory>();
        for (auto [type, bonus] : {std::pair{JumpPetEnum::Boke, 0.5f}, std::pair{JumpPetEnum::Cat, 1.0f}}) {
            auto pet = std::make_shared<JumpPetSO>();
            pet->itemType = type;
            pet->multiplier = bonus;
            f->itemDatas.push_back(pet);
        }
    });
    coin->worldTemplate = engine::TemplateRef{"templates/jump_course_coin_pickup.json"};
    ItemSpwaner* spawner = nullptr;
    Make("Spawner", [&](engine::Entity& e) {
        e.GetTransform().SetPosition({3, 0.7f, 0});
        spawner = e.AddComponent<ItemSpwaner>();
        spawner->itemSO = coin;
        spawner->initialQuantity = 3;
    });
    Frame();
    // The item is fetched before the pets change, so the checks show that a pick-up already lying
    // in the world gets the new quantity.
    auto* item = spawner->currentInstance.Get()->GetComponent<Items::CollectedItem>();
    // 1 + 0.5 + 1 (None and pets the registry lacks count nothing): floor(2.5 × 3).
    spawner->OnEquippedPetsChanged({JumpPetEnum::Boke, JumpPetEnum::None, JumpPetEnum::Cat, JumpPetEnum::Robox});
    EXPECT_EQ(item->quantity, 7);
    // With no pets the factor is 1 again. Getting back to exactly 3 shows that the quantity is
    // worked out from initialQuantity each time and not from the previous 7.
    spawner->OnEquippedPetsChanged({});
    EXPECT_EQ(item->quantity, 3);
}

}  // namespace
