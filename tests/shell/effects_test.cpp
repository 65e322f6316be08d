/*
 * Drives the shell's visual effects through a small engine world and checks what they leave
 * behind: positions, active flags, mesh data, shader values, render passes and log entries. A base
 * fixture owns the world and creates a scene; derived fixtures wire up the arrow guide, the delay
 * trigger and the icon bar. Tests then call a component directly or advance the world by fixed
 * frames, and read the result from public fields and getters. Material globals, ambient lighting
 * and the clock are reached outside the world object, so the tests that change them reset them
 * before ending.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "shell/effects/delay_trigger.h"
#include "shell/effects/guide_arrow.h"
#include "shell/effects/my_bloom.h"
#include "shell/effects/play_particle.h"
#include "shell/effects/refresh_enviroment_light.h"
#include "shell/effects/speed.h"
#include "shell/generals/icon_bar.h"
#include "shell/scenes/fade_mask.h"
#include "shell/scenes/fade_mask_view.h"

namespace {

// At 50 frames a second one step is 0.02 s; changing it shifts expected values that are computed
// per frame, such as the streak offset.
constexpr float kFrame = 1.0f / 50.0f;

// GoogleTest builds a new fixture for each test, so no entity carries over. The base constructor
// runs before those of derived fixtures, which is why they can create entities in their own
// constructors: the world and its scene already exist.
class EffectsTest : public ::testing::Test {
  protected:
    EffectsTest() { world.CreateEmptyScene("Level"); }
    engine::World world;
};

// ---- GuideArrow -------------------------------------------------------------------------

class GuideArrowTest : public EffectsTest {
  protected:
    // The start point is the player, who stays at the origin unless a test moves it, so a target
    // at z = 10 is 10 units away. The template is switched off so that it does not stand in the
    // scene as an arrow of its own.
    GuideArrowTest() {
        player = world.CreateEntity("Player");
        target = world.CreateEntity("Target");
        arrowTemplate = world.CreateEntity("Arrow");
        arrowTemplate->SetActive(false);
        guide = world.CreateEntity("Guide")->AddComponent<GuideArrow>();
        guide->arrowTemplate = arrowTemplate;
        guide->startPoint = player;
    }
    // Counts from the guide's own list, so the template is not included. The reference is tested
    // before it is followed, so an entry whose entity is gone counts as 0.
    int ActiveArrows() const {
        int n = 0;
        for (auto& a : guide->arrows) n += a.Get() && a->ActiveSelf();
        return n;
    }
    engine::Entity* player = nullptr;
    engine::Entity* target = nullptr;
    engine::Entity* arrowTemplate = nullptr;
    GuideArrow* guide = nullptr;
};

// The counts run from 3 to 15: distances 0 and 1 both give 3, 30 and 100 both give 15. The cases
// 4.6 and 6.1 lie on either side of the change from 3 to 4. Active arrows and ArrowCountFor are
// checked together so that the two cannot drift apart.
TEST_F(GuideArrowTest, ArrowCountFollowsTheDistanceWithinTheLimits) {
    struct Case {
        float distance;
        int arrows;
    };
    guide->ShowGuide(target);
    // The full pool of 15 exists as soon as the guide is shown, before a frame has run; the frames
    // below change how many of them are active.
    ASSERT_EQ(guide->arrows.size(), 15u);
    for (Case c :
         {Case{1, 3}, Case{0, 3}, Case{10, 6}, Case{30, 15}, Case{100, 15}, Case{4.6f, 3}, Case{6.1f, 4}}) {
        target->GetTransform().SetPosition({0, 0, c.distance});
        world.Step(kFrame);
        EXPECT_EQ(ActiveArrows(), c.arrows) << c.distance;
        EXPECT_EQ(guide->ArrowCountFor(c.distance), c.arrows) << c.distance;
    }
}

TEST_F(GuideArrowTest, ArrowsAreEvenlySpacedWithTheLastOnTheTarget) {
    player->GetTransform().SetPosition({1, 0, 1});
    target->GetTransform().SetPosition({1, 0, 11});
    guide->ShowGuide(target);
    world.Step(kFrame);
    ASSERT_EQ(ActiveArrows(), 6);
    // On a trail from z = 1 to z = 11 the six arrows sit 10 / 6 = 1.667 apart: the first at 2.667,
    // clear of the player, and the sixth at 11, on the target.
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 p = guide->arrows[i]->GetTransform().Position();
        EXPECT_NEAR(p.z, 1 + 10.0f * float(i + 1) / 6.0f, 1e-4f) << i;
        EXPECT_NEAR(p.x, 1.0f, 1e-4f);
        EXPECT_EQ(guide->arrows[i]->Parent(), guide->GetEntity());
    }
    // Turned toward the target and laid flat: after enough frames the arrow's
    // up axis points along the trail.
    world.RunFor(3.0f);
    const glm::vec3 up = guide->arrows[0]->GetTransform().Up();
    EXPECT_NEAR(up.z, 1.0f, 1e-3f);
}

TEST_F(GuideArrowTest, HideKeepsTheTargetAndShowReusesTheArrows) {
    target->GetTransform().SetPosition({0, 0, 10});
    guide->ShowGuide(target);
    world.Step(kFrame);
    // The address is kept to show later that hiding and showing again brings back the same entity
    // rather than a new one.
    engine::Entity* first = guide->arrows[0].Get();
    guide->HideGuide();
    EXPECT_EQ(ActiveArrows(), 0);
    EXPECT_EQ(guide->targetTransform.Get(), target);
    world.Step(kFrame);
    EXPECT_EQ(ActiveArrows(), 0) << "nothing updates while hidden";
    guide->ShowGuide(target);
    world.Step(kFrame);
    EXPECT_EQ(guide->arrows.size(), 15u);
    EXPECT_EQ(guide->arrows[0].Get(), first);
    EXPECT_EQ(GuideArrow::Instance(), guide);
    // The target goes away while the guide is showing it, the case in which the next frame could
    // read the position of a dead entity. The guide's reference must then read as null.
    world.Destroy(target);
    world.Step(kFrame);  // a removed target stops the updates, no crash
    EXPECT_EQ(guide->targetTransform.Get(), nullptr);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; rounding halves up would give 3
// for the first. Off a tie the nearest whole number wins, as with 12.51 giving 13.
TEST_F(GuideArrowTest, DistanceLabelRoundsHalvesToEven) {
    struct Case {
        float distance;
        const char* label;
    };
    for (Case c :
         {Case{2.5f, "2m"}, Case{3.5f, "4m"}, Case{2.4f, "2m"}, Case{0.0f, "0m"}, Case{12.51f, "13m"}})
        EXPECT_EQ(GuideArrow::DistanceLabel(c.distance), c.label) << c.distance;

    auto* canvas = world.CreateEntity("UI");
    canvas->AddComponent<engine::ui::Canvas>();
    auto makeText = [&](const char* name) {
        engine::Entity* e = world.CreateEntity(name, canvas);
        e->AddComponent<engine::ui::RectTransform>();
        return e->AddComponent<engine::ui::Text>();
    };
    guide->distanceText = makeText("Distance");
    guide->destinationText = makeText("Destination");
    // Starts inactive, so the check after ShowGuide proves that the guide switched it on.
    guide->destinationText->GetEntity()->SetActive(false);
    // With the player at the origin this is a distance of 3.5, a tie, so the text on the canvas
    // has to show the same even rounding as DistanceLabel.
    target->GetTransform().SetPosition({0, 0, 3.5f});
    guide->ShowGuide(target);
    EXPECT_TRUE(guide->destinationText->GetEntity()->ActiveSelf());
    world.Step(kFrame);
    EXPECT_EQ(guide->distanceText->GetText(), "4m");
    guide->HideGuide();
    EXPECT_FALSE(guide->distanceText->GetEntity()->ActiveSelf());
}

// ---- PlayParticle -----------------------------------------------------------------------

TEST_F(EffectsTest, PlayParticleFirstSetOfANameWinsAndUnknownNamesAreOneError) {
    auto makeParticles = [&](const char* name) {
        engine::Entity* e = world.CreateEntity(name);
        auto* p = e->AddComponent<engine::ParticleSystem>();
        // Automatic playing is off, so a true IsPlaying must come from Play.
        p->playOnAwake = false;
        return p;
    };
    auto* first = makeParticles("DigA");
    auto* second = makeParticles("DigB");
    engine::Entity* holder = world.CreateEntity("Effects");
    // The holder stays inactive until its sets are filled in, so nothing the component does on
    // activation can run against an empty list.
    holder->SetActive(false);
    auto* effects = holder->AddComponent<PlayParticle>();
    effects->particleAudioSets = {{"Dig", first, nullptr}, {"Dig", second, nullptr}};
    holder->SetActive(true);
    ASSERT_EQ(PlayParticle::Instance(), effects);

    EXPECT_TRUE(PlayParticle::Instance()->Play("Dig", {4, 5, 6}));
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(first->GetTransform().Position(), glm::vec3(4, 5, 6));

    engine::LogCapture log;
    EXPECT_FALSE(effects->Play("Nothing"));
    EXPECT_FALSE(effects->Play("Nothing", {1, 1, 1}));
    // The count over the whole level shows that the two failed calls log nothing else as an error
    // beside the named message.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "PlayParticle: no effect named 'Nothing'"), 2);
}

// ---- DelayTrigger -----------------------------------------------------------------------

class DelayTriggerTest : public EffectsTest {
  protected:
    // The listener counts in a fixture member, so a test can tell one raise from several. The
    // delay keeps its default; the times used below place it between 0.36 s and 0.56 s.
    DelayTriggerTest() {
        trigger = world.CreateEntity("Zone")->AddComponent<DelayTrigger>();
        trigger->onTrigger.AddListener([this] { ++raised; });
    }
    // The tag doubles as the entity's name. Tests pass the collider to the enter and exit handlers
    // by hand, so no physics overlap is needed.
    engine::BoxCollider* Body(const char* tag) {
        engine::Entity* e = world.CreateEntity(tag);
        e->SetTag(tag);
        return e->AddComponent<engine::BoxCollider>();
    }
    DelayTrigger* trigger = nullptr;
    int raised = 0;
};

TEST_F(DelayTriggerTest, StayingForTheDelayRaisesOnceAndLeavingEarlyNothing) {
    auto* player = Body("Player");
    trigger->OnTriggerEnter(*player);
    world.RunFor(0.3f);
    // Leaving after 0.3 s has to cancel the delay, not merely pause it: the full second that
    // follows would otherwise bring a raise.
    trigger->OnTriggerExit(*player);
    world.RunFor(1.0f);
    EXPECT_EQ(raised, 0);

    trigger->OnTriggerEnter(*player);
    world.RunFor(0.6f);
    EXPECT_EQ(raised, 1);
    world.RunFor(2.0f);
    EXPECT_EQ(raised, 1) << "staying longer raises nothing more";
    trigger->OnTriggerExit(*player);
    trigger->OnTriggerEnter(*player);
    world.RunFor(0.6f);
    EXPECT_EQ(raised, 2) << "entering again starts a new delay";
}

TEST_F(DelayTriggerTest, EachTaggedColliderHasItsOwnDelayAndOthersAreIgnored) {
    auto* a = Body("Player");
    auto* b = Body("Player");
    auto* stone = Body("Stone");
    trigger->OnTriggerEnter(*a);
    world.RunFor(0.2f);
    trigger->OnTriggerEnter(*b);
    trigger->OnTriggerEnter(*stone);
    // Two are pending, not three: the collider tagged Stone starts no delay.
    EXPECT_EQ(trigger->PendingCount(), 2u);
    // After this a has waited 0.2 + 0.36 = 0.56 s and b 0.36 s, so just one raise is due. Another
    // 0.2 s brings b to 0.56 s as well. One timer shared by both would not give this staggered
    // result.
    world.RunFor(0.36f);
    EXPECT_EQ(raised, 1);
    world.RunFor(0.2f);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(trigger->PendingCount(), 0u);

    // A collider destroyed during its delay raises nothing.
    auto* c = Body("Player");
    trigger->OnTriggerEnter(*c);
    world.Destroy(c->GetEntity());
    // A full second exceeds the delay, so an entry that outlived its collider would show up here
    // as a third raise.
    world.RunFor(1.0f);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(trigger->PendingCount(), 0u);
}

// ---- Speed --------------------------------------------------------------------------------

TEST_F(EffectsTest, SpeedStreaksFollowTheCameraAndDriveTheShaderValues) {
    // The shader globals are static and not part of the world, so values left by an earlier test
    // are cleared first, and this test's own values at its end.
    engine::Material::ClearGlobals();
    engine::Entity* cam = world.CreateEntity("Camera");
    cam->GetTransform().SetPosition({3, 4, 5});
    engine::Entity* e = world.CreateEntity("Streaks");
    auto* filter = e->AddComponent<engine::MeshFilter>();
    e->AddComponent<engine::MeshRenderer>();
    auto* speed = e->AddComponent<Speed>();
    speed->cameraPoint = cam;
    world.Step(kFrame);
    // The 150 vertices form 50 streaks of one triangle each. Vertex 3 * j is the far one, 200 to
    // 300 along z, and vertex 3 * j + 1 lies at z = 0.
    ASSERT_EQ(speed->vertices.size(), 150u);
    auto mesh = filter->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), 50u);
    EXPECT_TRUE(mesh->Valid());
    for (int j = 0; j < 50; ++j) {
        EXPECT_GE(speed->vertices[3 * j].z, 200.0f);
        EXPECT_LE(speed->vertices[3 * j].z, 300.0f);
        EXPECT_EQ(speed->vertices[3 * j + 1].z, 0.0f);
    }
    // Index 13 is the second vertex of streak 4. Its second coordinate is 0.7 times the streak
    // number, here 2.8.
    EXPECT_EQ(speed->uv[3 * 4 + 1], glm::vec2(0.333f, 0.7f * 4));
    EXPECT_EQ(e->GetTransform().Position(), glm::vec3(3, 4, 5));

    speed->offset = 1.95f;  // 5 x 0.02 = 0.1 a frame: 2.05 wraps to 0.05
    world.Step(kFrame);
    EXPECT_NEAR(speed->offset, 0.05f, 1e-4f);
    EXPECT_NEAR(*engine::Material::GlobalFloat("_SpeedY"), 0.05f, 1e-4f);
    EXPECT_EQ(*engine::Material::GlobalFloat("_SpeedA"), 4.0f);

    // A scale of 0 stops the time that moves the offset. It is put back to 1 afterwards, since a
    // clock left paused could hold up tests that run later.
    engine::Time().timeScale = 0.0f;
    world.Step(kFrame);
    EXPECT_NEAR(speed->offset, 0.05f, 1e-4f) << "the streaks stand still while paused";
    engine::Time().timeScale = 1.0f;
    engine::Material::ClearGlobals();
}

TEST_F(EffectsTest, SpeedWithoutAMeshFilterIsAnError) {
    // The capture exists before the component does, so an error logged at any point up to the end
    // of the first frame is counted.
    engine::LogCapture log;
    world.CreateEntity("Streaks")->AddComponent<Speed>();
    world.Step(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Speed: no mesh filter"), 1);
}

// ---- MyBloom ------------------------------------------------------------------------------

class RecordingBloom : public MyBloom {
  public:
    // One entry per RunPass call, in call order. The two lists match index by index only while
    // both are cleared together; the down-sampling loop below clears sizes alone and so reads just
    // sizes.
    std::vector<int> passes;
    std::vector<glm::ivec2> sizes;

  protected:
    // Notes the pass and the destination size, then hands over to the real pass, so recording does
    // not replace the rendering. In these tests 0 is the bright pass, 1 and 2 form the blur pair,
    // 3 combines, and -1 is the copy made without a material.
    void RunPass(const engine::RenderTarget& s, engine::RenderTarget& d, const engine::Material* m,
                 int pass) override {
        passes.push_back(pass);
        sizes.push_back({d.Width(), d.Height()});
        MyBloom::RunPass(s, d, m, pass);
    }
};

TEST_F(EffectsTest, MyBloomPassesAndDownSampling) {
    auto* bloom = world.CreateEntity("Camera")->AddComponent<RecordingBloom>();
    auto source = engine::RenderTarget::Create(640, 360);
    auto destination = engine::RenderTarget::Create(640, 360);

    bloom->OnRenderImage(*source, *destination);
    EXPECT_EQ(bloom->passes, (std::vector<int>{0, 3})) << "iterations 0: bright pass and combine only";
    // The default down-sampling halves both sides of the 640 x 360 source.
    EXPECT_EQ(bloom->sizes[0], glm::ivec2(320, 180));
    ASSERT_NE(bloom->material(), nullptr);
    EXPECT_EQ(bloom->material()->GetFloat("_LuminanceThreshold"), 0.6f);
    EXPECT_EQ(bloom->material(), bloom->material()) << "made once";

    bloom->passes.clear();
    bloom->sizes.clear();
    bloom->iterations = 2;
    bloom->blurSpread = 0.5f;
    bloom->OnRenderImage(*source, *destination);
    // Each iteration adds one pair 1, 2 between the bright pass and the combine.
    EXPECT_EQ(bloom->passes, (std::vector<int>{0, 1, 2, 1, 2, 3}));
    // The value left after both iterations is one blurSpread step above 1: 1 + 1 x 0.5 = 1.5.
    EXPECT_EQ(bloom->material()->GetFloat("_BlurSpread"), 1.5f);

    // A down-sampling below 1 works at full size instead of dividing by zero.
    for (int d : {0, -3}) {
        bloom->downSample = d;
        bloom->sizes.clear();
        bloom->OnRenderImage(*source, *destination);
        EXPECT_EQ(bloom->sizes[0], glm::ivec2(640, 360)) << d;
    }
    // Whole-number division would give 640 / 1000 = 0, and an image needs at least one pixel each
    // way, so both sides stop at 1.
    bloom->downSample = 1000;
    EXPECT_EQ(bloom->WorkSize(640, 360), glm::ivec2(1, 1));
}

TEST_F(EffectsTest, MyBloomWithoutAUsableShaderCopiesTheImage) {
    auto* bloom = world.CreateEntity("Camera")->AddComponent<RecordingBloom>();
    auto source = engine::RenderTarget::Create(64, 64);
    auto destination = engine::RenderTarget::Create(64, 64);
    // None of these names yields a bloom material, so each call makes the single pass -1 and
    // material() stays null.
    for (const char* shader : {"", "NoSuchShader", "Lit"}) {
        bloom->BloomShader = shader;
        bloom->passes.clear();
        bloom->OnRenderImage(*source, *destination);
        EXPECT_EQ(bloom->passes, (std::vector<int>{-1})) << shader;
        EXPECT_EQ(bloom->material(), nullptr);
    }
    // A material that already uses the requested shader is handed back as it is. With another
    // shader in it, a new material is returned in its place.
    auto own = std::make_shared<engine::Material>();
    own->shader = "Bloom";
    EXPECT_EQ(MyBloom::CheckShaderAndCreateMaterial("Bloom", own), own);
    own->shader = "Unlit";
    auto made = MyBloom::CheckShaderAndCreateMaterial("Bloom", own);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, own);
    EXPECT_EQ(made->shader, "Bloom");
}

// ---- RefreshEviromentLight ---------------------------------------------------------------

TEST_F(EffectsTest, RefreshEviromentLightRecomputesTheAmbientLightWhenItStarts) {
    InstallRenderLightingHandler();
    engine::ResetEnvironmentLighting();
    engine::Entity* sky = world.CreateEntity("Environment");
    auto* env = sky->AddComponent<engine::Environment>();
    env->skyColor = {1, 0, 0, 1};  // changed after it was enabled: not in force yet
    const glm::vec3 before = engine::CurrentAmbientLight().up;
    world.CreateEntity("Refresh")->AddComponent<RefreshEviromentLight>();
    world.Step(kFrame);
    const glm::vec3 after = engine::CurrentAmbientLight().up;
    EXPECT_NE(before, after);
    EXPECT_EQ(after, engine::ComputeAmbient({1, 0, 0}, glm::vec3(env->horizonColor),
                                            glm::vec3(env->groundColor), env->ambientIntensity)
                         .up);
    engine::ResetEnvironmentLighting();
}

// ---- IconBar ------------------------------------------------------------------------------

class IconBarTest : public EffectsTest {
  protected:
    // Puts the fill and the icon on a canvas and the bar on an entity of its own. The bar is
    // inactive until barFill and barIcon are set, so its activation finds both in place.
    IconBarTest() {
        engine::Entity* canvas = world.CreateEntity("UI");
        canvas->AddComponent<engine::ui::Canvas>();
        engine::Entity* f = world.CreateEntity("Fill", canvas);
        fillRect = f->AddComponent<engine::ui::RectTransform>();
        fillRect->sizeDelta = {400, 40};
        // Away from the canvas origin, so an icon placed without allowing for the fill's own
        // offset would miss the expected point.
        fillRect->anchoredPosition = {100, 50};
        fill = f->AddComponent<engine::ui::Image>();
        fill->type = engine::ui::ImageType::Filled;
        engine::Entity* i = world.CreateEntity("Icon", canvas);
        iconRect = i->AddComponent<engine::ui::RectTransform>();
        iconRect->sizeDelta = {60, 60};
        iconRect->pivot = {0, 0};  // the centre, not the pivot, goes on the edge
        icon = i->AddComponent<engine::ui::Image>();
        engine::Entity* b = world.CreateEntity("Bar");
        b->SetActive(false);
        bar = b->AddComponent<Generals::IconBar>();
        bar->barFill = fill;
        bar->barIcon = icon;
        b->SetActive(true);
    }
    // The midpoint of two opposite corners is the centre whatever the pivot is.
    glm::vec2 IconCentre() const {
        auto c = iconRect->CanvasCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // Turns fractions of the fill rectangle into a canvas point: (0, 0) is corner 0, (1, 1) the
    // opposite corner, and (0.25, 0.5) lies a quarter along the width at mid height.
    glm::vec2 FillPoint(float fx, float fy) const {
        auto c = fillRect->CanvasCorners();
        return c[0] + (c[2] - c[0]) * glm::vec2(fx, fy);
    }
    engine::ui::RectTransform* fillRect = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::ui::RectTransform* iconRect = nullptr;
    engine::ui::Image* icon = nullptr;
    Generals::IconBar* bar = nullptr;
};

void ExpectNear2(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(IconBarTest, IconSitsOnTheEdgeOfTheFill) {
    // A value of 1.5 is limited to a full bar, so the later update with 1.0 counts as the same
    // value and must leave the icon where it is.
    bar->UpdateBar(1.5f);
    EXPECT_EQ(fill->fillAmount, 1.0f);
    ExpectNear2(IconCentre(), FillPoint(1.0f, 0.5f));
    const glm::vec2 placed = iconRect->anchoredPosition;
    bar->UpdateBar(1.0f);
    EXPECT_EQ(iconRect->anchoredPosition, placed) << "same value: no new layout";

    struct Case {
        engine::ui::FillMethod method;
        int origin;
        float value;
        glm::vec2 at;  // fraction of the fill rectangle
    };
    using engine::ui::FillMethod;
    // The edge is measured from the origin side: with origin 1 a value of 0.25 puts it at 1 - 0.25
    // = 0.75, and 0.3 puts it at 0.7. The radial case expects the icon where a horizontal fill
    // would have it, at 0.6.
    for (Case c : {Case{FillMethod::Horizontal, 1, 0.25f, {0.75f, 0.5f}},
                   Case{FillMethod::Horizontal, 0, 0.25f, {0.25f, 0.5f}},
                   Case{FillMethod::Vertical, 0, 0.3f, {0.5f, 0.3f}},
                   Case{FillMethod::Vertical, 1, 0.3f, {0.5f, 0.7f}},
                   Case{FillMethod::Radial360, 0, 0.6f, {0.6f, 0.5f}}}) {
        fill->fillMethod = c.method;
        fill->fillOrigin = c.origin;
        // Neighbouring cases repeat 0.25 and 0.3. Without forgetting the last value, the second of
        // each pair would be taken as unchanged and the icon would keep its previous place.
        bar->_lastValue = -1.0f;
        bar->UpdateBar(c.value);
        ExpectNear2(IconCentre(), FillPoint(c.at.x, c.at.y));
    }
}

// The icon is detached for the first update and put back when the fill is removed, so neither call
// has both parts that a layout needs. That is why the icon still holds its starting position at
// the end.
TEST_F(IconBarTest, WithoutAnIconOnlyTheFillIsSet) {
    bar->barIcon = nullptr;
    bar->UpdateBar(0.4f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);
    bar->barFill = nullptr;
    bar->barIcon = icon;
    bar->UpdateBar(0.7f);  // nothing to lay out against: no crash, icon untouched
    EXPECT_EQ(iconRect->anchoredPosition, glm::vec2(0.0f));
}

// ---- FadeMaskImage ------------------------------------------------------------------------

TEST_F(EffectsTest, FadeMaskImageFollowsTheMask) {
    engine::Entity* e = world.CreateEntity("FadeMask");
    e->AddComponent<engine::ui::Canvas>();
    auto* image = e->AddComponent<engine::ui::Image>();
    auto* mask = e->AddComponent<Managers::FadeMask>();
    e->AddComponent<Managers::FadeMaskImage>();
    world.Step(kFrame);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(image->Enabled()) << "a clear mask takes no taps";
    mask->SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(image->color.a, 0.4f);
    EXPECT_TRUE(image->Enabled());
    EXPECT_TRUE(image->raycastTarget);
    mask->SetAlpha(2.0f);
    EXPECT_EQ(image->color.a, 1.0f);
    mask->SetAlpha(0.0f);
    EXPECT_FALSE(image->Enabled());
}

}  // namespace
