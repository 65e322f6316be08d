// Panels through a panel root and through a panel manager.

#include "appear_fixture.h"
#include "core/tools/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "ui/appear/appearances.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/panel_manager.h"

namespace uitest {
namespace {

// Checks two ways to open and close panels: PanelAppear, which shows and hides children of one
// root, and PanelManager, which handles registered panels with a fade mask. Closing under a root
// has two stages, first the panel and then the root, and a panel with an appearance delays the
// second stage by its duration. The tests advance time with Frames and RunFor and look at active
// states between the stages. Sounds are checked by name, through sources placed under the audio
// service.
class Panels_ : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The named sounds: children of the sound service named after the sound.
        Entity* am = world->CreateEntity("AudioManager");
        // Both sources use the same clip, so only the entity name tells the two sounds apart.
        for (const char* name : {"OpenPanel", "ClosePanel"}) {
            auto* s = world->CreateEntity(name, am)->AddComponent<AudioSource>();
            s->clip = "sounds/OpenPanel.wav";
        }
        // Added after its children, so the named sources already exist when the service is
        // created.
        audio = am->AddComponent<Tools::AudioManager>();
        root = Elem(nullptr, "Root");
        plain = Elem(root, "Plain");
        moving = Elem(root, "Moving");
        moving->AddComponent<UI::MoveAppearance>();
        Elem(moving, "Inner");
        panels = world->CreateEntity("Panels")->AddComponent<Panels::PanelAppear>();
        panels->panelRoot = root;
        panels->openPanelAudio = "OpenPanel";
        panels->closePanelAudio = "ClosePanel";
        // Starts hidden, so the tests can see that opening a panel also shows the root.
        root->SetActive(false);
    }
    Tools::AudioManager* audio = nullptr;
    Entity* root = nullptr;
    Entity* plain = nullptr;
    Entity* moving = nullptr;
    Panels::PanelAppear* panels = nullptr;
};

TEST_F(Panels_, WithoutAnAppearanceThePanelGoesAtOnceAndTheRootOneFrameLater) {
    panels->OpenPanel(plain);
    EXPECT_TRUE(audio->IsPlaying("OpenPanel"));
    EXPECT_TRUE(root->ActiveSelf());
    panels->ClosePanel(plain);
    EXPECT_TRUE(audio->IsPlaying("ClosePanel"));
    EXPECT_FALSE(plain->ActiveSelf());
    // The root is still shown right after the close and goes only in the next frame, so a check in
    // this frame must not expect it hidden.
    EXPECT_TRUE(root->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(Panels_, WithAnAppearanceTheRootWaitsItsDurationPlusFiftyMillisecondsAndAFrame) {
    panels->OpenPanel(moving);
    // Lets the slide-in finish, so the close below is timed from a panel at rest.
    RunFor(0.5f);
    // The slide takes 0.35 s and the extra wait 0.05 s, so the root's wait ends 0.4 s after this
    // call.
    panels->ClosePanel(moving);
    RunFor(0.4f - kFrame);  // 0.383 s: the wait is not over
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_FALSE(moving->ActiveSelf());  // its slide out ended at 0.35 s
    Frames(1);                           // 0.4 s: the wait is over; the root goes one frame after it
    EXPECT_TRUE(root->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(Panels_, APanelOpenedAgainWithinItsCloseTimeStaysShown) {
    panels->OpenPanel(moving);
    RunFor(0.5f);
    panels->ClosePanel(moving);
    // Half of the 0.4 s wait, so the hiding of the root is still pending when the panel opens
    // again.
    RunFor(0.2f);
    panels->OpenPanel(moving);
    // Runs well past the end of the old wait. If reopening had not cancelled it, the root would be
    // hidden by now.
    RunFor(1.0f);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_TRUE(moving->ActiveInHierarchy());
    panels->ClosePanel(moving);  // a later close still hides the root
    RunFor(0.5f);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(Panels_, NamesReachChildrenAndPathsAndAnUnknownNameOnlyPlaysTheSound) {
    // A path with a slash reaches a grandchild, not only direct children of the root.
    panels->OpenPanel("Moving/Inner");
    EXPECT_TRUE(root->ActiveSelf());
    LogCapture log;
    panels->ClosePanel("Nope");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PanelAppear: No panel named Nope found under panelRoot."));
    EXPECT_TRUE(audio->IsPlaying("ClosePanel"));
    // Longer than any close takes here, so a hide wrongly started for the unknown name would show.
    RunFor(0.5f);
    EXPECT_TRUE(root->ActiveSelf());
    panels->ClosePanel("Plain");
    Frames(1);
    EXPECT_FALSE(plain->ActiveSelf());
    EXPECT_FALSE(root->ActiveSelf());
}

using PanelManagers = UiTest;

TEST_F(PanelManagers, OpensRegisteredPanelsFadesTheMaskAndWarnsForOthers) {
    Entity* mgrObj = world->CreateEntity("Manager", canvas->GetEntity());
    // Kept inactive until the mask, panels and sound are in place, so the manager starts up with
    // its references set.
    mgrObj->SetActive(false);
    Entity* mask = Elem(mgrObj, "Mask");
    auto* maskImage = mask->AddComponent<Image>();
    mask->SetActive(false);
    Entity* ladder = Elem(mgrObj, "Ladder");
    auto* fake = ladder->AddComponent<FakeAppearance>();
    ladder->AddComponent<UI::PanelFrame::PanelOpenClose>();
    ladder->SetActive(false);
    // Sits outside the manager and has no PanelOpenClose, which makes it the unregistered panel
    // for the warnings.
    Entity* stranger = Elem(nullptr, "Stranger");
    auto* closeSound = world->CreateEntity("Close")->AddComponent<AudioSource>();
    closeSound->clip = "sounds/OpenPanel.wav";
    mgrObj->AddComponent<UI::InitChildUI>();
    auto* mgr = mgrObj->AddComponent<UI::PanelFrame::PanelManager>();
    mgr->fadeMask = maskImage;
    mgr->closePanelAudio = closeSound;
    mgrObj->SetActive(true);

    // Ladder was inactive throughout and is registered all the same, so hidden panels are not
    // missed.
    EXPECT_EQ(mgr->panelOpenCloses.size(), 1u);
    mgr->FadeOut();  // the mask is already off: nothing
    mgr->OpenPanelByName("Ladder");
    EXPECT_EQ(fake->appears, 1);
    EXPECT_TRUE(mask->ActiveSelf());
    mgr->ClosePanel(ladder);
    EXPECT_EQ(fake->disappears, 1);
    EXPECT_FALSE(mask->ActiveSelf());
    // Silences the sound of the previous close, so hearing it again below can only come from
    // closing the stranger.
    closeSound->Stop();

    LogCapture log;
    mgr->ClosePanel(stranger);
    EXPECT_TRUE(closeSound->IsPlaying());  // the sound comes before the look-up
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Panel Stranger does not have a PanelOpenClose component."));
    // No object has this name at all, yet the warning is worded just as for an existing object
    // without the component.
    mgr->OpenPanelByName("Ghost");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Panel Ghost does not have a PanelOpenClose component."));
}

}  // namespace
}  // namespace uitest
