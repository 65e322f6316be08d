// The strength game's pets, potion, online rewards and ad double in a small
// world: the equipped shares on the strength attribute and the labels, the
// unequip of lists out of step, the paid capsule draws, the draw records of
// machines the scene lost, the potion's +100 %, the reward slots and the ad
// double stored inside its video reward.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_so.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/capsules.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_online.h"
#include "games/strong/strong_pets.h"
#include "strong_fixture.h"
#include "ui/widgets/reward_display.h"
#include "ui/widgets/text_prompt.h"

namespace strongtest {

namespace {

using Jumps::JumpPetEnum;
using Jumps::PetList;

// One row of the pet registry that Build makes. `strongMultiplier` is the share added to the
// strength factor when the pet is equipped; `sellingPrice` is what a duplicate draw pays back, so
// the cat's 5 returns in the AnOwnedPetIsPaidBack case.
struct PetShare {
    JumpPetEnum type;
    float strongMultiplier;
    int sellingPrice;
};

// Base fixture for the pet tests. Two event objects tie the parts together: `petChanged` is shared
// by the backpack and the panel, `equippedChanged` by the equip logic, both labels and the holder
// on the strength attribute. A part given a different event object would miss the changes. The raw
// pointers are null until Build has run.
class StrongPets : public StrongFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> petChanged = std::make_shared<EventSystems::EventSO>();
    std::shared_ptr<EventSystems::EventSO> equippedChanged = std::make_shared<EventSystems::EventSO>();
    Strongs::StrongPetBackpack* backpack = nullptr;
    Strongs::StrongPetPanel* panel = nullptr;
    Strongs::StrongEquippedPet* equip = nullptr;
    Strongs::StrongMultiplierNumber* bonus = nullptr;
    Strongs::StrongPetEquippedNumber* count = nullptr;
    Strongs::StrongPetOnPlayer* holder = nullptr;
    Strongs::StrongCapsuleSL* records = nullptr;
    Strongs::StrongCapsuleToyPanel* machine = nullptr;
    UI::JumpTextPrompt* prompt = nullptr;
    Strongs::StrongCupManager* purse = nullptr;
    engine::Entity* pets = nullptr;
    std::map<JumpPetEnum, std::shared_ptr<Jumps::JumpPetSO>> data;

    // The draw function is static state of PetRandom, so a test that leaves its own in place would
    // steer the draws of the next one. An empty function removes it before the base fixture tears
    // down.
    void TearDown() override {
        Jumps::PetRandom::SetRange({});
        StrongFixture::TearDown();
    }

    // The registry, the purse, the collection, the panel with its equip logic and
    // labels, one machine (Boke, Duck, Cat at `price`) with its records, the holder
    // on the strength attribute and a save manager over all of them.
    void Build(int price = 10, bool saveManager = true) {
        Managers();
        Make("PetFactory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<Jumps::JumpPetFactory>();
            for (const PetShare& p : std::vector<PetShare>{{JumpPetEnum::Boke, 0.25f, 3},
                                                           {JumpPetEnum::Duck, 0.5f, 4},
                                                           {JumpPetEnum::Cat, 1.0f, 5}}) {
                auto so = std::make_shared<Jumps::JumpPetSO>();
                so->itemType = p.type;
                so->itemName = "宠物" + std::to_string(static_cast<int>(p.type));
                so->strongMultiplier = p.strongMultiplier;
                // The values come out as 8.75 for Boke, 8.5 for Duck and 8 for Cat. Because they
                // differ clearly from the strength shares, a label that reads the wrong field
                // shows up at once: the cat would read x8 where x1 is expected.
                so->multiplier = 9.0f - p.strongMultiplier;  // the sort key: the other way round
                so->sellingPrice = p.sellingPrice;
                // The machine's slots below take their pets from this map, so they point at the
                // same objects as the registry. The map must therefore be filled before the
                // machine is made.
                data[p.type] = so;
                f->itemDatas.push_back(so);
            }
        });
        Make("Trophies", [&](engine::Entity& e) { purse = e.AddComponent<Strongs::StrongCupManager>(); });
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<UI::JumpTextPrompt>();
            prompt->text = e.AddComponent<engine::ui::Text>();
        });
        engine::Entity* slotTemplate = world->CreateEntity("SlotTemplate");
        // The slot that the panel uses as its template hangs under this inactive parent, which
        // keeps the template itself out of the active scene.
        slotTemplate->SetActive(false);
        engine::Entity* slotObject = world->CreateEntity("Slot", slotTemplate);
        auto* slot = slotObject->AddComponent<Strongs::StrongPetBackpackSlot>();
        slot->background = slotObject->AddComponent<engine::ui::Image>();
        slot->petName = world->CreateEntity("Name", slotObject)->AddComponent<engine::ui::Text>();
        slot->petIcon = world->CreateEntity("Icon", slotObject)->AddComponent<engine::ui::Image>();
        slot->multiplierText = world->CreateEntity("Multiplier", slotObject)->AddComponent<engine::ui::Text>();
        engine::Entity* content = world->CreateEntity("Content");
        engine::Entity* machineObject = Make("Machine", [&](engine::Entity& e) {
            engine::Entity* slots = world->CreateEntity("Slots", &e);
            // The order matters to the draws: the tests install a draw function that returns the
            // last index, and the cat is last here. Moving it would change which pet each paid
            // draw gives.
            for (JumpPetEnum p : {JumpPetEnum::Boke, JumpPetEnum::Duck, JumpPetEnum::Cat})
                world->CreateEntity("Slot", slots)->AddComponent<Jumps::JumpShopPetSlot>()->petSO = data[p];
            machine = e.AddComponent<Strongs::StrongCapsuleToyPanel>();
            // Saved draw records find their machine by this number, not by their place in the
            // list. A record with index 1 belongs to this machine; one with index 7 has no machine
            // in this world.
            machine->index = 1;
            machine->slotRoot = slots;
            machine->price = price;
            machine->textPrompt = prompt;
        });
        pets = Make("StrongPets", [&](engine::Entity& e) {
            backpack = e.AddComponent<Strongs::StrongPetBackpack>();
            backpack->onPetChanged = petChanged;
            records = e.AddComponent<Strongs::StrongCapsuleSL>();
            // The record keeper is told which machines to serve, so the machine has to exist
            // before this object is made.
            records->capsules.emplace_back(machine);
            panel = e.AddComponent<Strongs::StrongPetPanel>();
            panel->contentRoot = content;
            panel->slotTemplate = slot;
            panel->onPetChanged = petChanged;
            equip = e.AddComponent<Strongs::StrongEquippedPet>();
            equip->onEquippedPetsChanged = equippedChanged;
            e.AddComponent<Jumps::JumpDisplayPet>();
        });
        (void)machineObject;
        Make("Bonus", [&](engine::Entity& e) {
            // The bonus label is given no text reference, unlike the count label below, so its
            // text component has to sit on the same entity. The Text helper also relies on this
            // for both labels.
            e.AddComponent<engine::ui::Text>();
            bonus = e.AddComponent<Strongs::StrongMultiplierNumber>();
            bonus->onEquippedPetsChanged = equippedChanged;
        });
        Make("Count", [&](engine::Entity& e) {
            count = e.AddComponent<Strongs::StrongPetEquippedNumber>();
            count->numberText = e.AddComponent<engine::ui::Text>();
            count->onPetEquipChanged = equippedChanged;
        });
        Make("Holder", [&](engine::Entity& e) {
            holder = e.AddComponent<Strongs::StrongPetOnPlayer>();
            holder->onEquippedPetsChanged = equippedChanged;
            holder->speedAttribute = attribute;
        });
        // BuildOnline passes false here, because its online object must also be in the save list
        // and is made after Build returns. Creating the manager now would leave that object out of
        // loading and saving.
        if (saveManager) SaveManagerOver({managers, purse->GetEntity(), pets});
    }
    // The save manager gathers its loadables when it is created: after them.
    void SaveManagerOver(std::vector<engine::Entity*> list) {
        Make("Save", [&](engine::Entity& e) {
            auto* m = e.AddComponent<Strongs::StrongSaveManager>();
            for (engine::Entity* o : list) m->saveList.emplace_back(o);
        });
    }

    std::string Text(engine::Component* c) { return c->GetEntity()->GetComponent<engine::ui::Text>()->text; }
    // Finds a slot by the pet it shows, since sorting makes positions unreliable. With two pets of
    // one type the first slot wins, and a pet that is not shown gives null. The tests use the
    // result unchecked, so the pet they ask for must be owned.
    Strongs::StrongPetBackpackSlot* SlotOf(JumpPetEnum pet) {
        for (auto& r : panel->backpackSlots)
            if (auto* s = dynamic_cast<Strongs::StrongPetBackpackSlot*>(r.Get()); s && s->ShownPet() == pet) return s;
        return nullptr;
    }
};

TEST_F(StrongPets, EquippedSharesMultiplyTheStrengthGainAndTheLabelsShowTheStrengthShare) {
    // The save has to be stored before the world is built and the first frame runs, or there is
    // nothing to load. In these records 1 is Boke, 11 is Duck, 12 is Cat and 13 is Robox.
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName,
                                            R"({"petList": [1, 11, 12], "equippedPets": [1, 11]})");
    Build();
    Frame();
    // The equipped shares are summed first and then applied as one factor: 1 + 0.25 + 0.5 = 1.75.
    // Multiplying pet by pet would give 1.25 x 1.5 = 1.875. The bonus label shows the sum without
    // the base 1, hence x0.75.
    EXPECT_FLOAT_EQ(attribute->Value(), 1.75f) << "x (1 + 0.25 + 0.5)";
    EXPECT_EQ(holder->runPetBuff->multiplierType, Strongs::MultiplierType::Pet);
    EXPECT_EQ(Text(bonus), "x0.75");
    EXPECT_EQ(Text(count), "2/3");
    EXPECT_EQ(SlotOf(JumpPetEnum::Cat)->multiplierText.Get()->text, "x1") << "the slot shows the strength share";
    ASSERT_EQ(panel->backpackSlots.size(), 3u);
    // Boke has the smallest strength share but the largest jump multiplier, 8.75, so it comes
    // first. Sorting by strength share from high to low would put the cat here.
    EXPECT_EQ(panel->backpackSlots[0].Get()->ShownPet(), JumpPetEnum::Boke) << "sorted by the jump share";

    // The cat is owned but not equipped, so the toggle puts it on and its share of 1 lifts the
    // factor from 1.75 to 2.75. That fills the third and last equipped place, which sets up the
    // next step.
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Cat)));
    EXPECT_FLOAT_EQ(attribute->Value(), 2.75f);
    EXPECT_EQ(Text(count), "3/3");
    backpack->AddPetToEquipped(JumpPetEnum::Duck);  // a fourth pet is owned, not equipped
    EXPECT_EQ(backpack->petList.size(), 4u);
    EXPECT_EQ(backpack->equippedPets.size(), 3u);
    EXPECT_EQ(Text(count), "3/3");
    EXPECT_EQ((*Stored())["equippedPets"], engine::Json::array({1, 11, 12})) << "the toggle saved at once";
}

TEST_F(StrongPets, AnUnequipRemovesThePetTheClickedSlotShowsWhenTheListsAreOutOfStep) {
    // An old save: an equipped pet the registry doesn't know stands first, so the
    // equipped slots and the equipped list no longer line up by position.
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName,
                                            R"({"petList": [13, 1, 11, 12], "equippedPets": [13, 1, 11]})");
    Build();
    Frame();
    // Robox (13) is missing from the registry and gets no equipped slot, so the list holds three
    // pets while two slots exist. Duck is in slot 1 but at list position 2.
    ASSERT_EQ(equip->EquippedSlots().size(), 2u);
    // Removing by slot position would take list entry 1, the boke, and leave the duck's 1.5.
    // Removing by the shown pet drops the duck and leaves 1 + 0.25 = 1.25. The unknown Robox adds
    // nothing to the gain but stays in the list and in the save.
    ASSERT_TRUE(equip->ToggleEquipSlot(SlotOf(JumpPetEnum::Duck)));
    EXPECT_EQ(backpack->equippedPets, (PetList{JumpPetEnum::Robox, JumpPetEnum::Boke}));
    EXPECT_FLOAT_EQ(attribute->Value(), 1.25f) << "the boke stays on";
    EXPECT_EQ((*Stored())["equippedPets"], engine::Json::array({13, 1}));
}

// One hatch scenario with its starting state and expected result. `message` has a second role: an
// empty text means the draw went through, because both refusals show a message at once while a
// successful draw shows none at that moment.
struct HatchCase {
    const char* name;
    int cups;
    int price;
    bool ownsTheDraw;  // the drawn pet (the cat) came earlier another way
    bool allDrawn;     // the machine has given every pet
    int cupsAfter;
    const char* message;  // at once ("" none)
    bool catAdded;
};

class StrongHatch : public StrongPets, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(StrongHatch, PaysInTrophiesAndChangesNothingWhenItCannot) {
    const HatchCase& c = GetParam();
    Build(c.price);
    Frame();
    // The purse is set after the first frame, so the load cannot overwrite it.
    purse->cupCount = c.cups;
    if (c.ownsTheDraw) backpack->AddPet(JumpPetEnum::Cat);
    if (c.allDrawn)
        for (JumpPetEnum p : {JumpPetEnum::Boke, JumpPetEnum::Duck, JumpPetEnum::Cat}) machine->AddInUnlocStates(p);
    // The snapshot is taken after the case has given its pets, so a cat owned beforehand is part
    // of the baseline and a duplicate draw must leave the list equal to it.
    const PetList before = backpack->petList;
    const std::size_t drawnBefore = machine->unlockStates.unlockList.size();
    // The upper bound is exclusive, so hi - 1 is the last valid index. Among the three undrawn
    // pets that is the cat.
    Jumps::PetRandom::SetRange([](int, int hi) { return hi - 1; });  // the cat
    machine->Hatch_Save();

    EXPECT_EQ(purse->cupCount, c.cupsAfter);
    EXPECT_EQ(prompt->text.Get()->text, c.message);
    const bool drew = c.message[0] == '\0';
    // A paid draw is recorded also when the pet was already owned, so the record grows by one even
    // though the backpack does not.
    EXPECT_EQ(machine->unlockStates.unlockList.size(), drawnBefore + (drew ? 1 : 0));
    PetList expected = before;
    if (c.catAdded) expected.push_back(JumpPetEnum::Cat);
    EXPECT_EQ(backpack->petList, expected);
    if (drew) {
        EXPECT_EQ((*Stored())["capsuleToyUnlock"][0]["unlockList"], engine::Json::array({12}))
            << "the payment wrote the draw";
        EXPECT_EQ((*Stored())["cups"], c.cupsAfter);
        EXPECT_TRUE(Jumps::JumpDisplayPet::Instance()->IsRevealing());
    }
    // For the duplicate, 10 trophies are paid and the cat's selling price of 5 comes back at once:
    // 12 - 10 + 5 = 7. The message alone is delayed; the two waits add up to 1.6 s and so straddle
    // its 1.5 s.
    if (c.ownsTheDraw && drew) {
        RunFor(1.0f);
        EXPECT_EQ(prompt->text.Get()->text, "") << "the refund message waits 1.5 s";
        RunFor(0.6f);
        EXPECT_EQ(prompt->text.Get()->text, "已拥有宠物12！重复宠物已转化为金币5");
    }
}

// The rows cover a purse equal to the price, one trophy too few, an exhausted machine, a duplicate
// and a price of 0. The lambda turns each row's name into the test name, and gtest allows no
// spaces or punctuation there.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrongHatch,
    ::testing::Values(HatchCase{"TrophiesEqualToThePrice", 10, 10, false, false, 0, "", true},
                      HatchCase{"TooFewTrophies", 9, 10, false, false, 9, "奖杯不足！", false},
                      HatchCase{"EveryPetDrawn", 50, 10, false, true, 50, "没有可抽取的宠物了！", false},
                      HatchCase{"AnOwnedPetIsPaidBack", 12, 10, true, false, 7, "", false},
                      HatchCase{"AFreeMachineStillDraws", 0, 0, false, false, 0, "", true}),
    [](const ::testing::TestParamInfo<HatchCase>& info) { return std::string(info.param.name); });

TEST_F(StrongPets, DrawRecordsOfMachinesTheSceneNoLongerHasAreKept) {
    LoadSaveSystem::SaveSystem::WriteStored(
        Strongs::kStrongSaveName,
        R"({"capsuleToyUnlock": [{"index": 7, "unlockList": [11, 12]}, {"index": 1, "unlockList": [1]}]})");
    Build();
    Frame();
    // The record of this machine stands second in the save, so reading records by position would
    // have given it Duck and Cat.
    EXPECT_EQ(machine->unlockStates.unlockList, PetList{JumpPetEnum::Boke});
    purse->cupCount = 10;
    Jumps::PetRandom::SetRange([](int, int hi) { return hi - 1; });
    // With Boke already drawn, the last remaining candidate is still the cat, so this machine's
    // record becomes 1, 12. On writing, records of machines in the scene come first and the
    // unclaimed record 7 follows unchanged.
    machine->Hatch_Save();  // writes the save
    const auto saved = (*Stored())["capsuleToyUnlock"];
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]["index"], 1);
    EXPECT_EQ(saved[0]["unlockList"], engine::Json::array({1, 12}));
    EXPECT_EQ(saved[1]["index"], 7);
    EXPECT_EQ(saved[1]["unlockList"], engine::Json::array({11, 12}));
}

// ---- online time, potion, reward slots and the ad double ------------------------------------

class StrongBoosts : public StrongPets {
  protected:
    Strongs::StrongOnlineTime* clock = nullptr;
    Strongs::StrongPotion* potion = nullptr;
    Strongs::StrongAdBuff* adBuff = nullptr;
    Strongs::DoubleStrongPanel* doublePanel = nullptr;
    Strongs::StrongOnlinePanel* onlinePanel = nullptr;
    DisplayAnimation* display = nullptr;
    engine::Entity* online = nullptr;

    // Makes one reward slot and returns it so that the caller can set its reward. The slot copies
    // the current `display` pointer, so the display has to be made before any slot.
    Strongs::StrongOnlineSlot* AddSlot(engine::Entity* parent, std::int64_t required) {
        engine::Entity* e = world->CreateEntity("Slot", parent);
        auto* s = e->AddComponent<Strongs::StrongOnlineSlot>();
        s->button = e->AddComponent<engine::ui::Button>();
        s->buttonText = world->CreateEntity("Label", e)->AddComponent<engine::ui::Text>();
        s->requiredOnlineTime = required;
        s->displayAnimation = display;
        return s;
    }

    void BuildOnline() {
        Build(10, /*saveManager=*/false);
        Make("Display", [&](engine::Entity& e) {
            display = e.AddComponent<DisplayAnimation>();
            display->text = world->CreateEntity("Text", &e)->AddComponent<engine::ui::Text>();
        });
        online = Make("Online", [&](engine::Entity& e) {
            clock = e.AddComponent<Strongs::StrongOnlineTime>();
            potion = e.AddComponent<Strongs::StrongPotion>();
            potion->speedAttribute = attribute;
            adBuff = e.AddComponent<Strongs::StrongAdBuff>();
            adBuff->speedAttribute = attribute;
            engine::Entity* slots = world->CreateEntity("Slots", &e);
            AddSlot(slots, 60)->coin = 5;
            AddSlot(slots, 120)->potion = true;
            AddSlot(slots, 180)->petReward = JumpPetEnum::Cat;
            // The slots already hang under their parent when the panel is added. The tests address
            // them by this creation order: 0 pays trophies at 60 s, 1 the potion at 120 s and 2
            // the cat at 180 s.
            onlinePanel = e.AddComponent<Strongs::StrongOnlinePanel>();
            onlinePanel->slotsParent = slots;
            engine::Entity* panelObject = world->CreateEntity("DoublePanel", &e);
            doublePanel = panelObject->AddComponent<Strongs::DoubleStrongPanel>();
            doublePanel->button = panelObject->AddComponent<engine::ui::Button>();
        });
        SaveManagerOver({managers, purse->GetEntity(), pets, online});
        // InitUI is called by hand here. It runs before the first frame, so a double found in the
        // save reaches the button after its setup.
        doublePanel->InitUI();
    }
    Strongs::StrongOnlineSlot* Slot(std::size_t i) { return onlinePanel->onlineSlots()[i].Get(); }
};

TEST_F(StrongBoosts, ThePotionDoublesTheBaseGroupAndASecondPotionOnlyAddsTime) {
    BuildOnline();
    Frame();
    potion->GetPotion(600);
    clock->Advance(1.0f);
    Frame();
    EXPECT_EQ(potion->GetRemainingSeconds(), 599);
    EXPECT_FLOAT_EQ(potion->potionBuff->additivePercents, 1.0f);
    EXPECT_EQ(potion->potionBuff->multiplierType, Strongs::MultiplierType::Base);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "+100 %";
    // A second potion extends the time and leaves the share alone: 599 + 600 = 1199, then one
    // second passes and 1198 remain. A stacked share would raise the attribute to 3.
    potion->GetPotion(600);
    clock->Advance(1.0f);
    Frame();
    EXPECT_EQ(potion->GetRemainingSeconds(), 1198);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "the share never stacks";
    // The stored 1199 is the value at the moment of the gain. The second that passes afterwards
    // writes nothing, so the save may lag behind the running timer.
    EXPECT_EQ((*Stored())["speedPotionRemain"], 1199) << "a gain saves";
}

TEST_F(StrongBoosts, SlotsPayTrophiesThePotionAndAPetOnceEach) {
    BuildOnline();
    Frame();
    purse->cupCount = 1;
    Slot(0)->GetReward();
    EXPECT_EQ(purse->cupCount, 1) << "too early";
    EXPECT_EQ(prompt->text.Get()->text, "在线时间不足");
    // The online time is set straight to the largest requirement, which opens the three slots
    // together. The labels do not follow this assignment by themselves, so they are refreshed by
    // hand.
    clock->onlineTime = 180;
    onlinePanel->UpdateButtonText();
    EXPECT_EQ(Slot(0)->buttonText.Get()->text, "领取");
    Slot(0)->GetReward();
    // The second claim must find the slot already taken: 1 + 5 = 6, not 11.
    Slot(0)->GetReward();
    EXPECT_EQ(purse->cupCount, 6) << "paid once";
    Slot(1)->GetReward();
    EXPECT_EQ(potion->GetRemainingSeconds(), 600);
    EXPECT_EQ(display->text.Get()->text, "获得锻炼药水\n+100%");
    Slot(2)->GetReward();
    EXPECT_EQ(backpack->petList, PetList{JumpPetEnum::Cat});
    EXPECT_EQ(backpack->equippedPets, PetList{JumpPetEnum::Cat});
    onlinePanel->UpdateButtonText();
    EXPECT_EQ(Slot(2)->buttonText.Get()->text, "已领取");
    const auto stored = Stored();
    // Claims are stored as slot positions, so reordering the slots under their parent would attach
    // old claims to other rewards.
    EXPECT_EQ((*stored)["onlineRewardClaimed"], engine::Json::array({0, 1, 2}));
    EXPECT_EQ((*stored)["petList"], engine::Json::array({12}));
}

TEST_F(StrongBoosts, TheAdDoubleIsStoredInsideItsVideoRewardAndAddedOnce) {
    BuildOnline();
    Frame();
    doublePanel->button.Get()->onClick.Invoke();  // test mode: the video rewards at once
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    EXPECT_TRUE((*Stored())["isDoubleSpeedValue"].get<bool>()) << "written inside the reward";
    EXPECT_FALSE(doublePanel->button.Get()->interactable);
    // The same boost arrives twice more, once as a repeated video reward and once through a load
    // with the flag set. Both must notice that it is already applied.
    adBuff->GrantFromVideo();  // the same reward again
    Strongs::StrongSaveData loaded;
    loaded.isDoubleSpeedValue = true;
    adBuff->Load(loaded);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "x2, not x3 or x4";
}

TEST_F(StrongBoosts, ALoadedDoubleIsAddedOnceAndDisablesTheClaim) {
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, R"({"isDoubleSpeedValue": true})");
    BuildOnline();
    Frame();
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    EXPECT_FALSE(doublePanel->button.Get()->interactable);
}

}  // namespace
}  // namespace strongtest

