// Toggle groups, sliders and the touch controls.

#include <string>
#include <vector>

#include "ui_fixture.h"

#include "engine/ui/touch_controls.h"

namespace uitest {
namespace {

using Toggles = UiFixture;

// Drives toggles, sliders and touch controls by simulated pointers on a 1000 x 500 screen, where
// an element at canvas position (0, 0) is centred on (500, 250). Pointer calls are followed by a
// frame before their effect is read, while direct setters take effect inside the call. Toggle and
// slider listeners write what they report into a log, so the tests check the order and number of
// reports besides the final state. The touch controls feed named axes and buttons of the Input
// class, which are read back from there, partly from inside a running frame.
TEST_F(Toggles, AGroupKeepsOneOnAndTheNewOneIsOnWhenTheOldReportsOff) {
    Entity* ge = Elem(canvas->GetEntity(), "Group", {0, 0}, {300, 100});
    auto* group = ge->AddComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Entity* e = ImageElem(ge, ("T" + std::to_string(i)).c_str(), {-100.0f + 100.0f * i, 0}, {80, 80});
        auto* tg = e->AddComponent<Toggle>();
        tg->SetGroup(group);
        // The index is captured by copy because the loop variable is gone by the time a toggle
        // reports; the list and the log are captured by reference and outlive the loop.
        tg->onValueChanged.AddListener([&, i](bool on) {
            // The state of every toggle as this one reports.
            std::string s = std::to_string(i) + (on ? "+" : "-") + ":";
            for (auto* x : t) s += x->isOn ? "1" : "0";
            log.push_back(s);
        });
        t.push_back(tg);
    }
    t[0]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"0+:100"}));
    log.clear();
    Click({500, 250});  // the middle toggle
    // An entry holds the toggle, its new state and all three states at that moment. "0-:010" means
    // that toggle 0 reports off when toggle 1 is already on, so no listener sees the group empty
    // during a switch.
    EXPECT_EQ(log, (std::vector<std::string>{"0-:010", "1+:010"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{t[1]}));
    log.clear();
    Click({500, 250});  // clicking the one that is on: it stays on (no switching off)
    EXPECT_TRUE(t[1]->isOn);
    EXPECT_TRUE(log.empty());

    // The same click that was ignored above now switches the toggle off, leaving the group with
    // none on.
    group->allowSwitchOff = true;
    Click({500, 250});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log, (std::vector<std::string>{"1-:000"}));

    t[2]->SetIsOn(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Toggles, ACheckmarkFollowsTheStateAndAToggleLeavesItsGroupWhenDestroyed) {
    auto* group = canvas->GetEntity()->AddComponent<ToggleGroup>();
    Entity* a = ImageElem(canvas->GetEntity(), "A", {-100, 0}, {80, 80});
    Entity* mark = ImageElem(a, "Mark", {0, 0}, {40, 40});
    auto* ta = a->AddComponent<Toggle>();
    ta->graphic = mark->GetComponent<Image>();
    ta->SetGroup(group);
    auto* tb = ImageElem(canvas->GetEntity(), "B", {100, 0}, {80, 80})->AddComponent<Toggle>();
    tb->SetGroup(group);
    // Setting the state without notifying still updates the checkmark.
    ta->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(mark->GetComponent<Image>()->hiddenByControl);
    // The group switches A off although A was turned on silently, and its checkmark goes with it.
    tb->SetIsOn(true);
    EXPECT_FALSE(ta->isOn);
    EXPECT_TRUE(mark->GetComponent<Image>()->hiddenByControl);
    // The group must drop the destroyed toggle, or it would keep a pointer to an object that is
    // gone.
    world->Destroy(a);
    EXPECT_EQ(group->Toggles().size(), 1u);
}

using Sliders = UiFixture;

TEST_F(Sliders, ValueIsClampedAndFollowsThePointerAlongTheTrack) {
    Entity* e = ImageElem(canvas->GetEntity(), "Slider", {0, 0}, {200, 20});
    // Anchored from 0 to 1 with no size of its own, the fill is shaped by its anchors; the slider
    // moves anchorMax.x to the value's share of the range.
    Entity* fill = Elem(e, "Fill", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* s = e->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.25f);
    s->SetValue(3.0f);
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    // NaN fails every comparison, so a plain clamp would let it through; the slider falls back to
    // 0.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    // Drops the reports of the SetValue calls above, so that just the pointer's are counted.
    seen.clear();
    // Track from x 400 to 600 on screen: press at 450, drag to 550.
    ui->PointerDown({450, 250});
    ui->PointerMove({550, 250});
    ui->PointerUp({550, 250});
    Frame();
    // The press gives (450 - 400) / 200 = 0.25 and the drag (550 - 400) / 200 = 0.75. Releasing at
    // the same spot changes nothing and adds no third report.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.75f, 1e-4f);
    s->wholeNumbers = true;
    s->maxValue = 10.0f;
    // Within the new range up to 10 the value is rounded to the nearest whole number, 6.6 to 7.
    s->SetValue(6.6f);
    EXPECT_FLOAT_EQ(s->value, 7.0f);
}

using TouchControls = UiFixture;

TEST_F(TouchControls, StickValuesFromTheCentreWithDeadZoneAndLimit) {
    Entity* e = ImageElem(canvas->GetEntity(), "Stick", {0, 0}, {200, 200});
    auto* stick = e->AddComponent<TouchStick>();
    stick->deadZone = 0.0f;
    struct Case {
        glm::vec2 local;
        glm::vec2 value;
    };
    // Positions are divided by the radius of 100. (300, 400) has length 5 after that and is cut to
    // length 1, keeping its direction: (0.6, 0.8). (50, 50) has length 0.71, so it stays as it is.
    const Case cases[] = {
        {{0, 0}, {0, 0}}, {{100, 0}, {1, 0}}, {{0, -50}, {0, -0.5f}}, {{300, 400}, {0.6f, 0.8f}}, {{50, 50}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases) ExpectVec(stick->ValueAt(c.local), c.value);
    stick->deadZone = 0.2f;
    // Length 0.1 lies inside the dead zone of 0.2 and gives zero. Beyond it the rest is stretched
    // over the full range, so values start from 0 at its edge and the rim still reaches 1.
    ExpectVec(stick->ValueAt({10, 0}), {0, 0});
    ExpectVec(stick->ValueAt({60, 0}), {0.5f, 0});  // (0.6 - 0.2) / 0.8
    ExpectVec(stick->ValueAt({100, 0}), {1, 0});
}

TEST_F(TouchControls, StickWritesTheTouchAxesWhileHeldByThePointer) {
    Entity* e = ImageElem(canvas->GetEntity(), "Stick", {-300, 0}, {200, 200});
    Entity* knob = Elem(e, "Knob", {0, 0}, {60, 60});
    auto* stick = e->AddComponent<TouchStick>();
    stick->deadZone = 0.0f;
    stick->handle = knob->GetComponent<RectTransform>();
    // Stick centre on screen: (200, 250).
    ui->PointerDown({200, 250}, 3);
    ui->PointerMove({250, 250}, 3);
    // 100 pixels above the centre. The value follows the latest position, so the earlier move to
    // the right leaves nothing on the horizontal axis.
    ui->PointerMove({200, 350}, 3);
    Frame();
    EXPECT_NEAR(Input::GetAxis(InputSource::Touch, "Horizontal"), 0.0f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis(InputSource::Touch, "Vertical"), 1.0f, 1e-4f);
    // The stick writes to the touch source alone; reading an axis without naming a source, as
    // below, picks it up too.
    EXPECT_EQ(Input::GetAxis(InputSource::Keyboard, "Vertical"), 0.0f);
    ExpectVec(knob->GetComponent<RectTransform>()->anchoredPosition, {0, 100});
    // Another finger elsewhere doesn't move it.
    ui->PointerDown({900, 50}, 4);
    ui->PointerMove({950, 60}, 4);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
    // Pointer 3 holds the stick, so its release returns both the axis and the knob to zero, even
    // with pointer 4 still down.
    ui->PointerUp({200, 350}, 3);
    Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    ExpectVec(knob->GetComponent<RectTransform>()->anchoredPosition, {0, 0});
}

TEST_F(TouchControls, ButtonHoldsItsNamedButtonAndLookAreaGivesOneFramesMovement) {
    // One canvas unit is now two pixels: the button at x = 200 is centred on 500 + 400 = 900, and
    // the 200 units wide look area spans 400 pixels.
    canvas->scaleFactor = 2.0f;
    Entity* jump = ImageElem(canvas->GetEntity(), "Jump", {200, 0}, {50, 50});  // screen (900, 250)
    jump->AddComponent<TouchButton>()->buttonName = "Jump";
    Entity* area = ImageElem(canvas->GetEntity(), "Look", {0, 0}, {200, 250});  // screen 300..700
    area->AddComponent<TouchLookArea>();
    jump->GetComponent<RectTransform>()->SetAsLastSibling();

    ui->PointerDown({900, 250}, 0);
    // The conditions are evaluated inside a frame because the down state lasts for one frame; in
    // the next one the button counts as held but no longer as just pressed.
    EXPECT_TRUE(InFrame([] { return Input::GetButtonDown("Jump") && Input::GetButton(InputSource::Touch, "Jump"); }));
    EXPECT_TRUE(InFrame([] { return Input::GetButton("Jump") && !Input::GetButtonDown("Jump"); }));
    ui->PointerUp({900, 250}, 0);
    EXPECT_TRUE(InFrame([] { return Input::GetButtonUp(InputSource::Touch, "Jump"); }));

    ui->PointerDown({500, 250}, 1);
    ui->PointerMove({520, 250}, 1);
    // The two moves before the frame add up to (40, -20) pixels, which is (20, -10) canvas units.
    ui->PointerMove({540, 230}, 1);
    float seenX = 0.0f, seenY = 0.0f;
    // Copies the axes out during the update, as the look movement is valid for a single frame.
    struct Reader : Component {
        float* x;
        float* y;
        void OnUpdate() override {
            *x = Input::GetAxis(InputSource::Touch, "Mouse X");
            *y = Input::GetAxis(InputSource::Touch, "Mouse Y");
        }
    };
    auto* reader = world->CreateEntity("Reader")->AddComponent<Reader>();
    reader->x = &seenX;
    reader->y = &seenY;
    Frame();
    EXPECT_NEAR(seenX, 20.0f, 1e-4f);  // 40 px / scale 2
    EXPECT_NEAR(seenY, -10.0f, 1e-4f);
    // Without further movement the axis falls back to 0, although the finger is still down.
    Frame();
    EXPECT_EQ(seenX, 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

}  // namespace
}  // namespace uitest
