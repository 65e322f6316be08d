/*
 * Checks that a MaterialFade scales the alpha of an object's materials, and of its children's when
 * asked, over the time the World is stepped. The fades work on each renderer's own material copy,
 * so the one shared material must come through unchanged. The fixture pairs an opaque parent with
 * a child at alpha 0.8 to show that a fade's target is a share of each material's own alpha and
 * not an absolute value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "engine/render/material.h"
#include "engine/render/material_fade.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

using engine::MaterialFade;

namespace {

class MaterialFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateEmptyScene("T");
        shared = std::make_shared<engine::Material>();
        shared->color = {1, 0.5f, 0.2f, 1};
        piece = world.CreateEntity("Piece");
        own = Drawn(piece);
        engine::Entity* child = world.CreateEntity("Chip", piece);
        chip = Drawn(child);
        // GetMaterial gives the chip its own copy, so the 0.8 doesn't reach the parent or the
        // shared material. It is set before any fade starts and is the full value the chip returns
        // to.
        chip->GetMaterial()->color.a = 0.8f;  // a child already a little see-through
        chip->GetMaterial()->transparent = true;
        fade = piece->AddComponent<MaterialFade>();
    }
    // Gives every renderer the same shared material, so a fade that wrote to it directly would
    // show up on the other objects too.
    engine::MeshRenderer* Drawn(engine::Entity* e) {
        e->AddComponent<engine::MeshFilter>()->primitive = "Box";
        auto* r = e->AddComponent<engine::MeshRenderer>();
        r->SetMaterial(shared);
        return r;
    }
    // Runs whole steps of 0.05 s. Adding 0.5 before the cast rounds to the nearest count, so 0.6 s
    // gives 12 steps even when the float division lands just under 12.
    void StepFor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) world.Step(0.05f);
    }
    engine::World world;
    std::shared_ptr<engine::Material> shared;
    // The raw pointers below belong to the world and are good only as long as it keeps their
    // entities.
    engine::Entity* piece = nullptr;
    engine::MeshRenderer* own = nullptr;
    engine::MeshRenderer* chip = nullptr;
    MaterialFade* fade = nullptr;
};

TEST_F(MaterialFadeTest, FadesEveryMaterialToSeeThroughOverTheTimeAndBack) {
    fade->FadeTo(0.0f, 1.0f);
    EXPECT_TRUE(fade->IsFading());
    StepFor(0.5f);
    // Half of the one second has passed: the parent is at 1 * 0.5 and the chip at 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(own->GetMaterial()->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(chip->GetMaterial()->color.a, 0.4f, 1e-3f);  // a share of its own alpha
    EXPECT_TRUE(own->GetMaterial()->transparent);
    // The other channels and the shared material stay as they were.
    EXPECT_FLOAT_EQ(own->GetMaterial()->color.g, 0.5f);
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
    EXPECT_FALSE(shared->transparent);
    // Together with the first half this makes 1.1 s, past the end of the fade, so rounding in the
    // steps can't leave it unfinished.
    StepFor(0.6f);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_FLOAT_EQ(own->GetMaterial()->color.a, 0.0f);
    EXPECT_FLOAT_EQ(chip->GetMaterial()->color.a, 0.0f);

    // Back in from where it stands: opaque again at the end, the child stays transparent.
    fade->FadeIn();
    StepFor(fade->duration + 0.1f);
    EXPECT_FLOAT_EQ(own->GetMaterial()->color.a, 1.0f);
    // The transparent flag goes back to what each material had before the fade: off for the
    // parent, on for the chip.
    EXPECT_FALSE(own->GetMaterial()->transparent);
    EXPECT_FLOAT_EQ(chip->GetMaterial()->color.a, 0.8f);
    EXPECT_TRUE(chip->GetMaterial()->transparent);
}

TEST_F(MaterialFadeTest, ZeroTimeSetsAtOnceAndOnlyTheOwnObjectWithoutChildren) {
    struct Case {
        bool children;
        float alpha, seconds, ownAlpha, chipAlpha;
    };
    // With children a share of 0.25 takes the chip to 0.8 * 0.25 = 0.2; without them it keeps 0.8.
    // A negative time acts like zero.
    const Case cases[] = {
        {true, 0.25f, 0.0f, 0.25f, 0.2f},
        {false, 0.25f, -1.0f, 0.25f, 0.8f},
        {true, 2.0f, 0.0f, 1.0f, 0.8f},  // above 1: clamped to the own alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.children << " " << c.alpha);
        engine::Entity* e = world.CreateEntity("Piece2");
        auto* r = Drawn(e);
        auto* child = Drawn(world.CreateEntity("Chip2", e));
        child->GetMaterial()->color.a = 0.8f;
        auto* f = e->AddComponent<MaterialFade>();
        f->includeChildren = c.children;
        f->FadeTo(c.alpha, c.seconds);
        EXPECT_FALSE(f->IsFading());
        EXPECT_FLOAT_EQ(r->GetMaterial()->color.a, c.ownAlpha);
        EXPECT_FLOAT_EQ(child->GetMaterial()->color.a, c.chipAlpha);
        // The flag follows the alpha reached, so the clamped case ends opaque.
        EXPECT_EQ(r->GetMaterial()->transparent, c.ownAlpha < 1.0f);
        world.Destroy(e);
    }
}

TEST_F(MaterialFadeTest, PlaysOnStartAndStopsWithTheGame) {
    engine::Entity* e = world.CreateEntity("Auto");
    auto* r = Drawn(e);
    auto* f = e->AddComponent<MaterialFade>();
    f->playOnStart = true;
    f->duration = 0.4f;
    f->targetAlpha = 0.5f;
    // A step of no length runs the start without using up any fade time. The fields have to be set
    // before it, because that is when playOnStart is acted on.
    world.Step(0.0f);  // starts
    EXPECT_TRUE(f->IsFading());
    StepFor(0.5f);
    EXPECT_FLOAT_EQ(r->GetMaterial()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(f->CurrentAlpha(), 0.5f);
    EXPECT_TRUE(r->GetMaterial()->transparent);
}

}  // namespace
