// The start-up splash with the privacy-consent dialog.

#include <vector>

#include "splash_fixture.h"

namespace {

// Nothing is stored in preferences before the start, so the splash has to treat the missing value
// as no consent. The test looks at the scene after its first frame, after the dialog's opening
// animation and again after a long wait.
TEST_F(SplashTest, FirstStartShowsTheDialogAndWaitsForConsent) {
    engine::LogCapture log;
    StartSplash();
    const auto lines = engine::Settings::LegalLines();
    ASSERT_GE(lines.size(), 2u);
    // A path that isn't in the scene yields "<missing>", so a renamed entity fails the text
    // comparison with a readable message instead of dereferencing null.
    auto textAt = [&](const char* path) {
        engine::Entity* e = world->Find("Health")->FindChild(path);
        return e ? e->GetComponent<engine::ui::Text>()->text : std::string("<missing>");
    };
    EXPECT_EQ(textAt("splansh/著作权人"), lines[0]);
    EXPECT_EQ(textAt("splansh/登记号"), lines[1]);
    engine::Entity* badges = world->Find("Health")->FindChild("splansh/适龄");
    ASSERT_NE(badges, nullptr);
    // Exactly the child named "12" may be active; a second badge left on fails just as a missing
    // one does, and the child's name is printed.
    for (const auto& b : badges->Children()) EXPECT_EQ(b->ActiveSelf(), b->Name() == "12") << b->Name();

    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->ActiveSelf()) << "no consent yet: the dialog is shown";
    EXPECT_TRUE(Button("Agree")->ActiveSelf());
    EXPECT_TRUE(Button("DisAgree")->ActiveSelf());
    EXPECT_FALSE(Button("Close")->ActiveSelf());
    // The dialog opens with a scale animation, so its window is measured after 0.3 s and not on
    // the first frame.
    world->RunFor(0.3f);
    EXPECT_NEAR(Panel()->FindChild("Window")->GetTransform().LocalScale().x, 1.0f, 1e-4f) << "scaled in";

    // Five seconds is well past the two-second wait that follows an acceptance, so a timer started
    // without consent would show up here.
    world->RunFor(5.0f);
    EXPECT_EQ(SceneName(), "Splash") << "the game doesn't go on without consent";
    EXPECT_EQ(YinSi(), -1) << "consent is never stored on the player's behalf";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(SplashTest, AcceptingByTapStoresConsentAndMovesOnAfterTwoSeconds) {
    engine::LogCapture log;
    StartSplash();
    world->RunFor(0.3f);
    // Goes through real pointer events, which also proves that the button can be hit at its place
    // on screen. The consent must be stored by the time the tap's two frames are over, not when
    // the scene changes.
    Tap(Button("Agree"));
    EXPECT_EQ(YinSi(), 1);
    world->RunFor(0.5f);
    EXPECT_FALSE(Panel()->ActiveSelf()) << "scaled out and hidden";
    EXPECT_EQ(SceneName(), "Splash");
    // 0.5 s and 1.6 s add up to 2.1 s, just past the delay, while the scene check above falls
    // inside it.
    world->RunFor(1.6f);
    EXPECT_NE(SceneName(), "Splash");
    // The log line proves that Boot was loaded even if another scene has followed it by now, which
    // is why the check above only asks for a scene other than Splash.
    EXPECT_EQ(log.Count("scene 'Boot' loaded"), 1);
    EXPECT_EQ(host->Count("QuitGame"), 0);
}

TEST_F(SplashTest, AgreeingTwiceLoadsTheNextSceneOnce) {
    engine::LogCapture log;
    StartSplash();
    auto* panel = Panel()->GetComponent<PrivacyPanel>();
    // Both calls come in the same frame, before the panel has had time to hide, so the second has
    // to be ignored by the panel itself and must not start another load.
    panel->Agree();
    panel->Agree();
    world->RunFor(2.1f);
    EXPECT_NE(SceneName(), "Splash");
    EXPECT_EQ(log.Count("scene 'Boot' loaded"), 1);
}

TEST_F(SplashTest, DecliningAsksTheHostToQuitAndStoresNothing) {
    StartSplash();
    // Declining can reach the host in two ways, through the dialog's button and through
    // Health::Refuse, and each adds one request. The scripted host only records them, so the world
    // keeps running and the later checks can prove that no scene change follows.
    Button("DisAgree")->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(host->Count("QuitGame"), 1);
    world->Find("Health")->GetComponent<Health>()->Refuse();
    EXPECT_EQ(host->Count("QuitGame"), 2);
    world->RunFor(3.0f);
    EXPECT_EQ(YinSi(), -1);
    EXPECT_EQ(SceneName(), "Splash");
}

TEST_F(SplashTest, StoredConsentSkipsTheDialogAndGoesOnAtOnce) {
    // Has to be stored before the splash starts. StartSplash still finds the Splash scene after
    // its first frame, and the one further frame below is enough to reach Boot, so no two-second
    // delay applies here.
    engine::Preferences::Default().SetInt("YinSi", 1);
    StartSplash();
    EXPECT_FALSE(Panel()->ActiveSelf());
    world->Step(kFrame);
    EXPECT_EQ(SceneName(), "Boot");
}

// Consent values other than 1 count as not given; the work-time channel no
// longer decides anything about consent.
TEST_F(SplashTest, OnlyOneCountsAsConsent) {
    for (int value : {0, 2, -1}) {
        SCOPED_TRACE(value);
        // Each value gets a fresh fixture. The pair sits between the framework's own SetUp and
        // TearDown, so the calls stay balanced.
        TearDown();
        SetUp();
        // Comes after SetUp, which resets the AdManager statics and would undo it. The flag is
        // true only for the value 0, so both of its states are tried with a refused value.
        AdManager::IsOpenWorkTimeShield = (value == 0);
        engine::Preferences::Default().SetInt("YinSi", value);
        StartSplash();
        EXPECT_TRUE(Panel()->ActiveSelf());
        world->RunFor(2.5f);
        EXPECT_EQ(SceneName(), "Splash");
        EXPECT_EQ(YinSi(), value);
    }
}

TEST_F(SplashTest, ViewerModeShowsOnlyCloseAndAgreeOnlyStores) {
    world->CreateEmptyScene("Test");
    engine::Entity* root = world->CreateEntity("Viewer");
    // The viewer is assembled while inactive and switched on only when its panel and text fields
    // are set, because the component picks its buttons and fills in the text on activation.
    root->SetActive(false);
    engine::Entity* window = world->CreateEntity("Window", root);
    for (const char* n : {"Close", "Agree", "DisAgree"}) world->CreateEntity(n, window);
    engine::Entity* text = world->CreateEntity("Text", window);
    auto* t = text->AddComponent<engine::ui::Text>();
    auto* panel = root->AddComponent<PrivacyPanel>();
    panel->panel = window;
    panel->privacyText = t;
    root->SetActive(true);
    EXPECT_TRUE(window->FindChild("Close")->ActiveSelf());
    EXPECT_FALSE(window->FindChild("Agree")->ActiveSelf());
    EXPECT_FALSE(window->FindChild("DisAgree")->ActiveSelf());
    EXPECT_EQ(t->text, PrivacyPanel::PolicyText());
    EXPECT_NE(t->text.find(engine::Settings::CompanyName()), std::string::npos);
    EXPECT_NE(t->text.find("客服邮箱：" + engine::Settings::GetString("serviceEmail")), std::string::npos);
    // The last occurrence of the closing sentence must start exactly its own length before the
    // end, so nothing may follow it. Both sides count bytes, which keeps the sum right for
    // multi-byte characters.
    EXPECT_EQ(t->text.rfind("</b>联系我们，我们将尽快答复您。"),
              t->text.size() - std::string("</b>联系我们，我们将尽快答复您。").size());

    // In the viewer, agreeing writes the preference and does no more; hiding is left to
    // ClosePrivacy, which needs a moment of run time to finish.
    panel->Agree();
    EXPECT_EQ(YinSi(), 1);
    panel->ClosePrivacy();
    world->RunFor(0.2f);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_NE(world->Find("Viewer", true), nullptr) << "a viewer stays, hidden";
    EXPECT_EQ(host->Count("QuitGame"), 0);
}

TEST_F(SplashTest, BrokenSplashDataIsAnErrorAndRequestsNothing) {
    // With consent stored, an intact splash would go straight on to the next scene. A pending load
    // below would therefore mean that the error hadn't stopped it.
    engine::Preferences::Default().SetInt("YinSi", 1);
    struct Case {
        const char* what;
        engine::Json scene;
    };
    // Each case gets one part further than the one before: no children at all, then both texts
    // with a badge "16" but no "12", then the right badge but no privacy panel.
    const std::vector<Case> cases = {
        {"no legal texts",
         engine::Json::parse(
             R"({"name": "S", "objects": [{"name": "Health", "components": [{"type": "Health"}]}]})")},
        {"no badge", engine::Json::parse(R"({"name": "S", "objects": [{"name": "Health",
             "components": [{"type": "Health"}], "children": [{"name": "splansh", "children": [
             {"name": "著作权人", "components": [{"type": "ui.Text"}]},
             {"name": "登记号", "components": [{"type": "ui.Text"}]},
             {"name": "适龄", "children": [{"name": "16", "active": false}]}]}]}]})")},
        {"no panel", engine::Json::parse(R"({"name": "S", "objects": [{"name": "Health",
             "components": [{"type": "Health"}], "children": [{"name": "splansh", "children": [
             {"name": "著作权人", "components": [{"type": "ui.Text"}]},
             {"name": "登记号", "components": [{"type": "ui.Text"}]},
             {"name": "适龄", "children": [{"name": "12", "active": false}]}]}]}]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so the count of exactly one error isn't carried over from
        // the previous scene.
        engine::LogCapture log;
        ASSERT_NE(world->LoadSceneFromJson(c.scene, "S"), nullptr);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
        EXPECT_FALSE(world->LoadPending());
    }
}

}  // namespace
