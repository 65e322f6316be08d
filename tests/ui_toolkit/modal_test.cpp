// Modal windows: while one is open the pointer reaches only its own elements,
// on whatever canvas the rest lies (a HUD canvas drawn above the window
// included), except canvases marked aboveModals; presses elsewhere are
// swallowed, and the character's controls read nothing.

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

class ModalTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The window lies on the lowest canvas; the HUD canvas is drawn above it
        // and has one button over the window and one beside it; the system
        // overlay is above both.
        Entity* windowRoot = canvas->GetEntity();
        window = Elem(windowRoot, "Window", {0, 0}, {400, 300});
        window->AddComponent<Image>();
        modal = window->AddComponent<Modal>();
        windowButton = Button(window, "WindowButton", {0, 0});
        underButton = Button(windowRoot, "UnderButton", {-420, 200});  // same canvas, beside the window
        window->SetActive(false);
        // Drawn after the window's canvas: the window's subtree sits below it.
        hud = MakeCanvas("Hud", 1.0f, 10)->GetEntity();
        hudOverWindow = Button(hud, "HudOverWindow", {0, 0});
        hudBeside = Button(hud, "HudBeside", {420, -200});
        Canvas* overlay = MakeCanvas("Overlay", 1.0f, 100);
        overlay->aboveModals = true;
        overlayButton = Button(overlay->GetEntity(), "OverlayButton", {420, 200});
        Frame();
    }

    Entity* Button(Entity* parent, const char* name, glm::vec2 pos) {
        Entity* e = ImageElem(parent, name, pos, {100, 60});
        auto* b = e->AddComponent<ui::Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return e;
    }
    // The middle of an element in screen points.
    glm::vec2 Centre(Entity* e) {
        auto c = e->GetComponent<RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    std::string ClickOn(Entity* e) {
        clicks.clear();
        Click(Centre(e));
        return clicks.empty() ? std::string("nothing") : clicks.back();
    }

public:  // the case table names them
    Entity* window = nullptr;
    Modal* modal = nullptr;
    Entity* windowButton = nullptr;
    Entity* underButton = nullptr;
    Entity* hud = nullptr;
    Entity* hudOverWindow = nullptr;
    Entity* hudBeside = nullptr;
    Entity* overlayButton = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ModalTest, AnOpenWindowTakesThePointerFromEveryOtherCanvas) {
    struct Case {
        const char* name;
        bool open;
        Entity* ModalTest::*target;
        const char* clicked;
    };
    const Case cases[] = {
        // closed: everything as drawn (the HUD button lies over the hidden window)
        {"closed, HUD over the window", false, &ModalTest::hudOverWindow, "HudOverWindow"},
        {"closed, HUD beside", false, &ModalTest::hudBeside, "HudBeside"},
        {"closed, under", false, &ModalTest::underButton, "UnderButton"},
        // open: the HUD canvas above it and the window's own canvas go dead; a
        // press on the HUD button lying over the window's button reaches the window
        {"open, HUD over the window", true, &ModalTest::hudOverWindow, "WindowButton"},
        {"open, HUD beside", true, &ModalTest::hudBeside, "nothing"},
        {"open, under", true, &ModalTest::underButton, "nothing"},
        {"open, window button", true, &ModalTest::windowButton, "WindowButton"},
        {"open, system overlay", true, &ModalTest::overlayButton, "OverlayButton"},
    };
    for (const Case& c : cases) {
        window->SetActive(c.open);
        Frame();
        EXPECT_EQ(ClickOn(this->*c.target), c.clicked) << c.name;
        EXPECT_EQ(ui->TopModal(), c.open ? window : nullptr) << c.name;
    }
}

TEST_F(ModalTest, TheTopmostOfTwoOpenWindowsWinsAndADisabledModalBlocksNothing) {
    // A second window on the HUD canvas, over the first one.
    Entity* second = Elem(hud, "Second", {0, 120}, {300, 120});
    second->AddComponent<Image>();
    second->AddComponent<Modal>();
    Entity* secondButton = Button(second, "SecondButton", {0, 0});
    window->SetActive(true);
    Frame();
    EXPECT_EQ(ClickOn(secondButton), "SecondButton");
    EXPECT_EQ(ClickOn(windowButton), "nothing");
    EXPECT_EQ(ui->TopModal(), second);

    second->SetActive(false);  // the first window is the top one again
    Frame();
    EXPECT_EQ(ClickOn(windowButton), "WindowButton");
    EXPECT_EQ(ClickOn(hudBeside), "nothing");

    modal->SetEnabled(false);  // an ordinary element again
    Frame();
    EXPECT_EQ(ClickOn(hudBeside), "HudBeside");
    EXPECT_EQ(ui->TopModal(), nullptr);
}

TEST_F(ModalTest, APressOutsideTheWindowTurnsNoCamera) {
    const glm::vec2 empty{650, 40};  // no element there
    auto dragFromEmpty = [&] {
        ui->PointerDown(empty);
        Frame();
        ui->PointerMove(empty + glm::vec2(80, 0));
        float look = InFrame([] { return Input::GetAxis(InputSource::Keyboard, "Mouse X"); });
        ui->PointerUp(empty + glm::vec2(80, 0));
        Frame();
        return look;
    };
    EXPECT_GT(dragFromEmpty(), 0.0f);
    window->SetActive(true);
    Frame();
    EXPECT_EQ(dragFromEmpty(), 0.0f);
    ui->PointerDown(empty);  // the press counts as one on the UI (the game doesn't take it)
    Frame();
    EXPECT_TRUE(ui->IsPointerOverUi());
    ui->PointerUp(empty);
    Frame();
}

TEST_F(ModalTest, TheCharactersControlsStopWhileAWindowIsOpen) {
    auto blocked = [&] { return InFrame([] { return Input::PlayerInputBlocked(); }); };
    EXPECT_FALSE(blocked());
    window->SetActive(true);
    Frame();
    EXPECT_TRUE(blocked());
    modal->blocksPlayerInput = false;  // a window that lets the player go on
    Frame();
    EXPECT_FALSE(blocked());
    modal->blocksPlayerInput = true;
    Frame();
    EXPECT_TRUE(blocked());
    window->SetActive(false);
    Frame();
    EXPECT_FALSE(blocked());
    window->SetActive(true);
    Frame();
    world.reset();  // a world that goes away lets go of the controls
    EXPECT_FALSE(Input::PlayerInputBlocked());
}

}  // namespace
}  // namespace uitest
