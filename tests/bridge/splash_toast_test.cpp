// The toast of the bridge.

#include "bridge/tip.h"
#include "engine/entity.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "splash_fixture.h"

namespace {

// Two toasts made in the same frame must not share a canvas or a text, and both must have cleaned
// up after themselves by 2.3 s.
TEST_F(SplashTest, ToastsPopInRiseAndGoAwayWithTheirCanvases) {
    world->CreateEmptyScene("Test");
    engine::Entity* a = Tip::Show("第一条");
    engine::Entity* b = Tip::Show("第二条");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->Parent(), b->Parent()) << "one canvas per toast";
    auto* canvas = a->Parent()->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(a->Parent()->Name(), "MyCanvas");
    EXPECT_EQ(canvas->sortOrder, 1000);
    EXPECT_EQ(a->FindChild("Content/Text")->GetComponent<engine::ui::Text>()->text, "第一条");
    EXPECT_EQ(b->FindChild("Content/Text")->GetComponent<engine::ui::Text>()->text, "第二条");
    // Still at scale 0, because no frame has run since the toast was made.
    EXPECT_EQ(a->GetTransform().LocalScale().x, 0.0f);

    // These references turn null when the entities are destroyed, which a raw pointer can't show.
    // The pointer to the rect below is used only while ra is known to be alive.
    engine::Ref<engine::Entity> ra(a), rb(b);
    auto* rect = a->GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition.y, 236.0f);
    world->RunFor(1.0f);
    EXPECT_NEAR(a->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    world->RunFor(1.0f);  // 2.0 s: rising and shrinking
    ASSERT_NE(ra.Get(), nullptr);
    EXPECT_GT(rect->anchoredPosition.y, 236.0f);
    EXPECT_LT(a->GetTransform().LocalScale().x, 1.0f);
    world->RunFor(0.3f);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rb.Get(), nullptr);
    // The lookup goes by name, so it finds nothing only when both canvases are gone along with
    // their toasts.
    EXPECT_EQ(world->Find("MyCanvas"), nullptr);
}

}  // namespace
