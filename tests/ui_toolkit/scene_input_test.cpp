// UI from scene data (types, fields, wired calls) and desktop input from SDL events.

#include <SDL.h>

#include "ui_fixture.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/types.h"
#include "engine/ui/glyphs.h"
#include "engine/ui/sdl_input.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/world_text.h"

namespace uitest {

// Receives the wired calls of the scene below. Its fields record what arrived, so a test can tell
// which method ran and with what value.
class ClickCounter : public Component {
public:
    int clicks = 0;
    int lastArg = 0;
    bool lastToggle = false;
    void Count() { ++clicks; }
    // Adds to the same total as Count and keeps its argument apart, so the result shows whether
    // one or both of two calls wired to a click have run.
    void CountBy(int n) {
        clicks += n;
        lastArg = n;
    }
    void Toggled(bool on) { lastToggle = on; }
};

}  // namespace uitest

// Scene data finds the type and its methods by these strings, so they must match the ones in
// kScene. The fields left out here can't be set from a scene; the tests read them directly in C++.
ENGINE_TYPE(uitest::ClickCounter, "UiTest.ClickCounter") {
    using uitest::ClickCounter;
    type.Base<engine::Component>()
        .Field("clicks", &ClickCounter::clicks)
        .Method("Count", &ClickCounter::Count)
        .Method("CountBy", &ClickCounter::CountBy)
        .Method("Toggled", &ClickCounter::Toggled);
}

namespace uitest {
namespace {

// At scale 1 on the fixture's 1000 x 500 screen, one canvas unit is one pixel. The panel stretches
// over the canvas less 100 each way, 900 x 400 around (500, 250). The button covers x 400 to 600
// and y 210 to 290; the toggle lies 300 to its right, around (800, 250).
const char* kScene = R"({
  "name": "UiScene",
  "objects": [
    {"id": "counter", "name": "Counter", "components": [{"type": "UiTest.ClickCounter"}]},
    {"id": "canvas", "name": "Canvas", "components": [
        {"type": "ui.Canvas", "fields": {"scaleWithScreenSize": false, "scaleFactor": 1}}],
     "children": [
       {"id": "panel", "name": "Panel", "components": [
          {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]}},
          {"type": "ui.Image", "fields": {"color": [0.1, 0.2, 0.3, 0.9]}},
          {"type": "ui.CanvasGroup", "fields": {"alpha": 0.5}}],
        "children": [
          {"id": "button", "name": "Button", "components": [
             {"type": "ui.RectTransform", "fields": {"sizeDelta": [200, 80]}},
             {"type": "ui.Image", "fields": {"fillAmount": 0.5, "type": 1, "fillMethod": 4}},
             {"type": "ui.Button", "fields": {"onClick": [
                {"target": "@counter", "method": "Count"},
                {"target": "@counter", "method": "CountBy", "args": [10]}]}}],
           "children": [
             {"name": "Label", "components": [
                {"type": "ui.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "ui.Text", "fields": {"text": "开始<b>游戏</b>", "fontSize": 36, "alignment": 4,
                                               "raycastTarget": false}}]}]},
          {"id": "toggle", "name": "Toggle", "components": [
             {"type": "ui.RectTransform", "fields": {"anchoredPosition": [300, 0], "sizeDelta": [60, 60]}},
             {"type": "ui.Image"},
             {"type": "ui.Toggle", "fields": {"onValueChanged": [
                {"target": "@counter", "method": "Toggled", "passValue": true}]}}]},
          {"name": "Stick", "components": [
             {"type": "ui.RectTransform", "fields": {"anchoredPosition": [-300, 0], "sizeDelta": [120, 120]}},
             {"type": "ui.Image"},
             {"type": "ui.TouchStick"}]}
        ]}
     ]},
    {"name": "Sign", "position": [0, 2, 5], "components": [
        {"type": "ui.WorldText", "fields": {"text": "商店", "color": [1, 1, 0, 1]}}]}
  ]
})";

using SceneUi = UiFixture;

TEST_F(SceneUi, AUiSceneLoadsAndItsWiredCallsRun) {
    // Capturing starts before the load, so a warning logged while types, fields or call targets
    // are read fails the test.
    LogCapture logs;
    // An assertion that ends the test, because the lines below use the found objects without
    // checking most of them.
    ASSERT_NE(world->LoadSceneFromJson(Json::parse(kScene), "UiScene"), nullptr);
    EXPECT_EQ(logs.CountLevel(LogLevel::Warning), 0);
    auto* counter = world->Find("Counter")->GetComponent<ClickCounter>();
    Entity* button = world->Find("Button");
    ASSERT_NE(button, nullptr);
    auto* img = button->GetComponent<Image>();
    // The scene stores enums as plain numbers: type 1 must read as Filled, fillMethod 4 as
    // Radial360 and alignment 4 as MiddleCenter. Reordering one of these enums would change the
    // meaning of stored scenes.
    EXPECT_EQ(img->type, ImageType::Filled);
    EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(world->Find("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);

    Click({500, 250});  // the label doesn't take the pointer: the button does
    // One click runs both calls in the button's list: Count gives 1 and CountBy its stored
    // argument 10, together 11.
    EXPECT_EQ(counter->clicks, 11);
    EXPECT_EQ(counter->lastArg, 10);

    // The toggle's centre, 500 + 300. With passValue set, the method gets the toggle's new state
    // instead of a stored argument.
    Click({800, 250});
    EXPECT_TRUE(counter->lastToggle);
    EXPECT_TRUE(world->Find("Toggle")->GetComponent<Toggle>()->isOn);
    EXPECT_EQ(world->FindObjectOfType<WorldText>()->text, "商店");
    // The button has no group of its own; the 0.5 comes from the CanvasGroup on its parent panel.
    EXPECT_NEAR(GroupStateOf(*button).alpha, 0.5f, 1e-6f);
}

TEST_F(SceneUi, AWiredCallWithoutATargetIsOneWarning) {
    auto* b = ImageElem(canvas->GetEntity(), "B", {0, 0}, {100, 100})->AddComponent<Button>();
    // A call that names a method but has a null target. The click has to get past it and report it
    // by the method's name.
    b->onClick.calls.push_back(SceneCall{nullptr, "Count", {}, false});
    // Opened after the setup, so only messages from the click are counted.
    LogCapture logs;
    Click({500, 250});
    EXPECT_EQ(logs.Count(LogLevel::Warning, "UiEvent: the call 'Count' has no target"), 1);
}

TEST(GlyphSetTest, ContentStringsAndNewTextsJoinTheSet) {
    GlyphSet g;
    // The strings sit in an array and in an object inside that array, so the walk has to go down
    // through both.
    g.AddJsonStrings(Json::parse(R"({"a": ["金币不足", {"b": "领取"}], "n": 3})"));
    for (const char* s : {"金", "币", "不", "足", "领", "取"}) EXPECT_TRUE(g.Contains(DecodeUtf8(s)[0])) << s;
    // The result tells whether the set grew. Both characters here already came from the JSON, so
    // it is false; the next text brings one new character and gives true.
    EXPECT_FALSE(g.AddMissing("领取"));
    EXPECT_TRUE(g.AddMissing("已领取"));
    EXPECT_TRUE(g.Contains(DecodeUtf8("已")[0]));
    // Malformed UTF-8 bytes are skipped, not turned into glyphs.
    EXPECT_EQ(DecodeUtf8("a\xff\xe4\xb8"), std::vector<std::uint32_t>{'a'});

    // Built from the real content folder instead of a sample text; a Latin letter and the
    // full-width comma must both be in it.
    GlyphSet fromContent = GlyphSet::FromContent(ContentDir());
    EXPECT_TRUE(fromContent.Contains('A'));
    EXPECT_TRUE(fromContent.Contains(DecodeUtf8("，")[0]));
}

// A key event with just its type and key symbol filled in. Tests pass it straight to
// HandleSdlEvent, so they need no SDL event loop.
SDL_Event Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

using DesktopInput = UiFixture;

TEST_F(DesktopInput, KeysMakeAxesAndButtonsAndAQuickTapIsSeen) {
    HandleSdlEvent(Key(SDLK_w, true));
    HandleSdlEvent(Key(SDLK_LEFT, true));
    Frame();
    // W pushes Vertical to +1 and the left arrow pushes Horizontal to -1. Both reach full value in
    // the first frame, so an exact comparison works.
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis(InputSource::Keyboard, "Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetKey("w"));
    // Both keys are let go before the tap, so that Vertical can be checked for its return to 0
    // below.
    HandleSdlEvent(Key(SDLK_w, false));
    HandleSdlEvent(Key(SDLK_LEFT, false));
    // Space pressed and released between two frames: one frame held.
    HandleSdlEvent(Key(SDLK_SPACE, true));
    HandleSdlEvent(Key(SDLK_SPACE, false));
    // The press edge shows in the first frame although the release has already arrived; the
    // release edge is held over to the next frame. Edges have to be read inside the frame, hence
    // InFrame.
    EXPECT_TRUE(InFrame([] { return Input::GetButtonDown("Jump") && Input::GetKeyDown("space"); }));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(InFrame([] { return Input::GetButtonUp("Jump") && Input::GetKeyUp("space"); }));
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(DesktopInput, MouseGoesToTheUiWithTheOriginAtTheBottomLeft) {
    // Equal sizes, so window coordinates and pixels match one to one.
    SetWindowMetrics({1000, 500}, {1000, 500});
    // The offset is from the canvas centre: (500 - 400, 250 + 200) = (100, 450), so the button
    // covers x 50 to 150 and y 425 to 475.
    auto* b = ImageElem(canvas->GetEntity(), "B", {-400, 200}, {100, 50})->AddComponent<Button>();  // top-left area
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;  // 50 px below the window's top edge
    // Copied from the press, so the release has the same button and position and completes a click
    // on the same element.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    HandleSdlEvent(down);
    HandleSdlEvent(up);
    EXPECT_TRUE(InFrame([] { return Input::GetMouseButtonDown(0) && Input::GetButtonDown("Fire1"); }));
    EXPECT_EQ(clicks, 1);
    // SDL counts y downwards from the top edge, the engine upwards from the bottom: 500 - 50 =
    // 450.
    ExpectVec(Input::MousePosition(), {100, 450});
    EXPECT_TRUE(InFrame([] { return Input::GetMouseButtonUp(0); }));
    // The fixture's TearDown doesn't touch the window metrics, so the test clears them itself;
    // later tests would otherwise run with these.
    SetWindowMetrics({0, 0}, {0, 0});
}

TEST_F(DesktopInput, F3TogglesTheDeveloperOverlay) {
    EXPECT_FALSE(ui->devOverlay);
    HandleSdlEvent(Key(SDLK_F3, true));
    Frame();
    EXPECT_TRUE(ui->devOverlay);
    // Neither the release nor a further frame may flip the overlay back: only the press toggles
    // it.
    HandleSdlEvent(Key(SDLK_F3, false));
    Frame();
    Frame();
    EXPECT_TRUE(ui->devOverlay);
}

}  // namespace
}  // namespace uitest
