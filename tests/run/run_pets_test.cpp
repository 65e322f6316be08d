// The run game's pets, potion, online rewards and ad double in a small world:
// the equipped shares on the speed attribute and the labels, the equip toggle
// (the limit, an old save with a pet the registry doesn't know), the free
// capsule draws, the video pet, the ad double and the potion clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/events/event_so.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/capsules.h"
#include "games/run/cups.h"
#include "games/run/online.h"
#include "games/run/pets.h"
#include "run_fixture.h"
#include "ui/init/ui_init.h"

namespace runtest {
namespace {

using Jumps::JumpPetEnum;
using Jumps::PetList;

// One row of the test registry. Build copies both shares into a JumpPetSO. The run shares 0.25,
// 0.5 and 1.0 differ for each pet, so a sum on the speed attribute tells which pets are counted:
// 0.75 can only be the first two.
struct PetShare {
    JumpPetEnum type;
    float runMultiplier;
    float multiplier;  // the jump share: only the sort key here
};

// Build wires the pieces through two shared events. petChanged links the backpack with the panel
// that shows its pets, and equippedChanged links the equip logic with the bonus label, the count
// label and the holder. The tests act on the backpack, the equip logic or a capsule machine, then
// read the results on the attribute, the labels, the lists and the stored save. A save has to be
// written before the first Frame(), since that is when it is loaded.
class RunPets : public RunFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> petChanged = std::make_shared<EventSystems::EventSO>();
    std::shared_ptr<EventSystems::EventSO> equippedChanged = std::make_shared<EventSystems::EventSO>();
    Runs::RunPetBackpack* backpack = nullptr;
    Runs::RunPetPanel* panel = nullptr;
    Runs::RunEquippedPet* equip = nullptr;
    Runs::RunMultiplierNumber* bonus = nullptr;
    Runs::RunPetEquippedNumber* count = nullptr;
    Runs::RunPetOnPlayer* holder = nullptr;
    engine::Entity* pets = nullptr;
    // The registry's entries by type, kept so that a capsule slot can point to the very same
    // object the factory holds.
    std::map<JumpPetEnum, std::shared_ptr<Jumps::JumpPetSO>> data;

    void TearDown() override {
        // The range function is static, so the one a draw test installs would stay in force for
        // the tests that follow. An empty function takes it out again before the base fixture
        // tears the world down.
        Jumps::PetRandom::SetRange({});
        RunFixture::TearDown();
    }

    // The registry, the collection, the panel with its equip logic and labels,
    // the holder on the speed attribute and a save manager over all of them.
    void Build(int maxEquipped = 3) {
        Managers();
        Make("PetFactory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<Jumps::JumpPetFactory>();
            // The pets are registered with rising jump shares, so the panel's order, highest
            // first, is the reverse of this one. A panel that just kept the registry's order would
            // show the boke first and fail the order check.
            for (const PetShare& p : std::vector<PetShare>{{JumpPetEnum::Boke, 0.25f, 1.1f},
                                                           {JumpPetEnum::Duck, 0.5f, 1.2f},
                                                           {JumpPetEnum::Cat, 1.0f, 1.3f}}) {
                auto so = std::make_shared<Jumps::JumpPetSO>();
                so->itemType = p.type;
                // The enum's number is also what a save holds: 1 is Boke, 11 Duck and 12 Cat.
                so->itemName = "宠物" + std::to_string(static_cast<int>(p.type));
                so->runMultiplier = p.runMultiplier;
                so->multiplier = p.multiplier;
                data[p.type] = so;
                f->itemDatas.push_back(so);
            }
        });
        // The template hangs under an inactive parent, so it stays hidden while its own active
        // flag remains on. A copy placed under Content needs no switching on.
        engine::Entity* holderTpl = world->CreateEntity("SlotTemplate");
        holderTpl->SetActive(false);
        engine::Entity* slotObject = world->CreateEntity("Slot", holderTpl);
        auto* slot = slotObject->AddComponent<Runs::RunPetBackpackSlot>();
        slot->background = slotObject->AddComponent<engine::ui::Image>();
        slot->petName = world->CreateEntity("Name", slotObject)->AddComponent<engine::ui::Text>();
        slot->petIcon = world->CreateEntity("Icon", slotObject)->AddComponent<engine::ui::Image>();
        slot->multiplierText = world->CreateEntity("Multiplier", slotObject)->AddComponent<engine::ui::Text>();
        engine::Entity* content = world->CreateEntity("Content");
        // The backpack, the panel, the equip logic and the display sit on one entity. No pointer
        // between them is set here, so a test that splits them over several entities changes the
        // setup they work in.
        pets = Make("RunPets", [&](engine::Entity& e) {
            backpack = e.AddComponent<Runs::RunPetBackpack>();
            // Set here, before the first frame loads a save, so the loaded list already meets the
            // limit the test asked for.
            backpack->maxEquippedPets = maxEquipped;
            backpack->onPetChanged = petChanged;
            panel = e.AddComponent<Runs::RunPetPanel>();
            panel->contentRoot = content;
            panel->slotTemplate = slot;
            panel->onPetChanged = petChanged;
            equip = e.AddComponent<Runs::RunEquippedPet>();
            equip->onEquippedPetsChanged = equippedChanged;
            e.AddComponent<Runs::RunDisplayPet>();
        });
        Make("Bonus", [&](engine::Entity& e) {
            // Text(bonus) reads the Text on the component's own entity, so the label needs one
            // beside it.
            e.AddComponent<engine::ui::Text>();
            bonus = e.AddComponent<Runs::RunMultiplierNumber>();
            bonus->onEquippedPetsChanged = equippedChanged;
        });
        Make("Count", [&](engine::Entity& e) {
            count = e.AddComponent<Runs::RunPetEquippedNumber>();
            count->numberText = e.AddComponent<engine::ui::Text>();
            count->onPetEquipChanged = equippedChanged;
        });
        Make("Holder", [&](engine::Entity& e) {
            holder = e.AddComponent<Runs::RunPetOnPlayer>();
            holder->onEquippedPetsChanged = equippedChanged;
            holder->speedAttribute = attribute;
        });
        // Made last, when both entities it saves exist. The pets entity has to be in the list, or
        // neither the owned nor the equipped pets would be loaded or stored.
        Make("Save", [&](engine::Entity& e) {
            auto* m = e.AddComponent<Runs::RunSaveManager>();
            m->saveList = {managers, pets};
        });
    }

    // Reads the Text beside the given component. There is no null check, so the component's entity
    // must carry one.
    std::string Text(engine::Component* c) { return c->GetEntity()->GetComponent<engine::ui::Text>()->text; }
    // Searches the slots as they are now. A reference to a destroyed slot gives null, which the
    // cast passes on, so it is skipped like a slot of another type. The result is null when no
    // slot shows the pet. The tests look a slot up anew for each use, because the panel may
    // rebuild its slots.
    Runs::RunPetBackpackSlot* SlotOf(JumpPetEnum pet) {
        for (auto& r : panel->backpackSlots)
            if (auto* s = dynamic_cast<Runs::RunPetBackpackSlot*>(r.Get()); s && s->ShownPet() == pet) return s;
        return nullptr;
    }
};

TEST_F(RunPets, EquippedSharesMultiplyTheSpeedAndTheLabelsShowThePlainSum) {
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName,
                                            R"({"petList": [1, 11, 12], "equippedPets": [1, 11]})");
    Build();
    EXPECT_EQ(Text(bonus), "x0") << "nothing loaded yet";
    Frame();
    EXPECT_EQ(backpack->petList, (PetList{JumpPetEnum::Boke, JumpPetEnum::Duck, JumpPetEnum::Cat}));
    EXPECT_FLOAT_EQ(attribute->Value(), 1.75f) << "x (1 + 0.25 + 0.5)";
    EXPECT_EQ(Text(bonus), "x0.75");
    EXPECT_EQ(Text(count), "2/3");
    ASSERT_EQ(panel->backpackSlots.size(), 3u);
    EXPECT_EQ(panel->backpackSlots[0].Get()->ShownPet(), JumpPetEnum::Cat) << "sorted by the jump share";
    EXPECT_EQ(SlotOf(JumpPetEnum::Duck)->multiplierText.Get()->text, "x0.5") << "the slot shows the run share";
    EXPECT_EQ(holder->runPetBuff->multiplierType, Runs::MultiplierType::Pet);

    // Off and on again; the speed follows at once.
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Boke)));
    EXPECT_EQ(backpack->equippedPets, PetList{JumpPetEnum::Duck});
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_EQ(Text(count), "1/3");
    // The duck's 0.5 and the cat's 1.0 make a sum of 1.5: the label shows that sum, while the
    // speed is multiplied by 1 + 1.5 = 2.5.
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Cat)));
    EXPECT_FLOAT_EQ(attribute->Value(), 2.5f);
    EXPECT_EQ(Text(bonus), "x1.5") << "the plain sum, not the factor";
    // No frame has run since the toggles, so the save must have been written inside the calls. The
    // order is that of equipping: the boke left the front and the cat joined the end.
    const auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["equippedPets"], engine::Json::array({11, 12})) << "saved at once";

    // The holder takes its modifier off when it goes.
    world->Destroy(holder->GetEntity());
    // A frame lets the destruction finish before the attribute is read.
    Frame();
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
}

TEST_F(RunPets, TheToggleKeepsTheLimitAndRemovesTheVeryPetItsSlotShows) {
    // An old save: an equipped pet the registry doesn't know stands first.
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName,
                                            R"({"petList": [13, 1, 11, 12], "equippedPets": [13, 1, 11]})");
    Build(/*maxEquipped=*/3);
    Frame();
    ASSERT_EQ(equip->EquippedSlots().size(), 2u) << "the unknown pet has no slot";
    EXPECT_FALSE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Cat))) << "the limit counts every equipped entry";
    // The equipped list is [13, 1, 11] but only two slots are equipped, so positions in the two
    // lists don't match. The duck is the third entry and can be found only by its type; removal by
    // slot position would take another pet.
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Duck)));
    EXPECT_EQ(backpack->equippedPets, (PetList{JumpPetEnum::Robox, JumpPetEnum::Boke})) << "the duck left, not the boke";
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Boke)));
    EXPECT_EQ(backpack->equippedPets, PetList{JumpPetEnum::Robox});
    // Robox is still equipped here, yet a pet without registry data adds no share, so the factor
    // is back at 1.
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
}

TEST_F(RunPets, ALimitOfTwoFromTheSceneRefusesAThirdPet) {
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName,
                                            R"({"petList": [1, 11, 12], "equippedPets": [1, 11]})");
    Build(/*maxEquipped=*/2);
    Frame();
    EXPECT_FALSE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Cat)));
    EXPECT_EQ(Text(count), "2/2");
    backpack->AddPetToEquipped(JumpPetEnum::Cat);  // a won pet past the limit is owned only
    EXPECT_EQ(backpack->equippedPets.size(), 2u);
    // The cat was in the loaded list already, so the fourth entry is a second cat: this call
    // appends to the owned pets even when the equipped limit stops the other half.
    EXPECT_EQ(backpack->petList.size(), 4u);
}

TEST_F(RunPets, ASlotDestroyedMeanwhileIsReplacedByANewCopy) {
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName, R"({"petList": [1, 11], "equippedPets": [1]})");
    Build();
    Frame();
    world->Destroy(SlotOf(JumpPetEnum::Duck)->GetEntity());
    // After this frame the panel's reference to the duck's slot is dead, and the next rebuild has
    // to cope with a null among its slots.
    Frame();
    backpack->AddPet(JumpPetEnum::Cat);  // the panel rebuilds
    // No frame runs after AddPet, so the rebuild happens within the call: the boke's slot, a new
    // one for the duck and one for the cat.
    ASSERT_EQ(panel->backpackSlots.size(), 3u);
    for (auto& r : panel->backpackSlots) ASSERT_NE(r.Get(), nullptr);
    EXPECT_NE(SlotOf(JumpPetEnum::Duck), nullptr);
    EXPECT_NE(SlotOf(JumpPetEnum::Cat), nullptr);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.25f) << "the boke stays equipped";
}

TEST_F(RunPets, FreeDrawsGiveEachPetOfAMachineOnceAndAnOwnedPetIsOnlyMarked) {
    Build();
    engine::Entity* machineObject = nullptr;
    Runs::RunCapsuleToyPanel* machine = nullptr;
    machineObject = Make("Machine", [&](engine::Entity& e) {
        engine::Entity* slots = world->CreateEntity("Slots", &e);
        for (JumpPetEnum p : {JumpPetEnum::Boke, JumpPetEnum::Duck, JumpPetEnum::Cat}) {
            // The machine offers what its child slots hold, in this order, which decides what the
            // fixed draw below picks.
            auto* s = world->CreateEntity("Slot", slots)->AddComponent<Jumps::JumpShopPetSlot>();
            s->petSO = data[p];
        }
        machine = e.AddComponent<Runs::RunCapsuleToyPanel>();
        machine->index = 1;
        machine->slotRoot = slots;
    });
    ASSERT_NE(machineObject, nullptr);
    Frame();
    backpack->AddPet(JumpPetEnum::Duck);  // owned already (an online reward)
    // The upper bound is exclusive, so hi - 1 is the last candidate. With Boke, Duck and Cat left
    // it picks the cat, then the duck, then the boke.
    Jumps::PetRandom::SetRange([](int lo, int hi) { return hi - 1; });  // the last pet not drawn yet
    machine->Hatch_Save();
    EXPECT_EQ(machine->unlockStates.unlockList, PetList{JumpPetEnum::Cat});
    EXPECT_EQ(backpack->equippedPets, PetList{JumpPetEnum::Cat});
    // The machine's drawn list and the backpack's owned list are separate. The duck enters the
    // first, so it can't be drawn again, while the second must not get a duplicate.
    machine->Hatch_Save();  // the duck: marked drawn, nothing else
    EXPECT_EQ(machine->unlockStates.unlockList, (PetList{JumpPetEnum::Cat, JumpPetEnum::Duck}));
    EXPECT_EQ(backpack->petList, (PetList{JumpPetEnum::Duck, JumpPetEnum::Cat}));
    machine->Hatch_Save();
    EXPECT_EQ(backpack->petList, (PetList{JumpPetEnum::Duck, JumpPetEnum::Cat, JumpPetEnum::Boke}));
    const auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["petList"], engine::Json::array({11, 12, 1})) << "every draw saves";
    EXPECT_EQ(machine->unlockStates.unlockList, (PetList{JumpPetEnum::Cat, JumpPetEnum::Duck, JumpPetEnum::Boke}));
    // Every pet drawn: nothing happens and nothing is written.
    LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName, R"({"petList": []})");
    machine->Hatch_Save();
    EXPECT_EQ(backpack->petList.size(), 3u);
    EXPECT_EQ((*Stored())["petList"], engine::Json::array());
}

TEST_F(RunPets, TheVideoPetIsGrantedOnceEvenWhenTheRewardComesTwice) {
    Build();
    Runs::AdClaimPet* claim = nullptr;
    engine::Entity* claimed = nullptr;
    engine::Entity* offer = nullptr;
    Make("VideoPet", [&](engine::Entity& e) {
        claim = e.AddComponent<Runs::AdClaimPet>();
        claim->button = e.AddComponent<engine::ui::Button>();
        claimed = world->CreateEntity("Claimed", &e);
        offer = world->CreateEntity("Offer", &e);
        claim->claimedUI = claimed;
        claim->unClaimedUI = offer;
    });
    // Called by hand once the button and both objects are assigned, since it sets their state.
    claim->InitUI();
    Frame();
    EXPECT_TRUE(claim->button.Get()->interactable);
    EXPECT_FALSE(claimed->ActiveSelf());
    claim->ClaimPet();  // test mode: the video rewards at once
    // Claim is the reward step that ClaimPet reaches through the video. Calling it directly skips
    // the disabled button, so the grant itself has to refuse a second pet.
    claim->Claim();     // and the same reward again
    EXPECT_EQ(backpack->petList, PetList{JumpPetEnum::Heaven});
    EXPECT_EQ(backpack->equippedPets, PetList{JumpPetEnum::Heaven});
    EXPECT_FALSE(claim->button.Get()->interactable);
    EXPECT_TRUE(claimed->ActiveSelf());
    EXPECT_FALSE(offer->ActiveSelf());
}

// The online clock, the potion and the ad double share one entity, and the last two act on the
// same speed attribute. Tests move time by hand through the clock, then run a frame. `published`
// collects the remaining seconds the potion announces.
class RunBoosts : public RunFixture {
  protected:
    Runs::RunOnLineTime* clock = nullptr;
    Runs::RunSpeedPotion* potion = nullptr;
    Runs::RunAdBuff* adBuff = nullptr;
    std::shared_ptr<EventSystems::EventSO> remaining = std::make_shared<EventSystems::EventSO>();
    std::vector<std::int64_t> published;

    void Build() {
        Managers();
        remaining->Subscribe<std::int64_t>(events::ListenerId::Keyed(this, &published),
                                           [this](std::int64_t s) { published.push_back(s); });
        Make("Online", [&](engine::Entity& e) {
            clock = e.AddComponent<Runs::RunOnLineTime>();
            potion = e.AddComponent<Runs::RunSpeedPotion>();
            potion->speedAttribute = attribute;
            potion->onPotionRemainingChanged = remaining;
            adBuff = e.AddComponent<Runs::RunAdBuff>();
            adBuff->speedAttribute = attribute;
        });
    }
};

TEST_F(RunBoosts, ThePotionRunsDownInOnlineSecondsAndNeverStacksItsShare) {
    Build();
    Frame();
    potion->GetPotion(30);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f) << "the share follows at the next counted second";
    clock->Advance(1.0f);
    Frame();
    EXPECT_EQ(potion->GetRemainingSeconds(), 29);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    // A minute is spent with 29 seconds left, so the remainder must stop at 0 instead of going to
    // -31, and the share must come off.
    clock->Spend1Minute();  // more online time than potion left
    Frame();
    EXPECT_EQ(potion->GetRemainingSeconds(), 0);
    EXPECT_EQ(published.back(), 0);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    potion->GetPotion(600);
    // Potions add up in time, 600 + 600 = 1200 seconds, but not in strength.
    potion->GetPotion(600);
    EXPECT_EQ(potion->GetRemainingSeconds(), 1200);
    clock->Advance(1.0f);
    Frame();
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f) << "+50 %, not +100 %";
}

TEST_F(RunBoosts, TheAdDoubleIsAddedOnceHoweverOftenItIsGrantedOrLoaded) {
    Build();
    Frame();
    std::vector<bool> announced;
    adBuff->OnDoubleSpeedValueChanged.Add(events::ListenerId::Keyed(this, &announced),
                                          [&](bool on) { announced.push_back(on); });
    adBuff->DoubleSpeedValue();
    adBuff->DoubleSpeedValue();
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "x2, not x3";
    // Loading a save with the double already on is the third way to add it, and must not raise the
    // factor either.
    Runs::RunSaveData data;
    data.isDoubleSpeedValue = true;
    adBuff->Load(data);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    // Two grants announce once each and the load twice, which makes four.
    EXPECT_EQ(announced, (std::vector<bool>{true, true, true, true})) << "a loaded true is announced twice";
    // The default data passed in has the flag off, so a true in the result comes from the buff's
    // own state.
    EXPECT_TRUE(adBuff->Save(Runs::RunSaveData{}).isDoubleSpeedValue);
}

class RunPetsTrophies : public RunFixture {};

TEST_F(RunPetsTrophies, RemovingMoreThanHeldLeavesZeroAndStillAnnouncesAndSaves) {
    // This test doesn't use a Build of its own, so it asks the fixture for the save manager.
    Managers(/*saveManager=*/true);
    Frame();
    auto* cups = world->CreateEntity("Cups")->AddComponent<Runs::CupManager>();
    std::vector<int> counts;
    cups->onCupCountChanged.Add(events::ListenerId::Keyed(&counts, &counts), [&](int c) { counts.push_back(c); });
    cups->AddCup(7);
    // 7 - 10 is held at 0, and listeners get the new count, not the amount removed.
    cups->RemoveCup(10);
    EXPECT_EQ(cups->cupCount, 0);
    EXPECT_EQ(counts, (std::vector<int>{7, 0}));
    ASSERT_TRUE(Stored().has_value());
    Runs::RunSaveData data;
    data.cups = 42;
    cups->Load(data);
    EXPECT_EQ(cups->Save(Runs::RunSaveData{}).cups, 42);
}

}  // namespace
}  // namespace runtest
