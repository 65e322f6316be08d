/*
 * Checks scene helpers against a live world: placing an ancestor through its descendant, clearing
 * children, replacing materials or scrolling their texture, and fitting a line to points. Each
 * test gets a new world from its fixture, builds entities by hand or from JSON, calls the helper,
 * and reads transforms, materials or logs back. The material swapper is a single shared object
 * that outlives the worlds, so its fixture restores everything after each test. Work tied to
 * frames is driven with Step() and Run().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/tools/change_material.h"
#include "core/tools/linear_regression.h"
#include "core/tools/texture_move.h"
#include "core/tools/transform_extension.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

namespace {

using engine::Entity;
using Tools::TransformExtension;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// Same rotation (q and -q are one rotation).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
}

class SceneUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override { world.CreateEmptyScene("Utils"); }
    Entity* Make(const std::string& name, Entity* parent = nullptr) {
        return world.CreateEntity(name, parent);
    }
    engine::World world;
};

// ---- moving an ancestor by its descendant ------------------------------------

TEST_F(SceneUtilsTest, AncestorIsPlacedSoTheDescendantHasTheTargetPose) {
    Entity* root = Make("Root");
    Entity* mid = Make("Mid", root);
    Entity* hand = Make("Hand", mid);
    root->GetTransform().SetPosition({1, 2, 3});
    root->GetTransform().SetEulerAngles({0, 30, 0});
    // The scaled root and the turns and offsets below it make the hand's pose depend on the whole
    // chain; a solution that ignored the scale of 2 or mid's turn would miss the target.
    root->GetTransform().SetLocalScale({2, 2, 2});
    mid->GetTransform().SetLocalPosition({0, 1, 0});
    mid->GetTransform().SetLocalEulerAngles({10, 0, 20});
    hand->GetTransform().SetLocalPosition({0.5f, 0, 1});
    hand->GetTransform().SetLocalEulerAngles({0, -45, 5});

    const glm::vec3 target{-4, 0.5f, 7};
    const glm::quat targetRot = engine::EulerToQuat({15, 120, -10});
    const glm::vec3 midLocal = mid->GetTransform().LocalPosition();
    TransformExtension::MoveAncestorSoDescendantMatches(&root->GetTransform(), &hand->GetTransform(), target,
                                                        targetRot);
    ExpectNear(hand->GetTransform().Position(), target);
    ExpectSameRotation(hand->GetTransform().Rotation(), targetRot);
    ExpectNear(mid->GetTransform().LocalPosition(), midLocal);  // only the ancestor moved

    // Position only: the ancestor keeps its rotation.
    const glm::quat rootRot = root->GetTransform().Rotation();
    // With its rotation kept, root shifts by the same vector as the hand: from (-4, 0.5, 7) to the
    // origin that is (4, -0.5, -7).
    TransformExtension::MoveAncestorSoDescendantMatches(&root->GetTransform(), &hand->GetTransform(),
                                                        {0, 0, 0});
    ExpectNear(hand->GetTransform().Position(), {0, 0, 0});
    ExpectSameRotation(root->GetTransform().Rotation(), rootRot);
}

TEST_F(SceneUtilsTest, NothingMovesWithoutAnAncestorRelation) {
    Entity* a = Make("A");
    Entity* child = Make("Child", a);
    Entity* other = Make("Other");
    a->GetTransform().SetPosition({1, 1, 1});
    child->GetTransform().SetLocalPosition({0, 2, 0});
    other->GetTransform().SetPosition({5, 0, 0});
    const glm::quat turn = engine::EulerToQuat({0, 90, 0});

    struct Case {
        const char* what;
        engine::Transform* ancestor;
        engine::Transform* descendant;
    };
    // In each row the first transform is not a proper ancestor of the second, or one of them is
    // null, and the helper must leave all three objects alone.
    const Case cases[] = {
        {"unrelated", &other->GetTransform(), &child->GetTransform()},
        {"the same object", &a->GetTransform(), &a->GetTransform()},
        {"reversed", &child->GetTransform(), &a->GetTransform()},
        {"no ancestor", nullptr, &child->GetTransform()},
        {"no descendant", &a->GetTransform(), nullptr},
    };
    for (const Case& c : cases) {
        TransformExtension::MoveAncestorSoDescendantMatches(c.ancestor, c.descendant, {9, 9, 9}, turn);
        TransformExtension::MoveAncestorSoDescendantMatches(c.ancestor, c.descendant, {9, 9, 9});
        SCOPED_TRACE(c.what);
        ExpectNear(a->GetTransform().Position(), {1, 1, 1});
        // The child's world position is the parent's (1, 1, 1) plus its own offset (0, 2, 0), as
        // the parent is neither turned nor scaled.
        ExpectNear(child->GetTransform().Position(), {1, 3, 1});
        ExpectNear(other->GetTransform().Position(), {5, 0, 0});
        ExpectSameRotation(a->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    }
}

// ---- removing children ---------------------------------------------------------

std::vector<std::string> destroyed;

struct Mortal : engine::Component {
    void OnDestroy() override { destroyed.push_back(Name()); }
};

// Clears its own entity's children from inside an update, once, and counts them straight
// afterwards, which shows whether removal waits for the end of the frame.
struct Clearer : engine::Component {
    bool cleared = false;
    std::size_t countAfterCall = 0;
    void OnUpdate() override {
        if (cleared) return;
        cleared = true;
        TransformExtension::ClearChildren(&GetTransform());
        countAfterCall = GetEntity()->ChildCount();
    }
};

TEST_F(SceneUtilsTest, ClearChildrenRemovesLastToFirstAtTheEndOfTheFrame) {
    destroyed.clear();
    Entity* parent = Make("Parent");
    for (const char* n : {"a", "b", "c"}) Make(n, parent)->AddComponent<Mortal>();
    Make("grandchild", parent->Child(1))->AddComponent<Mortal>();
    auto* clearer = parent->AddComponent<Clearer>();

    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(clearer->cleared);
    EXPECT_EQ(clearer->countAfterCall, 3u);  // still there during the frame
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(destroyed.front(), "c");
    EXPECT_EQ(destroyed.back(), "a");
    // Three children and the grandchild under b. The grandchild's place relative to b is left
    // open; only c first and a last are required.
    EXPECT_EQ(destroyed.size(), 4u);

    // Outside a frame they go at once; a missing transform does nothing.
    Make("d", parent);
    TransformExtension::ClearChildren(&parent->GetTransform());
    EXPECT_EQ(parent->ChildCount(), 0u);
    TransformExtension::ClearChildren(nullptr);
}

// ---- swapping materials ------------------------------------------------------------

std::shared_ptr<engine::Material> MakeMaterial(const std::string& texture, glm::vec4 color) {
    auto m = std::make_shared<engine::Material>();
    m->texture = texture;
    m->color = color;
    return m;
}

class ChangeMaterialTest : public SceneUtilsTest {
  protected:
    void SetUp() override {
        SceneUtilsTest::SetUp();
        root = Make("Root");
        body = Make("Body", root)->AddComponent<engine::MeshRenderer>();
        hidden = Make("Hidden", root)->AddComponent<engine::MeshRenderer>();
        // The inactive entity checks that renderers which aren't shown are swapped as well.
        hidden->GetEntity()->SetActive(false);
        body->SetMaterial(bodyMat);
        hidden->SetMaterial(hiddenMat);
    }
    // The changer keeps its records beyond this test, so they are cleared here, while the world
    // with the renderers still exists.
    void TearDown() override { changer.RestoreAll(); }

    Tools::ChangeMaterial& changer = Tools::ChangeMaterial::Instance();
    Entity* root = nullptr;
    engine::MeshRenderer* body = nullptr;
    engine::MeshRenderer* hidden = nullptr;
    // Held as shared pointers so that a restore can be checked by identity: the same object must
    // come back, not an equal copy.
    std::shared_ptr<engine::Material> bodyMat = MakeMaterial("textures/body.png", {1, 0, 0, 1});
    std::shared_ptr<engine::Material> hiddenMat = MakeMaterial("textures/hidden.png", {0, 1, 0, 1});
    std::shared_ptr<engine::Material> ghost = MakeMaterial("textures/ghost.png", {1, 1, 1, 0.5f});
};

TEST_F(ChangeMaterialTest, EveryRendererGetsItsOwnCopyCarryingTheOldTextureAndColour) {
    ghost->transparent = true;
    changer.ReplaceMaterials(root, ghost);
    for (auto* r : {body, hidden}) {
        ASSERT_NE(r->material, nullptr);
        EXPECT_NE(r->material, ghost);
        EXPECT_TRUE(r->material->transparent);
    }
    EXPECT_NE(body->material, hidden->material);
    EXPECT_EQ(body->material->texture, "textures/body.png");
    // The old colour is taken whole, with its alpha of 1, in place of the template's 0.5.
    EXPECT_EQ(body->material->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(hidden->material->texture, "textures/hidden.png");
    EXPECT_EQ(ghost->texture, "textures/ghost.png");  // the template itself is untouched

    // Empty property names carry nothing over.
    changer.ReplaceMaterials(root, ghost, "", "");
    EXPECT_EQ(body->material->texture, "textures/ghost.png");
    EXPECT_EQ(body->material->color, glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(ChangeMaterialTest, ReplacingTwiceThenRestoringOnceBringsBackTheFirstMaterials) {
    changer.ReplaceMaterials(root, ghost);
    changer.ReplaceMaterials(root, MakeMaterial("textures/other.png", {0, 0, 1, 1}));
    const auto* records = changer.Records(root);
    ASSERT_NE(records, nullptr);
    // Two records for two renderers, though materials were replaced twice: the second round must
    // not add records or overwrite the remembered originals.
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].replacements.front(), body->material);

    changer.RestoreMaterials(root);
    EXPECT_EQ(body->material, bodyMat);
    EXPECT_EQ(hidden->material, hiddenMat);
    EXPECT_EQ(changer.Records(root), nullptr);

    // A root without records, or none at all: nothing.
    changer.RestoreMaterials(root);
    changer.RestoreMaterials(nullptr);
    changer.ReplaceMaterials(nullptr, ghost);
    changer.ReplaceMaterials(root, nullptr);
    EXPECT_EQ(body->material, bodyMat);
}

TEST_F(ChangeMaterialTest, RestoreAllPassesOverRenderersThatAreGone) {
    Entity* other = Make("Other");
    auto* lamp = other->AddComponent<engine::MeshRenderer>();
    auto lampMat = MakeMaterial("", {1, 1, 0, 1});
    lamp->SetMaterial(lampMat);
    changer.ReplaceMaterials(root, ghost);
    changer.ReplaceMaterials(other, ghost);

    // The entity of hidden goes while its record still exists; the restore has to skip it and go
    // on to body and to the second root.
    world.Destroy(hidden->GetEntity());
    changer.RestoreAll();
    EXPECT_EQ(body->material, bodyMat);
    EXPECT_EQ(lamp->material, lampMat);
    EXPECT_EQ(changer.SavedRootCount(), 0u);
}

// ---- scrolling textures --------------------------------------------------------------

TEST_F(SceneUtilsTest, TextureMoveScrollsItsOwnCopyOfTheMaterial) {
    auto shared = MakeMaterial("textures/water.png", {1, 1, 1, 1});
    shared->textureOffset = {0.5f, 0};
    Entity* water = Make("Water");
    auto* renderer = water->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterial(shared);
    auto* move = water->AddComponent<Materials::TextureMove>();
    move->speed = {1, -2};
    ASSERT_NE(move->runtimeMaterial, nullptr);
    EXPECT_NE(move->runtimeMaterial, shared);
    EXPECT_EQ(renderer->material, move->runtimeMaterial);

    world.Run(10, 0.1f);
    // Ten frames of 0.1 s make one second: x goes from the copied 0.5 by 1 to 1.5, and y from 0 by
    // -2 to -2.
    EXPECT_NEAR(move->offset.x, 1.5f, 1e-4f);
    EXPECT_NEAR(move->offset.y, -2.0f, 1e-4f);
    EXPECT_EQ(move->runtimeMaterial->GetTextureOffset(), move->offset);
    EXPECT_EQ(shared->textureOffset, glm::vec2(0.5f, 0));

    // Without a renderer it does nothing.
    auto* idle = Make("Idle")->AddComponent<Materials::TextureMove>();
    idle->speed = {1, 1};
    world.Run(2, 0.1f);
    EXPECT_EQ(idle->runtimeMaterial, nullptr);
    EXPECT_EQ(idle->offset, glm::vec2(0));
}

// ---- straight-line fit ------------------------------------------------------------------

TEST_F(SceneUtilsTest, LinearRegressionFitsOrWarns) {
    using P = Tools::LinearRegression::DataPoint;
    // A null warning means the fit must succeed in silence; otherwise exactly one warning with
    // this text is expected.
    struct Case {
        std::vector<P> points;
        float k, b;
        const char* warning;
    };
    // Least squares for the second row: n = 4, sums x 6, y 4, xy 9, xx 14, so k = (4*9 - 6*4) /
    // (4*14 - 6*6) = 12/20 = 0.6 and b = (4 - 0.6*6) / 4 = 0.1. Three points with x = 2 make that
    // divisor 3*12 - 6*6 = 0; then k is 0 and b is the mean of y, 4. Fewer than two points give 0
    // and 0.
    const Case cases[] = {
        {{{0, 1}, {1, 3}, {2, 5}}, 2, 1, nullptr},
        {{{0, 0}, {1, 1}, {2, 1}, {3, 2}}, 0.6f, 0.1f, nullptr},
        {{{-1000, -1999}, {1000, 2001}}, 2, 1, nullptr},
        {{{2, 1}, {2, 4}, {2, 7}}, 0, 4, "分母为零，无法拟合直线"},
        {{{3, 9}}, 0, 0, "数据点数量不足，无法拟合直线"},
        {{}, 0, 0, "数据点数量不足，无法拟合直线"},
    };
    for (const Case& c : cases) {
        auto* fit = Make("Fit")->AddComponent<Tools::LinearRegression>();
        fit->dataPoints = c.points;
        // Starts from a value no row expects, so a result of 0 must have been written by
        // Calculate().
        fit->k = fit->b = 99;
        // Capturing starts after AddComponent(), so only what Calculate() logs is counted.
        engine::LogCapture log;
        fit->Calculate();
        EXPECT_NEAR(fit->k, c.k, 1e-4f) << c.points.size();
        EXPECT_NEAR(fit->b, c.b, 1e-4f) << c.points.size();
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        }
    }
}

// No frame is run and Calculate() isn't called here: the fit must be ready once the scene is
// loaded, with its points already read from the JSON. Evaluate(10) then gives 2*10 + 1 = 21.
TEST_F(SceneUtilsTest, LinearRegressionFitsAtCreationFromSceneData) {
    engine::Json scene = engine::Json::parse(R"({"objects": [{"name": "Curve", "components": [
        {"type": "Tools.LinearRegression", "fields": {"dataPoints": [{"x": 0, "y": 1}, {"x": 1, "y": 3}, {"x": 2, "y": 5}]}}]}]})");
    world.LoadSceneFromJson(scene, "Curve");
    auto* fit = world.FindObjectOfType<Tools::LinearRegression>();
    ASSERT_NE(fit, nullptr);
    EXPECT_NEAR(fit->k, 2.0f, 1e-5f);
    EXPECT_NEAR(fit->b, 1.0f, 1e-5f);
    EXPECT_NEAR(fit->Evaluate(10), 21.0f, 1e-4f);
}

}  // namespace
