// The authored pet content: the pet data, the pets' UI template and the pet
// points, loaded in a small scene the way the Slide scene includes them, played
// through one paid draw and restored after a restart.

#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"
#include "engine/ui/controls.h"
#include "games/slide/capsules.h"
#include "slide_fixture.h"

using namespace Slides;
using slidetest::SlideFixture;

namespace {

// Values starting with @ refer to objects by id. The override hands the player's multiplier to the
// PetOnPlayer inside the points template, which can't name an object outside itself. Only money
// and the pets are listed for saving.
const engine::Json kScene = engine::Json::parse(R"({
  "objects": [
    {"id": "money", "name": "Money", "components": [{"type": "Slides.MoneyManager"}]},
    {"id": "player", "name": "Player",
     "components": [{"type": "Slides.AddSpeed"}, {"type": "Slides.MoneyMultiplier"}, {"type": "Slides.SlideAttributes"}],
     "children": [{"template": "templates/slide_pets_points.json",
                   "overrides": [{"type": "Slides.PetOnPlayer", "fields": {"moneyMultiplier": "@player"}}]}]},
    {"template": "templates/slide_pets_ui.json", "id": "pets"},
    {"name": "SaveManager", "components": [{"type": "Slides.SlideSaveManager", "fields": {"saveList": ["@money", "@pets"]}}]}
  ]
})");

class PetTemplatesTest : public SlideFixture {
  protected:
    // The random sources are static and outlive the world, so a fixed draw would otherwise carry
    // over into later tests.
    void TearDown() override {
        PetRandom::SetSources({}, {});
        SlideFixture::TearDown();
    }
    // Each call builds a fresh world from the same scene and runs one frame, so only what was
    // stored carries over. A second call therefore acts as a restart, and pointers taken before it
    // are dead.
    void Load() {
        NewWorld();
        world->LoadSceneFromJson(kScene, "Slide");
        Frame();
    }
    // Paths are relative to the root of the pets' UI template.
    engine::Entity* Ui(const std::string& path) const { return world->Find("SlidePets")->FindChild(path); }
    void Press(const std::string& path) {
        engine::Entity* e = Ui(path);
        // A failed assert leaves only this helper; the calling test goes on.
        ASSERT_NE(e, nullptr) << path;
        e->GetComponent<engine::ui::Button>()->Press();
    }
    CapsuleToyPanel* Machine(int i) const {
        return Ui("Machines/Machine" + std::to_string(i))->GetComponent<CapsuleToyPanel>();
    }
    float Multiplier() const {
        return world->Find("Player")->GetComponent<SlideAttributes>()->GetAttributeValue(
            SlideAttribute::MoneyMultiplier);
    }
};

TEST_F(PetTemplatesTest, ContentLoadsCleanAndEveryPetAndMachineIsUsable) {
    // Created before loading so that messages from the load itself are caught.
    engine::LogCapture log;
    Load();
    EXPECT_EQ(log.Count("SceneLoader"), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);

    auto* registry = Tools::ItemFactory<PetSO>::Instance();
    ASSERT_EQ(registry->itemDatas.size(), 13u);
    std::set<int> types;
    for (const auto& pet : registry->itemDatas) {
        ASSERT_TRUE(pet);
        types.insert(pet->GetItemType());
        EXPECT_FALSE(pet->itemName.empty());
        EXPECT_GT(pet->multiplier, 0.0f) << pet->itemName;
        EXPECT_FALSE(pet->itemTemplate.Empty()) << pet->itemName;
        ASSERT_TRUE(pet->icon && pet->blackMask) << pet->itemName;
        EXPECT_EQ(pet->icon->PixelSize(), glm::vec2(128, 128)) << pet->icon->texture;
        EXPECT_EQ(pet->blackMask->PixelSize(), glm::vec2(128, 128)) << pet->blackMask->texture;
    }
    // Thirteen distinct whole numbers with a lowest of 1 and a highest of 13 can only be 1 to 13,
    // so no type is missing or used twice.
    EXPECT_EQ(types.size(), 13u);
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 13);

    for (int m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        CapsuleToyPanel* machine = Machine(m);
        ASSERT_EQ(machine->slots.size(), 4u) << "slots are found while the panel is hidden";
        float sum = 0;
        for (const auto& s : machine->slots) {
            // The four chances of a machine must share out the whole of 1. The comparison allows
            // for float rounding.
            sum += s.Get()->propbility;
            // A pet's name stays hidden until it has been drawn.
            EXPECT_EQ(s.Get()->nameText.Get()->text, "???");
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        EXPECT_GT(machine->price, 0);
    }
    // Every pet model can be shown.
    for (const auto& pet : registry->itemDatas) {
        engine::Entity* model = world->Instantiate(pet->itemTemplate);
        ASSERT_NE(model, nullptr) << pet->itemTemplate.path;
        // The model is created directly, without a pet point, so the component must be part of the
        // authored template.
        EXPECT_NE(model->GetComponent<PetMove>(), nullptr);
        world->Destroy(model);
    }
    // Counted again because the model templates were loaded after the first check.
    EXPECT_EQ(log.Count("SceneLoader"), 0);
}

TEST_F(PetTemplatesTest, PaidDrawShowsThePetEverywhereAndSurvivesARestart) {
    LoadSaveSystem::SaveSystem::WriteStored(kSlideSaveName, R"({"money": 600})");
    Load();
    // Fixes both sources at their lowest result, so the draw gives the pet in the first slot,
    // Boke, on every run.
    PetRandom::SetSources([] { return 0.0f; }, [](int lo, int) { return lo; });

    Press("CapsuleButton");
    RunFor(0.5f);
    EXPECT_TRUE(Ui("Mask/CapsulePanel")->ActiveSelf());
    Press("Mask/CapsulePanel/Window/Machine1Card/Hatch");
    // The draw costs 500 of the stored 600. No time passes between the press and these checks, so
    // payment, ownership and bonus must be settled at once and not when the egg opens.
    EXPECT_EQ(MoneyManager::Instance()->money, 100);
    EXPECT_NEAR(Multiplier(), 1.4f, 1e-5f);
    RunFor(4.0f);  // the egg
    ASSERT_TRUE(Ui("RevealPanel")->ActiveSelf());
    EXPECT_EQ(Ui("RevealPanel/Name")->GetComponent<engine::ui::Text>()->text, "波克");
    DisplayPet::Instance()->Close();
    RunFor(1.0f);
    EXPECT_FALSE(Ui("RevealPanel")->ActiveSelf());
    EXPECT_TRUE(Ui("Mask/CapsulePanel")->ActiveSelf()) << "the machines' panel comes back";
    EXPECT_EQ(
        Ui("Mask/CapsulePanel/Window/Machine1Card/Slots/Slot0/Name")->GetComponent<engine::ui::Text>()->text,
        "波克");

    engine::Entity* content = Ui("Mask/PetPanel/Window/Content");
    ASSERT_EQ(content->ChildCount(), 1u);
    // With a single pet, its own multiplier and the total bonus below read the same, and the
    // attribute is 1 + 0.4 = 1.4.
    EXPECT_EQ(content->Child(0)->FindChild("Multiplier")->GetComponent<engine::ui::Text>()->text, "x0.4");
    EXPECT_EQ(Ui("Mask/PetPanel/Window/Bonus")->GetComponent<engine::ui::Text>()->text, "x0.4");
    PetPoint* first = world->Find("PetPoint0", true)->GetComponent<PetPoint>();
    EXPECT_EQ(first->currentPet, PetEnum::Boke);
    ASSERT_NE(first->currentSpawned.Get(), nullptr);

    Load();  // a restart
    // 100 and not 600 shows that the draw itself was saved over the starting data.
    EXPECT_EQ(MoneyManager::Instance()->money, 100);
    EXPECT_EQ(PetBackpackManager::Instance()->petList, std::vector<PetEnum>{PetEnum::Boke});
    EXPECT_NEAR(Multiplier(), 1.4f, 1e-5f);
    EXPECT_EQ(
        Ui("Mask/CapsulePanel/Window/Machine1Card/Slots/Slot0/Name")->GetComponent<engine::ui::Text>()->text,
        "波克");
    // Looked up again because the earlier content pointer belonged to the world that was replaced.
    EXPECT_EQ(Ui("Mask/PetPanel/Window/Content")->ChildCount(), 1u);
}

}  // namespace
