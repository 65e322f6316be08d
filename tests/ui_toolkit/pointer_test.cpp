// Hit testing from the top, pointer events with bubbling, clicks, drags under
// a canvas scale factor, and canvas groups.

#include <string>
#include <vector>

#include "ui_fixture.h"

#include "engine/log.h"

namespace uitest {
namespace {

// Records the events it gets, in order.
class Recorder : public Component,
                 public IPointerDown,
                 public IPointerUp,
                 public IPointerClick,
                 public IBeginDrag,
                 public IDrag,
                 public IEndDrag {
public:
    // One list for all the interfaces, so a test comparing it checks the order across them and
    // also catches extra events.
    std::vector<std::string> log;
    glm::vec2 dragSum{0.0f};
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        // Deltas are in screen pixels, whatever the canvas scale.
        dragSum += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// Moves a window by the pointer's movement in canvas units, bringing it to the front.
class WindowDragger : public Component, public IBeginDrag, public IDrag, public IEndDrag {
public:
    // Both references are set when a drag begins and cleared when it ends; an empty target means
    // no drag is in progress.
    Ref<RectTransform> target;
    Ref<Canvas> root;
    void OnBeginDrag(PointerEventData&) override {
        target = GetEntity()->GetComponent<RectTransform>();
        // Later siblings are drawn on top, so the last place brings the window in front of its
        // siblings.
        GetEntity()->SetAsLastSibling();
        root = target->RootCanvas();
    }
    void OnDrag(PointerEventData& e) override {
        if (!target) return;
        // Read on each move, so a scale change during the drag takes effect. Without a root
        // canvas, pixels are taken as canvas units.
        float f = root ? root->ScaleFactor() : 1.0f;
        // The pointer moves in pixels but the position is in canvas units: at factor 2 a move of
        // 10 pixels shifts the window by 5, which keeps it under the pointer.
        target->anchoredPosition += e.delta / f;
    }
    void OnEndDrag(PointerEventData&) override {
        target = nullptr;
        root = nullptr;
    }
};

using HitTest = UiFixture;

TEST_F(HitTest, TopmostTargetWinsAndSiblingOrderDecides) {
    // On the 1000 x 500 screen this covers x 300 to 700, the front image 450 to 550, and the child
    // 625 to 675. The centre therefore lies on two images and misses the child.
    Entity* back = ImageElem(canvas->GetEntity(), "Back", {0, 0}, {400, 400});
    Entity* front = ImageElem(canvas->GetEntity(), "Front", {0, 0}, {100, 100});
    Entity* child = ImageElem(back, "Child", {150, 0}, {50, 50});
    glm::vec2 centre{500, 250};
    EXPECT_EQ(ui->Raycast(centre), front);
    auto all = ui->RaycastAll(centre);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], back);
    EXPECT_EQ(ui->Raycast({650, 250}), child);  // a child draws over its parent

    // The draw order changes without a frame in between, and the next raycast must already see it.
    back->GetComponent<RectTransform>()->SetAsLastSibling();  // bring to front
    EXPECT_EQ(ui->Raycast(centre), back);

    // Takes only this image out of hit testing; its child stays a target, as the later check at x
    // = 650 shows.
    back->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui->Raycast(centre), front);
    front->SetActive(false);
    EXPECT_EQ(ui->Raycast(centre), nullptr);
    EXPECT_EQ(ui->Raycast({650, 250}), child);
    // A disabled image can't be hit even though its entity is still active.
    child->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui->Raycast({650, 250}), nullptr);
}

TEST_F(HitTest, CanvasSortOrderPutsHigherCanvasesOnTop) {
    // The canvases are created from the top down and the fixture's own canvas gets its image last,
    // so neither creation order would give the expected result; only the sort orders do.
    Canvas* top = MakeCanvas("Top", 1.0f, 5);
    Canvas* middle = MakeCanvas("Middle", 1.0f, 1);
    Entity* a = ImageElem(top->GetEntity(), "A", {0, 0}, {100, 100});
    Entity* b = ImageElem(middle->GetEntity(), "B", {0, 0}, {100, 100});
    Entity* c = ImageElem(canvas->GetEntity(), "C", {0, 0}, {100, 100});
    auto all = ui->RaycastAll({500, 250});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], c);
}

// A window kept beside its controls on a low canvas, drawn above a HUD canvas
// by a nested canvas of its own order; it still lays out in its parent's
// rectangle at the root's scale, and a modal window in it owns the pointer.
TEST_F(HitTest, ANestedCanvasWithItsOwnSortingDrawsAboveHigherCanvases) {
    canvas->scaleFactor = 2.0f;  // canvas units: 500 x 250
    Entity* panel = Elem(canvas->GetEntity(), "Panel", {50, 0}, {200, 100});
    auto* layer = panel->AddComponent<Canvas>();
    layer->overrideSorting = true;
    layer->sortOrder = 20;
    // The HUD button covers (450..750, 100..400) on screen and so surrounds this window, which
    // means that only the sorting decides who gets a point inside the window.
    Entity* window = ImageElem(panel, "Window", {0, 0}, {100, 50});  // screen (500..700, 200..300)
    Entity* below = ImageElem(canvas->GetEntity(), "Below", {-150, 0}, {50, 50});  // drawn after the panel
    Entity* hudButton = ImageElem(MakeCanvas("Hud", 1.0f, 10)->GetEntity(), "HudButton", {100, 0}, {300, 300});
    Entity* overlay = ImageElem(MakeCanvas("Overlay", 1.0f, 30)->GetEntity(), "Overlay", {350, 200}, {40, 40});

    // Near the window's corner on purpose: laid out at scale 1, the window would span only
    // (550..650, 225..275) and miss this point.
    EXPECT_EQ(ui->Raycast({520, 210}), window) << "its own order, above the HUD";
    EXPECT_EQ(ui->Raycast({710, 250}), hudButton) << "laid out at the root's scale";
    EXPECT_EQ(ui->Raycast({200, 250}), below) << "the rest of its canvas keeps the canvas's order";
    EXPECT_EQ(ui->Raycast({850, 450}), overlay) << "a higher canvas stays above it";
    // Gives an entity's place in the node list, where later nodes are drawn on top, or the list's
    // size when the entity has no node.
    auto index = [&](Entity* e) {
        const auto& n = ui->Nodes();
        for (std::size_t i = 0; i < n.size(); ++i)
            if (n[i].entity == e) return i;
        return n.size();
    };
    EXPECT_LT(index(hudButton), index(window)) << "drawn after the HUD";
    EXPECT_LT(index(window), index(overlay));

    // The sort order of 20 counts only while overrideSorting is on. Without it the window falls
    // back to the root canvas's order, below the HUD's 10; disabling the layer has the same
    // effect.
    layer->overrideSorting = false;  // an ordinary nested canvas: its parent's order
    EXPECT_EQ(ui->Raycast({520, 210}), hudButton);
    layer->overrideSorting = true;
    layer->SetEnabled(false);
    EXPECT_EQ(ui->Raycast({520, 210}), hudButton);
    layer->SetEnabled(true);

    // A modal window on the raised layer, with a part on a nested layer of its own above it.
    window->AddComponent<Modal>();
    // Forty canvas units right of the window's centre puts the badge around screen (680, 250),
    // inside the window, with a layer above the window's own.
    Entity* badge = Elem(window, "Badge", {40, 0}, {20, 20});
    badge->AddComponent<Image>();
    auto* badgeLayer = badge->AddComponent<Canvas>();
    badgeLayer->overrideSorting = true;
    badgeLayer->sortOrder = 25;
    EXPECT_EQ(ui->Raycast({520, 210}), window);
    EXPECT_EQ(ui->Raycast({680, 250}), badge) << "the window's own nested layer stays live";
    // The same point hit the HUD button before the modal was added. Now the ray finds nothing at
    // all instead of falling through to what lies outside the window.
    EXPECT_EQ(ui->Raycast({710, 250}), nullptr) << "the HUD beside the window is dead";
    EXPECT_EQ(ui->TopModal(), window);
}

TEST_F(HitTest, RotatedElementsAreHitInTheirOwnFrame) {
    Entity* bar = ImageElem(canvas->GetEntity(), "Bar", {0, 0}, {200, 20});
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // The turned bar covers x 490 to 510 and y 150 to 350. Unturned it would span y 240 to 260 and
    // miss this point, yet contain the next one at x = 590.
    EXPECT_EQ(ui->Raycast({500, 340}), bar);  // 90 up: inside after turning
    EXPECT_EQ(ui->Raycast({590, 250}), nullptr);
}

using PointerEvents = UiFixture;

TEST_F(PointerEvents, ClickGoesToTheNearestHandlerAboveTheHitTarget) {
    Entity* button = ImageElem(canvas->GetEntity(), "Button", {0, 0}, {200, 100});
    auto* rec = button->AddComponent<Recorder>();
    // The label covers the click point and is hit first; having no handlers, it passes the events
    // up to the button's recorder.
    ImageElem(button, "Label", {0, 0}, {100, 40});  // a raycast target without handlers
    Click({500, 250});
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerEvents, ReleasingOutsideThePressedObjectIsNoClick) {
    Entity* button = ImageElem(canvas->GetEntity(), "Button", {0, 0}, {100, 100});
    auto* rec = button->AddComponent<Recorder>();
    // The pointer moves 300 pixels, which would otherwise start a drag and add its events to the
    // log.
    ui->dragThreshold = 1000.0f;  // no drag in this case
    ui->PointerDown({500, 250});
    ui->PointerMove({800, 250});
    ui->PointerUp({800, 250});
    Frame();
    // The release still goes to the object that was pressed, although the pointer has left it;
    // only the click needs both on the same object.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerEvents, DragEventsAfterTheThresholdWithScreenDeltas) {
    Entity* panel = ImageElem(canvas->GetEntity(), "Panel", {0, 0}, {400, 400});
    auto* rec = panel->AddComponent<Recorder>();
    ui->PointerDown({500, 250});
    ui->PointerMove({504, 250});  // under the 10 px threshold: no drag yet
    // Now 20 pixels from the press, so this one move sends both the begin and the first drag
    // event.
    ui->PointerMove({520, 250});
    ui->PointerMove({530, 240});
    ui->PointerUp({530, 240});
    Frame();
    // The click still comes after the drag, because the panel is both the pressed object and the
    // one dragged, and the pointer is released over it.
    EXPECT_EQ(rec->log,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    // The first delta runs from the previous move, not from the press: 520 - 504 = 16, then 10
    // more, so the first 4 pixels are left out.
    ExpectVec(rec->dragSum, {26, -10});  // the moves after the first drag step's start
}

TEST_F(PointerEvents, DraggingAWindowUnderScaleFactorTwoMovesItHalfThePixels) {
    canvas->scaleFactor = 2.0f;
    Entity* other = ImageElem(canvas->GetEntity(), "Other", {0, 0}, {50, 50});
    Entity* window = ImageElem(canvas->GetEntity(), "Window", {-100, 0}, {100, 100});
    window->AddComponent<WindowDragger>();
    // Puts the window at index 0, so that ending at index 1 proves the drag raised it.
    other->GetComponent<RectTransform>()->SetAsLastSibling();
    // Window centre: canvas (150, 125) -> screen (300, 250).
    ui->PointerDown({300, 250});
    ui->PointerMove({315, 250});
    ui->PointerMove({325, 270});
    ui->PointerUp({325, 270});
    Frame();
    auto* rt = window->GetComponent<RectTransform>();
    // The first move is 15 pixels and crosses the threshold by itself, so no pixels are lost
    // before the drag begins.
    ExpectVec(rt->anchoredPosition, {-100 + 12.5f, 10.0f});  // (25, 20) px / 2, the threshold step included
    EXPECT_EQ(window->SiblingIndex(), 1);  // brought to the front on begin-drag
}

TEST_F(PointerEvents, ADragTakenByAnotherObjectCancelsThePressAndItsClick) {
    Entity* area = ImageElem(canvas->GetEntity(), "ScrollArea", {0, 0}, {400, 400});
    auto* dragger = area->AddComponent<Recorder>();
    Entity* button = ImageElem(area, "Button", {0, 0}, {100, 100});
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    ui->PointerDown({500, 250});
    // Crosses the threshold but stays inside the button, which reaches to x = 550. The missing
    // click therefore comes from the area taking the drag, not from a release outside.
    ui->PointerMove({540, 250});
    ui->PointerUp({540, 250});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());
    // The press went to the button as the nearest handler, so the area sees no down or up, only
    // the drag.
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(PointerEvents, ButtonsClickOnlyWhileInteractable) {
    Entity* e = ImageElem(canvas->GetEntity(), "Button", {0, 0}, {100, 100});
    auto* b = e->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Click({500, 250});
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(false);
    Click({500, 250});
    EXPECT_EQ(clicks, 1);
    // Losing interactability also shows: the button tints its image with the disabled colour.
    EXPECT_EQ(e->GetComponent<Image>()->tint, b->disabledColor);
    b->SetInteractable(true);
    // The button's own flag is on again here, so it is the group on its ancestor that stops the
    // click.
    auto* group = canvas->GetEntity()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Click({500, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->IsInteractable());
}

TEST_F(PointerEvents, AFailingListenerIsLoggedAndTheOthersRun) {
    Entity* e = ImageElem(canvas->GetEntity(), "Button", {0, 0}, {100, 100});
    auto* b = e->AddComponent<Button>();
    int after = 0;
    // The throwing listener is added first, so the counter moves only if the exception is caught
    // around each listener and not around the whole list.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++after; });
    LogCapture logs;
    Click({500, 250});
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "boom"));
}

TEST_F(PointerEvents, CanvasGroupThatDoesNotBlockLetsThePointerThrough) {
    Entity* under = ImageElem(canvas->GetEntity(), "Under", {0, 0}, {300, 300});
    auto* underRec = under->AddComponent<Recorder>();
    Entity* popup = ImageElem(canvas->GetEntity(), "Popup", {0, 0}, {200, 200});
    auto* popupRec = popup->AddComponent<Recorder>();
    // Has no recorder of its own, so events that hit it climb to the popup.
    ImageElem(popup, "Inner", {0, 0}, {50, 50});
    auto* group = popup->AddComponent<CanvasGroup>();

    Click({500, 250});
    // One click adds three entries: down, up and click.
    EXPECT_EQ(popupRec->log.size(), 3u);
    EXPECT_TRUE(underRec->log.empty());

    group->alpha = 0.0f;  // invisible but still blocking, as set
    Click({500, 250});
    EXPECT_EQ(popupRec->log.size(), 6u);

    // Applies to the whole subtree: the inner image lets the pointer through as well, and the
    // image underneath gets the full sequence.
    group->blocksRaycasts = false;
    Click({500, 250});
    EXPECT_EQ(popupRec->log.size(), 6u);
    EXPECT_EQ(underRec->log, (std::vector<std::string>{"down", "up", "click"}));
    // The point still counts as UI, because the image under the popup is hit there.
    EXPECT_TRUE(ui->IsOverUi({500, 250}));
}

TEST_F(PointerEvents, APressOutsideTheUiTurnsTheCameraWithTheMouse) {
    ImageElem(canvas->GetEntity(), "Corner", {-400, 0}, {100, 100});
    ui->PointerDown({800, 250});
    ui->PointerMove({820, 240});
    Frame();
    // The axes are filled when a frame runs; the vertical move of -10 pixels becomes -1 in the
    // same way.
    EXPECT_NEAR(Input::GetAxis(InputSource::Keyboard, "Mouse X"), 2.0f, 1e-4f);  // 20 px x 0.1
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.0f, 1e-4f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // one frame's movement only
    ui->PointerUp({820, 240});
    // A press on the UI doesn't turn the camera.
    ui->PointerDown({100, 250});
    // The corner image covers x 50 to 150, so this press began on the UI; outside it, 40 pixels
    // would read as 4 on the axis.
    ui->PointerMove({140, 250});
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(PointerEvents, AHandlerDestroyingItsObjectMidEventIsSafe) {
    Entity* e = ImageElem(canvas->GetEntity(), "Closer", {0, 0}, {100, 100});
    auto* b = e->AddComponent<Button>();
    // Destroys the button from inside its own click, while the event is still being delivered to
    // it.
    b->onClick.AddListener([this, e] { world->Destroy(e); });
    Click({500, 250});
    Frame();
    // Looked up after a further frame, so the check holds whether the entity goes at once or at
    // the end of the frame.
    EXPECT_EQ(world->Find("Closer"), nullptr);
    // A second click at the same place makes sure no pointer state still refers to the destroyed
    // button.
    Click({500, 250});  // nothing left to hit
}

}  // namespace
}  // namespace uitest
