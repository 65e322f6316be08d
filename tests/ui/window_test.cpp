// Windows and stacked pop-ups: events, sibling order and the shared mask.

#include "ui/window/window.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace wintest {

using UIFrame::PopupWindow;
using UIFrame::PopupWindowManager;

// Opens and closes pop-ups under one root and checks what the manager does with their sibling
// order, where a later sibling lies in front, and with the mask they share. The root stays
// inactive until the pop-ups, the manager and its mask are in place, since the manager registers
// its pop-ups and takes over the mask when it wakes. While a pop-up is open, the mask belongs
// directly below the front one, or below the front one's whole layer; it is hidden once none is
// open. Two further tests cover bringing a tapped object to the front and the base class for
// buttons that can be hidden.
class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        root = world->CreateEntity("Popups");
        root->SetActive(false);
        a = Popup("A", "");
        b = Popup("B", "");
        maskEntity = world->CreateEntity("Mask");  // elsewhere: the manager adopts it
        manager = root->AddComponent<PopupWindowManager>();
        manager->windowMask.Reset(maskEntity->AddComponent<engine::ui::Image>());
        root->SetActive(true);
    }
    // The pop-up starts inactive, which counts as closed, and gets its layer name before the
    // manager sees it. Those made in SetUp are found when the manager wakes; a pop-up made later
    // has to be handed to AddPopupWindow.
    PopupWindow* Popup(const char* name, const char* layer) {
        auto* e = world->CreateEntity(name, root);
        e->SetActive(false);
        auto* p = e->AddComponent<PopupWindow>();
        p->layerName = layer;
        return p;
    }
    int Index(engine::Component* c) { return c->GetEntity()->SiblingIndex(); }
    bool MaskShown() { return maskEntity->ActiveSelf(); }
    int MaskIndex() { return maskEntity->SiblingIndex(); }

    std::unique_ptr<engine::World> world;
    engine::Entity* root = nullptr;
    engine::Entity* maskEntity = nullptr;
    PopupWindowManager* manager = nullptr;
    PopupWindow* a = nullptr;
    PopupWindow* b = nullptr;
};

TEST_F(PopupTest, CreationRegistersInactivePopupsAndHidesTheMaskAtTheBack) {
    EXPECT_EQ(manager->popupWindowList.size(), 2u);
    // The mask was created outside the root. It has to be a sibling of the pop-ups, as its place
    // among them decides what it covers.
    EXPECT_EQ(maskEntity->Parent(), root);
    EXPECT_EQ(MaskIndex(), 0);
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(manager->GetTopPopupWindow(), nullptr);
}

TEST_F(PopupTest, StackedPopupsKeepTheMaskDirectlyBelowTheFrontOne) {
    b->Open();
    // The order is now b at 0, the mask at 1 and a at 2, so b lies behind the mask.
    a->Open();
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(Index(a), 2);  // last sibling
    EXPECT_EQ(MaskIndex(), 1);
    EXPECT_EQ(manager->GetTopPopupWindow(), a);
    a->Close();  // closeImmediately: hidden at once, b comes back to the front
    EXPECT_FALSE(a->GetEntity()->ActiveSelf());
    EXPECT_EQ(Index(b), 2);
    EXPECT_EQ(MaskIndex(), 1);
    EXPECT_TRUE(MaskShown());
    // With the last open pop-up gone, the mask has nothing left to sit under and is hidden.
    b->Close();
    EXPECT_FALSE(MaskShown());
}

TEST_F(PopupTest, OpenEventsAndReopening) {
    // The listeners hang on a alone, so opening b in between isn't counted.
    int opened = 0, popupOpened = 0, closedEvents = 0, popupClosed = 0;
    a->onOpenWindow.AddListener([&] { ++opened; });
    a->onCloseWindow.AddListener([&] { ++closedEvents; });
    a->OnPopupOpened.Add(events::ListenerId::Keyed(a, &opened), [&](PopupWindow*) { ++popupOpened; });
    a->OnPopupClosed.Add(events::ListenerId::Keyed(a, &popupClosed), [&](PopupWindow*) { ++popupClosed; });
    a->Open();
    b->Open();
    a->Open();  // already open: to the front again, no second onOpenWindow
    EXPECT_EQ(opened, 1);
    // OnPopupOpened is raised by the second Open as well, while onOpenWindow needs a real change
    // from closed to open.
    EXPECT_EQ(popupOpened, 2);
    EXPECT_EQ(Index(a), 2);
    a->Close();
    a->Close();  // closed already: onCloseWindow again, no OnPopupClosed
    EXPECT_EQ(closedEvents, 2);
    EXPECT_EQ(popupClosed, 1);
}

TEST_F(PopupTest, LayersMoveToTheFrontAsABlock) {
    auto* l1 = Popup("L1", "A");
    auto* l2 = Popup("L2", "A");
    manager->AddPopupWindow(l1);
    manager->AddPopupWindow(l2);
    manager->AddPopupWindow(l2);  // registered already: only re-parented
    EXPECT_EQ(manager->popupWindowList.size(), 4u);
    ASSERT_EQ(manager->layerDict["A"].size(), 2u);
    l1->Open();
    b->Open();
    // Opening l2 brings all of layer A forward, l1 included, although b was opened after l1. The
    // five siblings end as a, b, mask, l1, l2, and the mask keeps below the whole block instead of
    // splitting it.
    l2->Open();
    // order now: mask?, a, b ... the layer on top: l1 then l2, the mask right below l1
    EXPECT_EQ(Index(l2), 4);
    EXPECT_EQ(Index(l1), 3);
    EXPECT_EQ(MaskIndex(), 2);
    EXPECT_EQ(Index(b), 1);
    manager->RemovePopupWindow(l1);
    manager->RemovePopupWindow(l2);
    // Checked with count, because reading layerDict["A"] would create the entry again. The layer's
    // key goes away with its last window.
    EXPECT_EQ(manager->layerDict.count("A"), 0u);
    EXPECT_EQ(manager->popupWindowList.size(), 2u);
}

// Pressing alone leaves the order unchanged; the object moves from index 0 to 1 on release.
TEST(TapWindowToFront, ReleaseBringsItsObjectToTheFront) {
    engine::World world;
    world.CreateEmptyScene("Test");
    auto* parent = world.CreateEntity("P");
    auto* first = world.CreateEntity("First", parent);
    world.CreateEntity("Second", parent);
    auto* tap = first->AddComponent<UIFrame::TapWindowToFront>();
    engine::ui::PointerEventData e;
    tap->OnPointerDown(e);
    EXPECT_EQ(first->SiblingIndex(), 0);
    tap->OnPointerUp(e);
    EXPECT_EQ(first->SiblingIndex(), 1);
}

// Counts the calls of the hook that the base class makes for a press on its button.
class PressCounter : public UIFrame::HideButtonBase {
  public:
    int presses = 0;
    void OnButtonPressed() override { ++presses; }
};

TEST(HideButtonBase, WiresItsButtonOrLogsWithoutOne) {
    engine::World world;
    world.CreateEmptyScene("Test");
    auto* e = world.CreateEntity("Button");
    auto* button = e->AddComponent<engine::ui::Button>();
    auto* counter = e->AddComponent<PressCounter>();
    // Connects the Button on the same entity; the test adds no listener of its own.
    counter->InitUI();
    button->Press();
    EXPECT_EQ(counter->presses, 1);
    counter->HideButton();
    EXPECT_FALSE(e->ActiveSelf());
    counter->ShowButton();
    EXPECT_TRUE(e->ActiveSelf());

    // The second object has no Button. InitUI must report that with an error and return instead of
    // using a missing component.
    engine::LogCapture log;
    auto* lone = world.CreateEntity("Lone")->AddComponent<PressCounter>();
    lone->InitUI();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "HideButtonBase: No Button component found on this object."));
}

}  // namespace wintest
