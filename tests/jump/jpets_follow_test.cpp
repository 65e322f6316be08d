// Pets beside the player: the points' models for the equipped list, the
// holder's buff on the coin multiplier, and the follow movement.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/trail.h"
#include "games/jump/pet_follow.h"
#include "games/slide/economy.h"
#include "games/slide/pet_move.h"
#include "jpets_fixture.h"

namespace jpetstest {
namespace {

constexpr const char* kModel = "templates/jump_pets_model_heaven.json";

class PetsBeside : public JumpPetsFixture {
  protected:
    Jumps::JumpPetOnPlayer* holder = nullptr;
    Slides::MoneyMultiplier* money = nullptr;
    std::vector<Jumps::JumpPetPoint*> points;
    std::vector<std::vector<JumpPetEnum>> refreshed;  // per point

    void Build(int pointCount, bool trail = false) {
        Factory({{P::Boke, 1.5f, 0, "波克", kModel},
                 {P::Duck, 2.0f, 0, "鸭子", kModel},
                 {P::Cat, 1.0f, 0, "猫", kModel},
                 {P::Heaven, 1.0f, 0, "天堂", ""}});
        refreshed.assign(static_cast<std::size_t>(pointCount), {});
        if (!money) {
            money = world->CreateEntity("Multiplier")->AddComponent<Slides::MoneyMultiplier>();
            money->orginalValue = 1.0f;
        }
        Make("Player", [&](engine::Entity& e) {
            for (int i = 0; i < pointCount; ++i) {
                engine::Entity* p = world->CreateEntity("Point" + std::to_string(i), &e);
                p->GetTransform().SetLocalPosition({1.0f + i, 0.0f, -1.0f});
                auto* point = p->AddComponent<Jumps::JumpPetPoint>();
                point->scaleMultiplier = 0.5f;
                point->useTrail = trail;
                point->onRefreshed.AddListener([this, i](JumpPetEnum pet) { refreshed[i].push_back(pet); });
                points.push_back(point);
            }
            world->CreateEntity("NotAPoint", &e);
            holder = e.AddComponent<Jumps::JumpPetOnPlayer>();
            holder->onEquippedPetsChanged = equippedChanged;
            holder->moneyMultiplier = money;
        });
    }
    void Raise(const Jumps::PetList& l) { equippedChanged->Invoke(l); }
};

TEST_F(PetsBeside, EachPointShowsItsEquippedPetAndEmptiesTheRest) {
    Build(3);
    ASSERT_EQ(holder->petPoints.size(), 3u);  // taken from the children, the plain child skipped
    Raise({P::Boke, P::Duck});
    EXPECT_EQ(points[0]->currentPet, P::Boke);
    EXPECT_EQ(points[1]->currentPet, P::Duck);
    EXPECT_EQ(points[2]->currentPet, P::None);
    EXPECT_EQ(refreshed[2], (std::vector<JumpPetEnum>{P::None}));
    engine::Entity* model = points[0]->currentSpawned.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), nullptr);  // an object of its own, not a child of the point
    EXPECT_EQ(model->GetTransform().Position(), points[0]->GetTransform().Position());
    EXPECT_EQ(model->GetTransform().LocalScale(), glm::vec3(0.5f));
    auto* move = model->GetComponent<Slides::PetMove>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->petPoint.Get(), points[0]->GetEntity());
    EXPECT_FLOAT_EQ(move->smoothTime, 0.1f);

    // The same list again rebuilds every model; the old ones go.
    engine::Ref<engine::Entity> old(model);
    Raise({P::Boke, P::Duck});
    Frame();
    EXPECT_EQ(old.Get(), nullptr);
    ASSERT_NE(points[0]->currentSpawned.Get(), nullptr);
    EXPECT_EQ(refreshed[0], (std::vector<JumpPetEnum>{P::Boke, P::Boke}));

    // More pets than points: the fourth isn't shown. A pet without template leaves its point empty.
    Raise({P::Cat, P::Heaven, P::Duck, P::Boke});
    EXPECT_EQ(points[2]->currentPet, P::Duck);
    EXPECT_EQ(points[1]->currentPet, P::Heaven);
    EXPECT_EQ(points[1]->currentSpawned.Get(), nullptr);
    EXPECT_EQ(refreshed[1].back(), P::Heaven);
    Frame();
    EXPECT_EQ(world->FindObjectsOfType<Slides::PetMove>().size(), 2u);
}

TEST_F(PetsBeside, TheTrailStaysOnlyWhenThePointAsksForIt) {
    for (bool keep : {false, true}) {
        points.clear();
        Build(1, keep);
        Raise({P::Boke});
        Frame();
        engine::Entity* model = points[0]->currentSpawned.Get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetComponentInChildren<engine::TrailRenderer>(true) != nullptr, keep);
        world->Destroy(holder->GetEntity());
        Frame();
    }
}

TEST_F(PetsBeside, TheHolderPutsThePetBonusOnTheCoinMultiplierAndTakesItOff) {
    Build(2);
    EXPECT_FLOAT_EQ(money->AttributeValue(), 1.0f);
    Raise({P::Boke, P::Duck});
    EXPECT_FLOAT_EQ(money->AttributeValue(), 3.5f);
    engine::Ref<engine::Entity> model(points[0]->currentSpawned.Get());
    ASSERT_NE(model.Get(), nullptr);
    world->Destroy(holder->GetEntity());
    Frame();
    EXPECT_EQ(model.Get(), nullptr);  // the models go with their points
    // The multiplier outlives the holder: no buff of a freed holder is left in its chain.
    EXPECT_TRUE(money->buffs.empty());
    EXPECT_FLOAT_EQ(money->AttributeValue(), 1.0f);
    EXPECT_EQ(equippedChanged->ListenerCount<Jumps::PetList>(), 1u);  // the fixture's own
}

// ---- the follow movement ----------------------------------------------------------

struct DampCase {
    float smoothTime;
    float maxSpeed;
    float dt;
    glm::vec3 start;
    glm::vec3 velocity;
};

TEST(PetSmoothDamp, NeverPassesTheTargetAndArrives) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<DampCase> cases = {
        {0.1f, inf, 0.02f, {5, 0, 0}, {0, 0, 0}},     {0.1f, inf, 0.5f, {5, 1, -3}, {0, 0, 0}},
        {0.0f, inf, 0.02f, {-4, 0, 2}, {0, 0, 0}},    {0.3f, 2.0f, 0.02f, {10, 0, 0}, {0, 0, 0}},
        {0.1f, inf, 0.02f, {1, 0, 0}, {-200, 0, 0}},  // flung toward the target
        {0.05f, inf, 0.1f, {0.01f, 0, 0}, {0, 0, 0}},
    };
    const glm::vec3 target(0.0f);
    for (const DampCase& c : cases) {
        glm::vec3 pos = c.start, vel = c.velocity;
        const glm::vec3 side = glm::normalize(c.start - target);
        for (int i = 0; i < 2000; ++i) {
            pos = Slides::SmoothDamp(pos, target, vel, c.smoothTime, c.maxSpeed, c.dt);
            ASSERT_GE(glm::dot(pos - target, side), -1e-5f) << "overshoot, case smoothTime " << c.smoothTime;
        }
        EXPECT_LT(glm::length(pos - target), 1e-3f);
    }
    // The speed cap holds: one step moves at most maxSpeed * dt (plus the spring's lag).
    glm::vec3 vel(0.0f);
    glm::vec3 p = Slides::SmoothDamp({100, 0, 0}, {0, 0, 0}, vel, 0.3f, 2.0f, 0.02f);
    EXPECT_LT(100.0f - p.x, 2.0f * 0.3f);
}

class PetMoveSteps : public JumpPetsFixture {
  protected:
    engine::Entity* point = nullptr;
    Slides::PetMove* move = nullptr;
    void SetUp() override {
        JumpPetsFixture::SetUp();
        point = world->CreateEntity("Point");
        engine::Entity* pet = world->CreateEntity("Pet");
        move = pet->AddComponent<Slides::PetMove>();
        move->petPoint = point;
    }
    engine::Transform& Pet() { return move->GetTransform(); }
};

TEST_F(PetMoveSteps, TurnsTowardItsPointAtTheResponseRate) {
    // Facing away (d = -1): the response is clamped to 1, so it turns at rotationSpeed.
    point->GetTransform().SetPosition({0, 0, -10});
    move->rollSwayAngle = 0.0f;
    move->Step(0.1f);
    EXPECT_NEAR(glm::degrees(glm::angle(Pet().Rotation())), 36.0f, 0.5f);
    // At right angles (d = 0) too; at 60 degrees off (d = 0.5) half as fast.
    Pet().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)) *
                      glm::quatLookAtLH(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
    const glm::quat before = Pet().Rotation();
    move->Step(0.1f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * Pet().Rotation())), 18.0f, 0.5f);
    // Already facing its point: no turn in that step.
    point->GetTransform().SetPosition({0, 0, 0});
    Pet().SetPosition({0, 0, -20});
    Pet().SetRotation(glm::quat(1, 0, 0, 0));
    move->smoothTime = 1000.0f;
    move->Step(0.02f);
    EXPECT_NEAR(glm::degrees(glm::angle(Pet().Rotation())), 0.0f, 1e-3f);
    // Only the yaw changes for a point above.
    Pet().SetPosition({0, 0, 0});
    point->GetTransform().SetPosition({10, 10, 0});
    move->smoothTime = 1000.0f;
    move->velocity = glm::vec3(0.0f);
    for (int i = 0; i < 200; ++i) move->Step(0.02f);
    EXPECT_NEAR(Pet().Forward().y, 0.0f, 1e-4f);
    EXPECT_GT(Pet().Forward().x, 0.99f);
}

TEST_F(PetMoveSteps, SwaysWhileLaggingAndLevelsAtOnceWhenClose) {
    point->GetTransform().SetPosition({0, 0, 5});
    move->smoothTime = 1000.0f;  // keeps it lagging
    move->Step(0.02f);
    move->Step(0.02f);
    EXPECT_GT(move->rollPhase, 0.0f);
    EXPECT_GT(std::abs(Pet().Right().y), 1e-4f);  // rolled about its forward axis
    // Close to the point: no sway, phase 0, roll removed, heading kept.
    const glm::vec3 heading = Pet().Forward();
    point->GetTransform().SetPosition(Pet().Position() + glm::vec3(0, 0, 0.1f));
    move->Step(0.02f);
    EXPECT_EQ(move->rollPhase, 0.0f);
    EXPECT_NEAR(Pet().Right().y, 0.0f, 1e-5f);
    EXPECT_GT(glm::dot(Pet().Forward(), heading), 0.99f);
    // Without a point nothing moves.
    move->petPoint.Reset();
    const glm::vec3 at = Pet().Position();
    move->Step(0.5f);
    EXPECT_EQ(Pet().Position(), at);
}

}  // namespace
}  // namespace jpetstest
