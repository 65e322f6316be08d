// The Slide pet collection: the panel built from the save, the equip marks and
// limit, the money-multiplier bonus and its labels, and the models beside the player.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/tools/audio_manager.h"
#include "core/tools/enum_name.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/render/trail.h"
#include "engine/settings.h"
#include "games/slide/pets.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

namespace {

namespace fs = std::filesystem;

// The root scale of 2 lets a later test see the spawner reset it to 1. The template names no
// PetMove, so one found on a spawned model was added by the spawning code.
constexpr const char* kModelTemplate = R"({
  "name": "TestPet", "scale": [2, 2, 2],
  "components": [{"type": "Render.TrailRenderer"}],
  "children": [{"name": "Body"}]
})";

constexpr glm::vec4 kWhite{1, 1, 1, 1};

// Two channels tie the scene together. The collection raises petChanged for the panel, while
// EquippedPet raises equippedChanged for the holder on the player and for both labels. A test
// drives one end and reads the results at the other.
class PetCollectionTest : public SlideFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> petChanged = Channel();
    std::shared_ptr<EventSystems::EventSO> equippedChanged = Channel();
    // This and the raw pointers below point into the current world. NewWorld leaves them dangling
    // until Build sets them again.
    PetBackpackManager* collection = nullptr;
    PetPenel* panel = nullptr;
    EquippedPet* equip = nullptr;
    engine::Entity* content = nullptr;
    engine::ui::Text* multiplierLabel = nullptr;
    engine::ui::Text* countLabel = nullptr;
    SlideAttributes* attrs = nullptr;
    PetOnPlayer* holder = nullptr;
    // Build appends to this list instead of replacing it, so it must be cleared before a second
    // Build.
    std::vector<PetPoint*> points;
    Tools::AudioManager* audio = nullptr;

    void SetUp() override {
        SlideFixture::SetUp();
        // A private content folder: the real slot template and sound, and a test model.
        fs::path content = root / "content";
        fs::create_directories(content / "templates");
        fs::create_directories(content / "sounds");
        // The copies are made before the override is set, while ContentPath still leads to the
        // real content.
        fs::copy_file(engine::ContentPath("templates/slide_pets_slot.json"),
                      content / "templates" / "slide_pets_slot.json");
        fs::copy_file(engine::ContentPath("sounds/Gain.wav"), content / "sounds" / "Gain.wav");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything can load it.
        std::ofstream(content / "templates" / "pet_model.json") << kModelTemplate;
        engine::SetContentDirOverride(content);
        NewWorld();
        Build();
    }
    void TearDown() override {
        // The world goes first, while the content folder it was built with is still the active
        // one.
        world.reset();
        engine::SetContentDirOverride({});
        SlideFixture::TearDown();
    }

    // Can be run again on a new world. The event channels belong to the fixture and are reused,
    // but the objects and the pointers to them are new.
    void Build() {
        Make("Factory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<PetFactory>();
            // The four values differ, so the sorted order is fixed: NoEar 1.5, HeihieMan 1.0,
            // Heaven 0.5, Boke 0.4.
            const std::pair<PetEnum, float> pets[] = {{PetEnum::Boke, 0.4f},
                                                      {PetEnum::Heaven, 0.5f},
                                                      {PetEnum::HeihieMan, 1.0f},
                                                      {PetEnum::NoEar, 1.5f}};
            for (auto [type, multiplier] : pets) {
                auto so = std::make_shared<PetSO>();
                so->itemType = type;
                so->itemName = Tools::EnumName(type);
                so->multiplier = multiplier;
                so->itemTemplate.path = "templates/pet_model.json";
                f->itemDatas.push_back(so);
            }
        });
        // The sound source sits on the manager's own object, named after the sound.
        Make("Gain", [&](engine::Entity& e) {
            e.AddComponent<engine::AudioSource>()->clip = "sounds/Gain.wav";
            audio = e.AddComponent<Tools::AudioManager>();
        });
        Make("Player", [&](engine::Entity& e) {
            // Must come before the holder is wired, because the MoneyMultiplier fetched below is
            // expected to be on the entity by then.
            attrs = slidetest::AddAttributes(e);
            // Three points match the limit of three, and their index is the place in the equipped
            // list whose pet they show.
            for (int i = 0; i < 3; ++i)
                points.push_back(
                    world->CreateEntity("Point" + std::to_string(i), &e)->AddComponent<PetPoint>());
            holder = e.AddComponent<PetOnPlayer>();
            holder->onEquippedPetsChanged = equippedChanged;
            holder->moneyMultiplier = e.GetComponent<MoneyMultiplier>();
        });
        Make("Panel", [&](engine::Entity& e) {
            content = world->CreateEntity("Content", &e);
            panel = e.AddComponent<PetPenel>();
            panel->contentRoot = content;
            panel->slotTemplate.path = "templates/slide_pets_slot.json";
            panel->onPetChanged = petChanged;
            equip = e.AddComponent<EquippedPet>();
            equip->onEquippedPetsChanged = equippedChanged;
        });
        Make("MultiplierLabel", [&](engine::Entity& e) {
            multiplierLabel = e.AddComponent<engine::ui::Text>();
            e.AddComponent<MultiplierPanel>()->onEquippedPetsChanged = equippedChanged;
        });
        Make("CountLabel", [&](engine::Entity& e) {
            countLabel = e.AddComponent<engine::ui::Text>();
            auto* n = e.AddComponent<PetEquipNumber>();
            n->onPetEquipChanged = equippedChanged;
            n->numberText = countLabel;
        });
        engine::Entity* c = Make("Collection", [&](engine::Entity& e) {
            collection = e.AddComponent<PetBackpackManager>();
            collection->onPetChanged = petChanged;
        });
        Manager({c});
    }

    // Enums are written as their numbers, so Boke and HeihieMan become 1 and 3, and both lists
    // keep the order given.
    static std::string Save(const std::vector<PetEnum>& owned, const std::vector<PetEnum>& equipped) {
        return engine::Json{{"petList", owned}, {"equippedPets", equipped}}.dump();
    }
    // The objects already exist when the save is written, and the frame that follows loads it.
    // Call this before running any other frame on that world.
    void StartWith(const std::vector<PetEnum>& owned, const std::vector<PetEnum>& equipped) {
        LoadSaveSystem::SaveSystem::WriteStored(kSlideSaveName, Save(owned, equipped));
        Frame();
    }

    PetBackpackSlot* Slot(std::size_t i) const { return panel->backpackSlots.at(i).Get(); }
    // Returns the first slot holding the pet, so it can't tell two equal pets apart; tests with
    // duplicates keep the slot pointer instead. Callers use the result without a null check, so
    // the pet must be owned.
    PetBackpackSlot* SlotOf(PetEnum pet) const {
        for (const auto& r : panel->backpackSlots)
            if (r.Get() && r.Get()->petSO && r.Get()->petSO->itemType == pet) return r.Get();
        return nullptr;
    }
    // Needs both the colour and the check mark. A false result proves only that one of them is
    // off, which is why some tests also check the colour of an unmarked slot.
    static bool Marked(PetBackpackSlot* s) {
        return s->background.Get()->color == s->equippedColor && s->checkImage.Get()->ActiveSelf();
    }
    float Multiplier() const { return attrs->GetAttributeValue(SlideAttribute::MoneyMultiplier); }
};

// The multiplier is the whole attribute, with its base of 1, while the label shows the pets' share
// alone. The count is equipped pets over the limit.
struct LoadCase {
    std::vector<PetEnum> owned, equipped;
    float multiplier;
    const char* label;
    const char* count;
};

TEST_F(PetCollectionTest, LoadBuildsSortedSlotsMarksEquippedAndSetsTheBonus) {
    using P = PetEnum;
    // The bonus is a sum on top of 1. Boke and Heaven give 0.4 + 0.5 = 0.9, so the attribute is
    // 1.9 and the label x0.9. All four give 1.5 + 0.4 + 0.5 + 1.0 = 3.4, so 4.4 and x3.4.
    const LoadCase cases[] = {
        {{}, {}, 1.0f, "x0", "0/3"},
        {{P::Boke, P::Heaven, P::HeihieMan}, {P::Boke, P::Heaven}, 1.9f, "x0.9", "2/3"},
        // A stored list above the limit is loaded as stored; the fourth pet has no point.
        {{P::Boke, P::NoEar, P::Heaven, P::HeihieMan},
         {P::NoEar, P::Boke, P::Heaven, P::HeihieMan},
         4.4f,
         "x3.4",
         "4/3"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(Save(c.owned, c.equipped));
        // SetUp has already built one world. Without this the list would hold six entries, the
        // first three pointing into a destroyed world.
        points.clear();
        NewWorld();
        Build();
        StartWith(c.owned, c.equipped);

        EXPECT_NEAR(Multiplier(), c.multiplier, 1e-5f);
        EXPECT_EQ(multiplierLabel->text, c.label);
        EXPECT_EQ(countLabel->text, c.count);

        // The slots are indexed below, so a wrong count has to end the test here.
        ASSERT_EQ(panel->backpackSlots.size(), c.owned.size());
        for (std::size_t i = 0; i < c.owned.size(); ++i) {
            PetBackpackSlot* s = Slot(i);
            ASSERT_TRUE(s && s->petSO);
            // The order in the vector must also be the order of the children under the content
            // root, highest multiplier first.
            EXPECT_EQ(s->GetEntity()->SiblingIndex(), static_cast<int>(i));
            if (i > 0) {
                EXPECT_GE(Slot(i - 1)->petSO->multiplier, s->petSO->multiplier);
            }
            // Matching by type is enough here because no case owns the same pet twice.
            const bool equipped = std::count(c.equipped.begin(), c.equipped.end(), s->petSO->itemType) > 0;
            EXPECT_EQ(Marked(s), equipped) << s->petSO->itemName;
            if (!equipped) {
                EXPECT_EQ(s->background.Get()->color, s->normalColor);
            }
        }
        ASSERT_EQ(equip->EquippedSlots().size(), c.equipped.size());
        // Equipped slots follow the stored list and not the sorted panel: the last case starts
        // NoEar, Boke although Boke is last in the panel.
        for (std::size_t i = 0; i < c.equipped.size(); ++i)
            EXPECT_EQ(equip->EquippedSlots()[i].Get()->petSO->itemType, c.equipped[i]);

        for (std::size_t i = 0; i < points.size(); ++i) {
            // Points past the end of the list must be empty. With four equipped the loop ends at
            // the third point, so HeihieMan is never looked for.
            PetEnum shown = i < c.equipped.size() ? c.equipped[i] : P::None;
            EXPECT_EQ(points[i]->currentPet, shown);
            EXPECT_EQ(points[i]->currentSpawned.Get() != nullptr, shown != P::None);
        }
    }
}

TEST_F(PetCollectionTest, SlotShowsNameIconAndPlainMultiplier) {
    StartWith({PetEnum::NoEar}, {});
    PetBackpackSlot* s = Slot(0);
    EXPECT_EQ(s->petName.Get()->text, "NoEar");
    // A slot shows the pet's own multiplier, without the base of 1.
    EXPECT_EQ(s->multiplierText.Get()->text, "x1.5");
    EXPECT_TRUE(s->petIcon.Get()->GetEntity()->ActiveSelf());
    // A slot given no pet must blank both texts and hide the icon's whole entity, not keep the
    // last pet's data.
    s->SetPet(nullptr);
    EXPECT_EQ(s->petName.Get()->text, "");
    EXPECT_EQ(s->multiplierText.Get()->text, "");
    EXPECT_FALSE(s->petIcon.Get()->GetEntity()->ActiveSelf());
}

TEST_F(PetCollectionTest, FourthPetIsRefusedWithoutSaveAndUnequipTakesTheTappedPet) {
    StartWith({PetEnum::Boke, PetEnum::Heaven, PetEnum::HeihieMan, PetEnum::NoEar},
              {PetEnum::Boke, PetEnum::Heaven, PetEnum::HeihieMan});
    const auto before = Stored();
    ASSERT_TRUE(before);

    // Three of three places are taken, so this tap must change neither the list, the marks nor the
    // save. The sound still plays.
    SlotOf(PetEnum::NoEar)->Click();
    EXPECT_EQ(collection->equippedPets,
              (std::vector<PetEnum>{PetEnum::Boke, PetEnum::Heaven, PetEnum::HeihieMan}));
    EXPECT_FALSE(Marked(SlotOf(PetEnum::NoEar)));
    EXPECT_EQ(Stored(), before) << "a refused tap writes no save";
    EXPECT_TRUE(audio->IsPlaying("Gain"));

    PetBackpackSlot* heaven = SlotOf(PetEnum::Heaven);
    // Heaven is in the middle of the list, so this shows that the tapped pet is removed rather
    // than the last one, and that the others keep their order.
    heaven->Click();
    EXPECT_EQ(collection->equippedPets, (std::vector<PetEnum>{PetEnum::Boke, PetEnum::HeihieMan}));
    EXPECT_FALSE(Marked(heaven));
    EXPECT_EQ(heaven->background.Get()->color, kWhite);
    // Makes the colour check above meaningful: if the two colours were equal, white would not show
    // that the mark is gone.
    EXPECT_NE(heaven->equippedColor, kWhite);
    EXPECT_EQ((*Stored())["equippedPets"], engine::Json({1, 3}));
    // 1 + 0.4 + 1.0 once Heaven's 0.5 is gone.
    EXPECT_NEAR(Multiplier(), 2.4f, 1e-5f);
    EXPECT_EQ(multiplierLabel->text, "x1.4");
    // The pets close ranks: HeihieMan moves from the third point to the second, and the third is
    // left empty.
    EXPECT_EQ(points[1]->currentPet, PetEnum::HeihieMan);
    EXPECT_EQ(points[2]->currentPet, PetEnum::None);

    // The tap that was refused now succeeds, and the pet joins at the end of the list.
    SlotOf(PetEnum::NoEar)->Click();
    EXPECT_EQ(collection->equippedPets,
              (std::vector<PetEnum>{PetEnum::Boke, PetEnum::HeihieMan, PetEnum::NoEar}));
    EXPECT_TRUE(Marked(SlotOf(PetEnum::NoEar)));
    EXPECT_EQ(countLabel->text, "3/3");
}

TEST_F(PetCollectionTest, TheTappedOfTwoEqualSlotsStaysMarkedAndANewBestPetComesFirst) {
    StartWith({PetEnum::Boke, PetEnum::Boke}, {});
    PetBackpackSlot* second = Slot(1);
    // The equipped list stores only pet types, so it can't say which of the two Boke slots was
    // tapped. The mark has to stay with the slot itself through a refresh.
    second->Click();
    petChanged->Invoke();  // any refresh of the panel
    EXPECT_TRUE(Marked(second));
    // Equal multipliers don't fix an order, so the other slot is found by comparing pointers.
    EXPECT_FALSE(Marked(Slot(0) == second ? Slot(1) : Slot(0)));

    // One call both adds the pet to the owned ones, giving a third slot, and equips it. Its 1.5
    // beats 0.4, so it goes to the front.
    collection->AddPetToEquipped(PetEnum::NoEar);
    ASSERT_EQ(panel->backpackSlots.size(), 3u);
    EXPECT_EQ(Slot(0)->petSO->itemType, PetEnum::NoEar);
    EXPECT_EQ(content->Child(0), Slot(0)->GetEntity());
    EXPECT_TRUE(Marked(Slot(0)));
    EXPECT_TRUE(Marked(second));

    // Loading an empty collection removes every slot and raises an empty list.
    SlideSaveData empty;
    // Boke and NoEar were equipped, so the attribute has to fall from 2.9 back to 1.
    collection->Load(empty);
    Frame();
    EXPECT_TRUE(panel->backpackSlots.empty());
    EXPECT_EQ(content->ChildCount(), 0u);
    EXPECT_EQ(countLabel->text, "0/3");
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
}

TEST_F(PetCollectionTest, ModelsStandAtTheirPointsWithScaleOneAndTheirTrail) {
    // Moved before the save is loaded and away from the origin, so a model left at its default
    // position would fail the check.
    points[0]->GetEntity()->GetTransform().SetPosition({1, 0, -1});
    StartWith({PetEnum::Boke, PetEnum::Heaven}, {PetEnum::Boke, PetEnum::Heaven});
    engine::Entity* model = points[0]->currentSpawned.Get();
    ASSERT_NE(model, nullptr);
    // The id is kept rather than the pointer, because the model is replaced below and a new one
    // could reuse its address.
    const auto firstModel = model->RuntimeId();
    // The model is a root object and not a child of the player; its PetMove holds the point it
    // belongs to.
    EXPECT_EQ(model->Parent(), nullptr);
    EXPECT_EQ(model->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_NE(model->GetComponent<engine::TrailRenderer>(), nullptr);
    EXPECT_EQ(model->GetTransform().Position(), glm::vec3(1, 0, -1));
    auto* move = model->GetComponent<PetMove>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->petPoint.Get(), points[0]->GetEntity());
    EXPECT_FLOAT_EQ(move->smoothTime, 0.1f);

    // The same list again rebuilds every model.
    int refreshed = 0;
    // The third point has no pet, so this shows that empty points report a refresh too, with None.
    // Added after loading, the listener counts only the second pass.
    points[2]->onRefreshed.AddListener([&](PetEnum p) {
        EXPECT_EQ(p, PetEnum::None);
        ++refreshed;
    });
    equip->NotifyEquippedPetsChanged();
    Frame();
    EXPECT_EQ(refreshed, 1);
    ASSERT_NE(points[0]->currentSpawned.Get(), nullptr);
    EXPECT_NE(points[0]->currentSpawned.Get()->RuntimeId(), firstModel);
    // Two and not four: the old models must be gone after the frame.
    EXPECT_EQ(world->FindObjectsOfType<PetMove>().size(), 2u);
}

TEST_F(PetCollectionTest, RemovingTheHolderTakesItsBuffOff) {
    StartWith({PetEnum::HeihieMan}, {PetEnum::HeihieMan});
    EXPECT_FLOAT_EQ(Multiplier(), 2.0f);
    // Only the component is destroyed. The player and its attributes live on, so the value can
    // still be read.
    world->Destroy(holder);
    Frame();
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
    equip->NotifyEquippedPetsChanged();  // nothing listens any more; nothing breaks
    EXPECT_FLOAT_EQ(Multiplier(), 1.0f);
}

}  // namespace

namespace {

// Uses the plain fixture because PetCollectionTest always builds a collection, and this test has
// to begin without one.
class PetLimitTest : public SlideFixture {};

TEST_F(PetLimitTest, LimitWithoutACollectionIsThreeAndMakesNone) {
    EquippedPet* equip = nullptr;
    Make("Panel", [&](engine::Entity& e) { equip = e.AddComponent<EquippedPet>(); });
    EXPECT_EQ(equip->MaxEquipped(), 3);
    // Asking for the limit must not create a manager as a side effect.
    EXPECT_EQ(world->FindObjectOfType<PetBackpackManager>(true), nullptr);

    Make("Collection", [&](engine::Entity& e) { e.AddComponent<PetBackpackManager>()->maxEquippedPets = 5; });
    // The same object answered 3 before, so the limit is looked up on each call and not
    // remembered.
    EXPECT_EQ(equip->MaxEquipped(), 5);
}

}  // namespace
