#pragma once
// The real Hamburger scene with handles on its pieces and the places the
// player walks to.

#include "hfixture.h"
#include "engine/ui/controls.h"

namespace htest {

// Where the player stands for each trigger volume of the scene.
inline const glm::vec3 kAway{0, 0.05f, -6};
inline const glm::vec3 kAtLever{-3.6f, 0.05f, 2.1f};
inline const glm::vec3 kAtWindow{-6, 0.05f, 0.8f};
inline const glm::vec3 kAtBread0{5, 0.05f, 1};
inline const glm::vec3 kAtBread1{5, 0.05f, 5};
inline const glm::vec3 kAtPan0{-2, 0.05f, 8};
inline const glm::vec3 kAtPickUp{0, 0.05f, -1.6f};

class SceneFixture : public HamburgerFixture {
  protected:
    engine::Entity* player = nullptr;
    // False: a start with nothing stored loads a game whose tutorial is done
    // (the tutorial's own tests set it and start real new games).
    bool newGame = false;

    void Start() {
        if (!newGame && !Stored()) Store({{"needTutorial", false}});
        StartScene();
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
    }
    void WalkTo(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world->RunFor(0.25f);
    }
    MoneyManager* Money() const { return Find<MoneyManager>(); }
    HItemSlot* Hand() const { return Find<HItemSlot>(); }
    GachaSwitch* Lever() const { return Find<GachaSwitch>(); }
    GachaDisplay* Display() const { return Find<GachaDisplay>(); }
    Plate* ThePlate() const { return Find<Plate>(); }
    BreadMaker* Bread(int i) const { return Named("BreadMaker" + std::to_string(i))->GetComponent<BreadMaker>(); }
    FryingPan* Pan(int i) const { return Named("FryingPan" + std::to_string(i))->GetComponent<FryingPan>(); }
    bool Shown(const std::string& name) const {
        engine::Entity* e = Named(name);
        return e && e->ActiveInHierarchy();
    }
    void Press(const std::string& name) {
        engine::Entity* e = Named(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->ActiveInHierarchy()) << name << " is hidden";
        auto* b = e->GetComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->Press();
        world->Step(1.0f / 60);
    }
    std::string WorldText(const std::string& name) const {
        engine::Entity* e = Named(name);
        auto* t = e ? e->GetComponent<engine::ui::WorldText>() : nullptr;
        return t ? t->text : "<none>";
    }
    std::string UiText(const std::string& name) const {
        engine::Entity* e = Named(name);
        auto* t = e ? e->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Pulls the lever (the draw's number `r`) and waits for the offer.
    void Draw(float r = 0.0f) {
        random->floats = {r};
        Lever()->Gacha();
        ASSERT_TRUE(RunUntil(4.0f, [&] { return Display()->currentItem.Get() != nullptr; }));
    }
    // A kind straight into the hand.
    void Hold(HamburgerItemType kind) { ASSERT_TRUE(Hand()->PickUpItem(kind)); }
};

}  // namespace htest
