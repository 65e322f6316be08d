/*
 * Checks how a Material is filled from scene data, how named values are looked up, and when a
 * renderer works on the shared material or on its own copy. A lookup tries the material's own
 * value, then the static globals, then the caller's fallback. Globals outlive any single Material,
 * so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

using engine::Material;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Without this a global left by one test would answer in another test where a fallback is
    // expected.
    void TearDown() override { Material::ClearGlobals(); }
};

TEST_F(MaterialTest, InlineMaterialFromSceneData) {
    engine::World world;
    engine::Json scene = engine::Json::parse(R"({"name": "T", "objects": [{"name": "A", "components": [
        {"type": "Render.MeshRenderer", "fields": {"material": {"type": "Render.Material", "fields": {
            "shader": "Unlit", "color": [1, 0.5, 0.25, 0.5], "texture": "textures/x.png",
            "textureOffset": [0.1, 0.2], "textureScale": [2, 3], "transparent": true,
            "floats": {"_Glossiness": 0.7}, "colors": {"_Tint": [0, 1, 0, 1]}}}}}]}]})");
    // Fatal on failure, because the next line follows the result of Find without a check.
    ASSERT_NE(world.LoadSceneFromJson(scene, "T"), nullptr);
    auto* r = world.Find("A")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    auto m = r->SharedMaterial();
    EXPECT_EQ(m->shader, "Unlit");
    EXPECT_EQ(m->color, glm::vec4(1, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(m->texture, "textures/x.png");
    EXPECT_EQ(m->GetTextureOffset(), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(m->textureScale, glm::vec2(2, 3));
    EXPECT_TRUE(m->transparent);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(m->GetColor("_Tint"), glm::vec4(0, 1, 0, 1));
    // The name _Color reads the color field itself; the scene's colors map holds only _Tint.
    EXPECT_EQ(m->GetColor("_Color"), m->color);
}

TEST_F(MaterialTest, OwnValueThenGlobalThenFallback) {
    Material m;
    // The same name gives -1 from the fallback, then 0.5 from the global, then 2 once the material
    // has its own value.
    EXPECT_FLOAT_EQ(m.GetFloat("_SpeedY", -1.0f), -1.0f);
    Material::SetGlobalFloat("_SpeedY", 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_SpeedY", -1.0f), 0.5f);
    // HasFloat asks about own values only, so a global that GetFloat can see doesn't count.
    EXPECT_FALSE(m.HasFloat("_SpeedY"));
    m.SetFloat("_SpeedY", 2.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_SpeedY"), 2.0f);
    // Setting the material's value must not write through to the global.
    EXPECT_FLOAT_EQ(*Material::GlobalFloat("_SpeedY"), 0.5f);

    Material::SetGlobalColor("_Fog", {1, 0, 0, 1});
    EXPECT_EQ(m.GetColor("_Fog"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Missing", glm::vec4(0.5f)), glm::vec4(0.5f));
    Material::ClearGlobals();
    EXPECT_FALSE(Material::GlobalFloat("_SpeedY").has_value());
    // Clearing drops global colours as well as floats, so the fallback applies again.
    EXPECT_EQ(m.GetColor("_Fog", glm::vec4(0.0f)), glm::vec4(0.0f));
}

TEST_F(MaterialTest, SettersMoveTheVersionAndOnlyMainTextureHasAnOffset) {
    Material m;
    auto v = m.Version();
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    // Only a rise is checked; the size of the step is not part of the rule.
    EXPECT_GT(m.Version(), v);
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
    // The capture has to exist before the call whose warning it should hold.
    engine::LogCapture log;
    m.SetTextureOffset("_Detail", {1, 1});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Material: no texture offset '_Detail'"));
    // The refused name must not land on the main texture's offset instead.
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
}

TEST_F(MaterialTest, RendererCopyLeavesTheSharedMaterialAlone) {
    engine::World world;
    world.CreateEmptyScene("T");
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    auto* a = world.CreateEntity("A")->AddComponent<engine::MeshRenderer>();
    auto* b = world.CreateEntity("B")->AddComponent<engine::MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);

    auto own = a->GetMaterial();
    EXPECT_NE(own, shared);
    // Later calls have to return the same copy, or edits made through an earlier pointer would be
    // lost to the renderer.
    EXPECT_EQ(a->GetMaterial(), own);  // made once
    own->SetColor("_Color", {0, 0, 1, 1});
    own->SetFloat("_Glow", 1.0f);
    EXPECT_EQ(shared->color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(shared->HasFloat("_Glow"));
    // Only the renderer that asked for its own copy leaves the shared material; the other still
    // points at it.
    EXPECT_EQ(b->SharedMaterial(), shared);

    // No material: the default white lit one, shared by everyone.
    auto* c = world.CreateEntity("C")->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(c->SharedMaterial(), engine::Renderer::DefaultMaterial());
    EXPECT_EQ(c->SharedMaterial()->shader, "Lit");
    // Even the default is copied before it is handed out for editing, or a change would recolour
    // every renderer without a material.
    EXPECT_NE(c->GetMaterial(), engine::Renderer::DefaultMaterial());
}

}  // namespace
