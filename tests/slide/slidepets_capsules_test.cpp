// Slide capsule machines (roulette, paid draw, duplicate refund, per-machine
// records), the reveal panel, the pet shop and the claim offer.

#include <gtest/gtest.h>

#include "bridge/ad_manager.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "games/slide/capsules.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

namespace {

// An appearance that switches its object at once and counts its calls.
class StubLook : public engine::Component, public ::UI::IAppearance {
  public:
    // Time a caller is told to wait; the switch itself happens at once, so delays seen in the
    // tests come from the callers.
    float duration = 0.0f;
    int appeared = 0, disappeared = 0;
    float GetAppearDuration() const override { return duration; }
    void Appear() override {
        ++appeared;
        GetEntity()->SetActive(true);
    }
    void Disappear() override {
        ++disappeared;
        GetEntity()->SetActive(false);
    }
};

// SetUp builds the shared objects: pet data, money, collection, prompt and reveal panel. A machine
// test then makes its machines with Machine, calls Start once to store a save and run the loading
// frame, and goes on with draws. Start must come after the machines, since it collects their
// records, and after whatever else belongs in saveList.
class CapsuleTest : public SlideFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> petChanged = Channel();
    std::shared_ptr<EventSystems::EventSO> clicked = Channel();
    // A pet's position is one less than its saved number: Boke is at 0 and saved as 1, NoEar at 3
    // and saved as 4.
    std::vector<std::shared_ptr<PetSO>> pets;  // Boke, Heaven, HeihieMan, NoEar
    MoneyManager* money = nullptr;
    PetBackpackManager* collection = nullptr;
    ::UI::TextPrompt* prompt = nullptr;
    engine::ui::Text* promptText = nullptr;
    DisplayPet* reveal = nullptr;
    StubLook* revealLook = nullptr;
    StubLook* eggLook = nullptr;
    engine::ui::Image* mask = nullptr;
    CapsuleToySL* records = nullptr;
    std::vector<engine::Entity*> saveList;
    std::shared_ptr<engine::ScriptedHost> host;

    void SetUp() override {
        SlideFixture::SetUp();
        AdManager::ResetStatics();
        engine::Settings::ClearOverrides();
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("holidayLookupUrl", "");
        host = std::make_shared<engine::ScriptedHost>();
        engine::SetHost(host);
        // Rolls pick the first value of a range unless a test says otherwise.
        PetRandom::SetSources([] { return 0.0f; }, [](int lo, int) { return lo; });

        // The last number is the selling price, which is also what a duplicate pays back. Four
        // different prices make a refund traceable to its pet.
        const std::tuple<PetEnum, const char*, int> defs[] = {{PetEnum::Boke, "波克", 30},
                                                              {PetEnum::Heaven, "天堂", 50},
                                                              {PetEnum::HeihieMan, "嘿嘿人", 70},
                                                              {PetEnum::NoEar, "无耳", 90}};
        for (auto [type, name, price] : defs) {
            auto so = std::make_shared<PetSO>();
            so->itemType = type;
            so->itemName = name;
            so->sellingPrice = price;
            so->multiplier = 0.5f;
            so->icon = std::make_shared<engine::ui::Sprite>();
            so->blackMask = std::make_shared<engine::ui::Sprite>();
            pets.push_back(so);
        }
        Make("Factory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<PetFactory>();
            for (auto& p : pets) f->itemDatas.push_back(p);
        });
        saveList.push_back(Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); }));
        saveList.push_back(Make("Collection", [&](engine::Entity& e) {
            collection = e.AddComponent<PetBackpackManager>();
            collection->onPetChanged = petChanged;
        }));
        Make("Prompt", [&](engine::Entity& e) {
            engine::Entity* box = world->CreateEntity("Box", &e);
            box->AddComponent<StubLook>();
            promptText = box->AddComponent<engine::ui::Text>();
            prompt = e.AddComponent<::UI::TextPrompt>();
            prompt->panel = box;
            prompt->text = promptText;
        });
        Make("Reveal", [&](engine::Entity& e) {
            engine::Entity* maskObj = world->CreateEntity("Mask", &e);
            mask = maskObj->AddComponent<engine::ui::Image>();
            // The 0.6 alpha is the value a reveal must restore after clearing the mask.
            mask->color = {0, 0, 0, 0.6f};
            engine::Entity* egg = world->CreateEntity("Egg", &e);
            eggLook = egg->AddComponent<StubLook>();
            // Three pulses of 0.1 s in and 0.1 s out make the egg last 0.6 s; the waits in the
            // tests are set around that.
            eggLook->duration = 0.1f;
            auto* eggImage = egg->AddComponent<engine::ui::Image>();
            auto* anime = e.AddComponent<HatchAnime>();
            anime->egg = eggImage;
            anime->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
            engine::Entity* panel = world->CreateEntity("Panel", &e);
            revealLook = panel->AddComponent<StubLook>();
            revealLook->duration = 0.2f;
            panel->SetActive(false);
            reveal = e.AddComponent<DisplayPet>();
            reveal->panelMask = mask;
            reveal->panel = panel;
            reveal->petIcon = panel->AddComponent<engine::ui::Image>();
            reveal->petName = panel->AddComponent<engine::ui::Text>();
            reveal->hatchAnime = anime;
            reveal->onPanelClicked = clicked;
        });
    }
    void TearDown() override {
        // The world goes first, while the host, the random sources and the settings are still in
        // place for whatever its components do on destruction. The shared values are cleared
        // afterwards so that they do not reach the next test.
        world.reset();
        PetRandom::SetSources({}, {});
        engine::SetHost(nullptr);
        engine::Settings::ClearOverrides();
        AdManager::ResetStatics();
        SlideFixture::TearDown();
    }

    // A machine with one slot per chance, holding Boke, Heaven, HeihieMan in that order.
    CapsuleToyPanel* Machine(int number, std::vector<float> chances, std::vector<int> fallback = {}) {
        CapsuleToyPanel* machine = nullptr;
        // The slots are their own tree: they are active by the machine's creation step.
        engine::Entity* slots = Make("Slots" + std::to_string(number), [&](engine::Entity& root) {
            for (std::size_t i = 0; i < chances.size(); ++i) {
                engine::Entity* s = world->CreateEntity("Slot" + std::to_string(i), &root);
                auto* slot = s->AddComponent<ShopPetSlot>();
                // Slot i takes pet i, so at most four chances can be given. The order of creation
                // is the order in which the roulette visits the slots.
                slot->petSO = pets[i];
                slot->propbility = chances[i];
                slot->icon = s->AddComponent<engine::ui::Image>();
                slot->nameText = world->CreateEntity("Name", s)->AddComponent<engine::ui::Text>();
                slot->propbilityText = world->CreateEntity("Chance", s)->AddComponent<engine::ui::Text>();
            }
        });
        Make("Machine" + std::to_string(number), [&](engine::Entity& e) {
            engine::Entity* panel = world->CreateEntity("Panel", &e);
            panel->AddComponent<StubLook>();
            machine = e.AddComponent<CapsuleToyPanel>();
            machine->index = number;
            machine->slotRoot = slots;
            machine->panel = panel;
            machine->price = 100;
            machine->textPrompt = prompt;
            // Fallback numbers are positions in pets: {3} puts NoEar in the pool.
            for (int f : fallback) machine->otherAwardPet.push_back(pets[static_cast<std::size_t>(f)]);
        });
        return machine;
    }
    // The machines' saver and the save manager, then the first frame with this save.
    void Start(std::vector<CapsuleToyPanel*> machines, const engine::Json& stored) {
        saveList.push_back(Make("Records", [&](engine::Entity& e) {
            records = e.AddComponent<CapsuleToySL>();
            for (auto* m : machines) records->capsules.emplace_back(m);
        }));
        // The manager loads at its first frame, not when it is made, so the save can still be
        // written after it.
        Manager(saveList);
        LoadSaveSystem::SaveSystem::WriteStored(kSlideSaveName, stored.dump());
        Frame();
    }
    static StubLook* LookOf(CapsuleToyPanel* m) { return m->panel.Get()->GetComponent<StubLook>(); }
    ShopPetSlot* SlotOf(CapsuleToyPanel* m, std::size_t i) const { return m->slots.at(i).Get(); }
    void Wait(float seconds) { RunFor(seconds); }
};

// The roll is compared with a running sum of the chances, and the first slot whose sum lies above
// it wins. With 0.5, 0.3 and 0.2 a roll of 0.55 passes 0.5 and stops at 0.8, slot 1. A roll equal
// to a sum goes on to the next slot, so 1.0 gets past a total of 1 and draws from the pool, or
// gives nothing if that is empty.
TEST_F(CapsuleTest, RouletteFollowsTheChancesInSlotOrder) {
    struct Case {
        std::vector<float> chances;
        std::vector<int> fallback;
        float roll;
        int drawn;  // slot/pet position; -1 nothing
    };
    const Case cases[] = {
        // Chances adding up past 1 cut the later slot's share: 0.6/0.6 gives the second from 0.6 to 1.
        {{0.6f, 0.6f}, {}, 0.0f, 0},
        {{0.6f, 0.6f}, {}, 0.599f, 0},
        {{0.6f, 0.6f}, {}, 0.6f, 1},
        {{0.6f, 0.6f}, {}, 1.0f, 1},
        {{0.5f, 0.3f, 0.2f}, {3}, 0.55f, 1},
        {{0.5f, 0.3f, 0.2f}, {3}, 0.8f, 2},
        {{0.5f, 0.3f, 0.2f}, {3}, 1.0f, 3},  // past every slot: the fallback pool
        {{0.5f, 0.3f, 0.2f}, {}, 1.0f, -1},
        {{0.0f, 0.5f}, {3}, 0.0f, 1},  // a slot of chance 0 is never drawn
        {{0.0f, 0.5f}, {3}, 0.7f, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n << " roll " << c.roll);
        CapsuleToyPanel* m = Machine(++n, c.chances, c.fallback);
        PetRandom::SetSources([r = c.roll] { return r; }, [](int lo, int) { return lo; });
        engine::AssetRef<PetSO> pet = m->DrawPet();
        if (c.drawn < 0) {
            EXPECT_EQ(pet, nullptr);
        } else {
            EXPECT_EQ(pet, pets[static_cast<std::size_t>(c.drawn)]);
        }
    }
}

TEST_F(CapsuleTest, DrawAtExactPriceOwnsTheNewPetAndRevealsIt) {
    // The roll of 0 lands on slot 0, Boke; money and price are both 100, so having exactly the
    // price must be enough.
    CapsuleToyPanel* m = Machine(7, {0.6f, 0.4f});
    // Three pets equipped already: the new one is owned but not equipped.
    Start({m}, {{"money", 100}, {"petList", {2, 3, 4}}, {"equippedPets", {2, 3, 4}}});
    // A slot hides its name and shows the black mask until its pet is unlocked on this machine;
    // the chance is shown from the start.
    EXPECT_EQ(SlotOf(m, 0)->nameText.Get()->text, "???");
    EXPECT_EQ(SlotOf(m, 0)->propbilityText.Get()->text, "60%");

    // No frame runs between the draw and the next checks: payment, ownership, unlock record and
    // save are complete when Hatch returns. What takes time afterwards is the reveal.
    m->Hatch();
    EXPECT_EQ(money->money, 0);
    EXPECT_EQ(collection->petList,
              (std::vector<PetEnum>{PetEnum::Heaven, PetEnum::HeihieMan, PetEnum::NoEar, PetEnum::Boke}));
    EXPECT_EQ(collection->equippedPets.size(), 3u);
    EXPECT_EQ(m->unlockStates.unlockList, std::vector<PetEnum>{PetEnum::Boke});
    EXPECT_EQ(SlotOf(m, 0)->nameText.Get()->text, "波克");
    EXPECT_EQ(SlotOf(m, 0)->icon.Get()->sprite, pets[0]->icon);
    EXPECT_EQ(SlotOf(m, 1)->icon.Get()->sprite, pets[1]->blackMask);
    auto stored = *Stored();
    EXPECT_EQ(stored["money"], 0);
    EXPECT_EQ(stored["petList"], engine::Json({2, 3, 4, 1}));
    EXPECT_EQ(stored["capsuleToyUnlock"], engine::Json::parse(R"([{"index": 7, "unlockList": [1]}])"));

    // The reveal: the machine's panel leaves, the mask clears, the egg pulses three times.
    EXPECT_EQ(LookOf(m)->disappeared, 1);
    EXPECT_EQ(mask->color, glm::vec4(0.0f));
    EXPECT_EQ(reveal->petName.Get()->text, "波克");
    reveal->Close();  // a tap during the egg does nothing
    EXPECT_FALSE(reveal->isClosing);
    // At 0.55 s the third pulse is under way and the egg has 0.05 s to go; at 0.65 s the pet panel
    // must be up.
    Wait(0.55f);
    EXPECT_EQ(eggLook->appeared, 3);
    EXPECT_FALSE(reveal->panel.Get()->ActiveSelf());
    Wait(0.1f);
    EXPECT_TRUE(reveal->panel.Get()->ActiveSelf());

    clicked->Invoke(engine::ui::PointerEventData{});
    EXPECT_TRUE(reveal->isClosing);
    // Closing waits for the panel's look, 0.2 s here; isClosing blocks a second tap until then,
    // otherwise the closing steps would run twice.
    EXPECT_EQ(revealLook->disappeared, 1);
    reveal->Close();  // a second tap while closing does nothing
    EXPECT_EQ(revealLook->disappeared, 1);
    Wait(0.4f);
    EXPECT_FALSE(reveal->isClosing);
    EXPECT_FLOAT_EQ(mask->color.a, 0.6f);
    EXPECT_EQ(LookOf(m)->appeared, 1) << "the machine's panel comes back";
    EXPECT_TRUE(mask->GetEntity()->ActiveSelf());
}

TEST_F(CapsuleTest, DuplicateIsRefundedAndAnnouncedAfterADelay) {
    CapsuleToyPanel* m = Machine(1, {1.0f});
    Start({m}, {{"money", 100}, {"petList", {1}}});
    m->Hatch();
    EXPECT_EQ(money->money, 30);  // 100 - 100 + 30
    EXPECT_EQ(collection->petList, std::vector<PetEnum>{PetEnum::Boke});
    EXPECT_EQ((*Stored())["money"], 30);
    // The pet is unlocked on this machine although it was owned before: ownership and unlock
    // record are kept apart.
    EXPECT_EQ((*Stored())["capsuleToyUnlock"][0]["unlockList"], engine::Json({1}));
    // The message is bracketed from both sides: hidden at 1.4 s and shown at 1.6 s after the draw,
    // still shown at 4.8 s and gone at 5.2 s.
    Wait(1.4f);
    EXPECT_FALSE(prompt->IsShowing());
    Wait(0.2f);
    EXPECT_TRUE(prompt->IsShowing());
    EXPECT_EQ(promptText->text, "已拥有波克！重复宠物已转化为金币30");
    Wait(3.2f);
    EXPECT_TRUE(prompt->IsShowing());
    Wait(0.4f);
    EXPECT_FALSE(prompt->IsShowing());
}

TEST_F(CapsuleTest, TooLittleMoneyOrNoDrawChangesNothing) {
    CapsuleToyPanel* m = Machine(1, {0.5f});
    Start({m}, {{"money", 99}});
    const auto before = Stored();
    m->Hatch();
    EXPECT_TRUE(prompt->IsShowing());
    EXPECT_EQ(promptText->text, "金币不足！");
    EXPECT_EQ(money->money, 99);
    EXPECT_TRUE(collection->petList.empty());
    EXPECT_FLOAT_EQ(mask->color.a, 0.6f) << "no reveal";
    EXPECT_EQ(Stored(), before);

    money->AddMoney(1);
    // The player can pay now, so unchanged money shows that a draw without a result costs nothing.
    PetRandom::SetSources([] { return 0.9f; }, [](int lo, int) { return lo; });  // past the slot, no pool
    const auto paid = Stored();
    m->Hatch();
    EXPECT_EQ(money->money, 100);
    EXPECT_TRUE(m->unlockStates.unlockList.empty());
    EXPECT_EQ(Stored(), paid);

    // 100 is more than -50, so a plain affordability check would let this through, and taking off
    // -50 would leave 150. The roll of 0 would find a pet, so it is the price check that has to
    // stop the draw.
    m->price = -50;  // bad scene data: a draw must never pay the player
    engine::LogCapture log;
    PetRandom::SetSources([] { return 0.0f; }, [](int lo, int) { return lo; });
    m->Hatch();
    EXPECT_EQ(money->money, 100);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CapsuleToyPanel: machine 1 has the negative price"));
}

TEST_F(CapsuleTest, RecordsLoadAndSaveByMachineNumber) {
    CapsuleToyPanel* a = Machine(3, {0.5f, 0.5f});
    CapsuleToyPanel* b = Machine(4, {1.0f});
    // Machine 3 gets its own record although it is second in the list, machine 4 has none and
    // starts empty, and number 99 belongs to no machine.
    Start({a, b}, engine::Json::parse(R"({"capsuleToyUnlock": [{"index": 99, "unlockList": [1]},
                                                               {"index": 3, "unlockList": [2]}]})"));
    EXPECT_EQ(SlotOf(a, 0)->nameText.Get()->text, "???");
    EXPECT_EQ(SlotOf(a, 1)->nameText.Get()->text, "天堂");
    EXPECT_EQ(SlotOf(b, 0)->nameText.Get()->text, "???");
    EXPECT_EQ(SlotOf(b, 0)->propbilityText.Get()->text, "100%");
    EXPECT_EQ(records->capsuleDic.size(), 2u);

    // Saving writes one record per known machine, so 99 drops out and machine 4 gains an empty
    // entry.
    money->AddMoney(5);  // any save
    EXPECT_EQ((*Stored())["capsuleToyUnlock"],
              engine::Json::parse(R"([{"index": 3, "unlockList": [2]}, {"index": 4, "unlockList": []}])"));
}

TEST_F(CapsuleTest, RevealOfAnOnlineRewardEndsWithTheMaskOff) {
    Start({}, engine::Json::object());
    StubLook* online = nullptr;
    Make("Online", [&](engine::Entity& e) { online = e.AddComponent<StubLook>(); });
    // A missing pet must end the call before the caller's look is touched.
    reveal->Show(nullptr, online, false);
    EXPECT_EQ(online->disappeared, 0) << "no pet, no reveal";

    // With false as the last argument the caller's panel is not brought back: it is told to
    // disappear a second time when the reveal closes, and the mask object is switched off. The
    // alpha still returns to 0.6 for the next reveal.
    reveal->Show(pets[3], online, false);
    EXPECT_EQ(online->disappeared, 1);
    Wait(0.7f);
    reveal->Close();
    Wait(0.4f);
    EXPECT_EQ(online->appeared, 0);
    EXPECT_EQ(online->disappeared, 2);
    EXPECT_FALSE(mask->GetEntity()->ActiveSelf());
    EXPECT_FLOAT_EQ(mask->color.a, 0.6f);
}

TEST_F(CapsuleTest, PetShopGivesHeavenOnceForAWatchedVideoAndHidesItself) {
    engine::Entity* region = Make("ShopRegion");
    Make("ShopTrigger", [&](engine::Entity& e) {
        auto* t = e.AddComponent<HeavenShopTrigger>();
        t->onPetChanged = petChanged;
        t->triggerObjectList.emplace_back(region);
    });
    HeavenShop* shop = nullptr;
    Make("Shop", [&](engine::Entity& e) {
        engine::Entity* panel = world->CreateEntity("ShopPanel", &e);
        panel->AddComponent<StubLook>();
        shop = e.AddComponent<HeavenShop>();
        shop->panel = panel;
        shop->button = e.AddComponent<engine::ui::Button>();
    });
    Start({}, {{"petList", {1}}});
    EXPECT_TRUE(region->ActiveSelf());

    shop->button.Get()->Press();
    ASSERT_EQ(host->Count("GameVideo1"), 1);
    Frame();
    EXPECT_FALSE(collection->ContainsPet(PetEnum::Heaven)) << "no reward before the video is watched";

    // The answer carries the argument of the recorded call, which ties the result to the request
    // this shop made.
    host->Send("AdSuccessCallBack", host->CallsOf("GameVideo1")[0].argument);
    Frame();
    Frame();
    EXPECT_EQ(collection->petList, (std::vector<PetEnum>{PetEnum::Boke, PetEnum::Heaven}));
    EXPECT_EQ(collection->equippedPets, std::vector<PetEnum>{PetEnum::Heaven});
    EXPECT_EQ((*Stored())["petList"], engine::Json({1, 2}));
    EXPECT_EQ(reveal->petName.Get()->text, "天堂");
    EXPECT_FALSE(region->ActiveSelf());

    // An owner who watches again sees the reveal and gets nothing.
    reveal->petName.Get()->text.clear();
    // The name was cleared, so finding it again proves a new reveal. It is filled within the click
    // itself, with no video result sent.
    shop->OnClick();
    EXPECT_EQ(collection->petList.size(), 2u);
    EXPECT_EQ(reveal->petName.Get()->text, "天堂");

    // Next start: the shop's objects are off from the load on.
    NewWorld();
    engine::Entity* region2 = Make("ShopRegion");
    Make("ShopTrigger", [&](engine::Entity& e) {
        auto* t = e.AddComponent<HeavenShopTrigger>();
        t->onPetChanged = petChanged;
        t->triggerObjectList.emplace_back(region2);
    });
    engine::Entity* c = Make("Collection", [&](engine::Entity& e) {
        e.AddComponent<PetBackpackManager>()->onPetChanged = petChanged;
    });
    // A fresh list is needed, since saveList still points at objects of the old world. Heaven
    // comes from the store, and the region must be off after the loading frame.
    Manager({c});
    Frame();
    EXPECT_FALSE(region2->ActiveSelf());
}

TEST_F(CapsuleTest, ClaimAddsThePetEvenWhenOwnedAndClosesTheOffer) {
    ClaimPet* claim = nullptr;
    StubLook* look = nullptr;
    Make("Claim", [&](engine::Entity& e) {
        look = e.AddComponent<StubLook>();
        claim = e.AddComponent<ClaimPet>();
        claim->petToClaim = PetEnum::Boke;
        claim->button = e.AddComponent<engine::ui::Button>();
        claim->count = e.AddComponent<::UI::EventByEnableCount>();
    });
    Start({}, {{"petList", {1}}});

    // Unlike a draw from a machine, a claim of an owned pet is not turned into a refund: Boke ends
    // up in the list twice.
    claim->button.Get()->Press();
    EXPECT_EQ(collection->petList, (std::vector<PetEnum>{PetEnum::Boke, PetEnum::Boke}));
    EXPECT_EQ((*Stored())["petList"], engine::Json({1, 1}));
    EXPECT_FALSE(claim->button.Get()->interactable);
    EXPECT_EQ(look->disappeared, 1);
    Frame();
    // The enable counter is gone after the next frame, and the button no longer takes presses, so
    // pressing again cannot repeat the claim.
    EXPECT_EQ(claim->GetEntity()->GetComponent<::UI::EventByEnableCount>(), nullptr);
    claim->button.Get()->Press();  // closed: nothing more
    EXPECT_EQ(collection->petList.size(), 2u);

    ClaimPet* unset = nullptr;
    // No button is set here either, so Claim is called directly; without a pet it must leave a
    // warning and the collection as it was.
    Make("Unset", [&](engine::Entity& e) { unset = e.AddComponent<ClaimPet>(); });
    engine::LogCapture log;
    unset->Claim();
    EXPECT_EQ(collection->petList.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ClaimPet: no pet to claim is set"));
}

}  // namespace

namespace {

TEST_F(CapsuleTest, EggWithoutDurationOrColoursEndsAtOnceUntinted) {
    HatchAnime* anime = nullptr;
    engine::ui::Image* egg = nullptr;
    Make("BareEgg", [&](engine::Entity& e) {
        egg = e.AddComponent<engine::ui::Image>();
        // Colour and tilt start from unusual values, so the end shows that the colour is left
        // alone while the rotation is reset to 0.
        egg->color = {0.2f, 0.4f, 0.6f, 1.0f};
        e.GetTransform().SetLocalEulerAngles({0, 0, 45});
        anime = e.AddComponent<HatchAnime>();
        anime->egg = egg;
    });
    int ended = 0;
    // Added before Play, because without a duration the animation ends inside that call, before a
    // frame runs.
    anime->onAnimeEnd.Add(events::ListenerId::Keyed(this, &ended), [&] { ++ended; });
    anime->Play();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(anime->IsPlaying());
    EXPECT_EQ(egg->color, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_NEAR(egg->GetEntity()->GetTransform().LocalEulerAngles().z, 0.0f, 1e-4f);
}

}  // namespace
