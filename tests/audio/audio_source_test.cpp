/*
 * Drives AudioSource and AudioDevice through a World that is stepped by hand, so the tests check
 * playing state, position and voice count without anything being heard. A typical test builds a
 * source with Source(), starts one or more voices, moves the clock with RunFor and then compares
 * the state with the clip's own length. Expected times are derived from ClipLength() rather than
 * fixed, so a sound file can change within limits. The device is reached through
 * AudioDevice::Get() and is not reset by the fixture, so tests that switch its output or volume
 * shut it down themselves.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_device.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/types.h"
#include "engine/world.h"

using engine::AudioDevice;
using engine::AudioSource;
using engine::World;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { world.CreateEmptyScene("Audio"); }
    // Overrides are set through static calls and outlive the test, so the volume set in one test
    // would otherwise reach the next.
    void TearDown() override { engine::Settings::ClearOverrides(); }

    // The entity is created in the fixture's world and the caller gets a plain pointer that it
    // must not delete. The clip is assigned after the component is attached but before any frame
    // runs.
    AudioSource* Source(const std::string& name, const std::string& clip) {
        auto* e = world.CreateEntity(name);
        auto* s = e->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }

    World world;
};

TEST_F(AudioTest, TheDummyDriverOpensTheMixer) {
    // The tests' environment chooses SDL's dummy driver; the mixer path must run there.
    ASSERT_TRUE(AudioDevice::Get().Open());
    EXPECT_TRUE(AudioDevice::Get().IsOpen());
}

TEST_F(AudioTest, EveryGameSoundIsAShortClip) {
    for (const char* name : {"Buy", "Gain", "OpenPanel", "Ding", "Success", "Jump", "StoneMove", "Detector",
                             "SprayWater", "FootStep1", "PushBread", "Frying"}) {
        std::string error;
        auto clip = AudioDevice::Get().LoadClip(std::string("sounds/") + name + ".wav", error);
        // Has to be an ASSERT, because the next lines dereference the clip.
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_GT(clip->Length(), 0.1f) << name;
        EXPECT_LT(clip->Length(), 1.0f) << name;
    }
}

TEST_F(AudioTest, PlayingEndsAfterTheClipsLength) {
    auto* s = Source("Ding", "sounds/Ding.wav");
    const float length = s->ClipLength();
    // Guards the arithmetic below: stopping 0.1 s before the end must still leave a good stretch
    // of playing.
    ASSERT_GT(length, 0.5f);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // With a 0.8 s clip this stops at 0.7 s, and the later 0.2 s moves on to 0.9 s, past the end.
    // The 0.05 tolerance on the position leaves room for whole frames.
    world.RunFor(length - 0.1f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Position(), length - 0.1f, 0.05f);
    world.RunFor(0.2f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, StopEndsAtOnceAndPlayRestarts) {
    auto* s = Source("Buy", "sounds/Buy.wav");
    const float length = s->ClipLength();
    s->Play();
    world.RunFor(0.2f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());

    s->Play();
    world.RunFor(length * 0.6f);
    s->Play();  // restarts from the beginning
    // The two runs add up to 1.2 clip lengths. Without the restart the voice would have ended at
    // 1.0; with it the voice is only at 0.6.
    world.RunFor(length * 0.6f);
    EXPECT_TRUE(s->IsPlaying());
    // Play replaces the main voice instead of adding one; only PlayOneShot stacks voices.
    EXPECT_EQ(s->VoiceCount(), 1);
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
    auto* s = Source("Frying", "sounds/Frying.wav");
    s->loop = true;
    s->Play();
    world.RunFor(s->ClipLength() * 3.0f);
    EXPECT_TRUE(s->IsPlaying());
    // The position wraps within the clip; it does not grow to three lengths.
    EXPECT_LT(s->Position(), s->ClipLength());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndEndOneByOne) {
    auto* s = Source("Gain", "sounds/Gain.wav");
    const float length = s->ClipLength();
    s->PlayOneShot();
    world.RunFor(0.1f);
    s->PlayOneShot();
    EXPECT_EQ(s->VoiceCount(), 2);
    EXPECT_TRUE(s->IsPlaying());
    // The clock is now at length + 0.05 s. The first voice ended at length, and the second,
    // started at 0.1 s, ends at length + 0.1 s.
    world.RunFor(length - 0.05f);  // the first has ended, the second not
    EXPECT_EQ(s->VoiceCount(), 1);
    world.RunFor(0.2f);
    EXPECT_EQ(s->VoiceCount(), 0);
    EXPECT_FALSE(s->IsPlaying());

    // A one-shot plays on top of the main voice; Stop ends both.
    s->Play();
    s->PlayOneShot();
    s->PlayOneShot();
    // One main voice plus two one-shots.
    EXPECT_EQ(s->VoiceCount(), 3);
    s->Stop();
    EXPECT_EQ(s->VoiceCount(), 0);
}

TEST_F(AudioTest, PlayFromAPositionEndsSooner) {
    auto* s = Source("Success", "sounds/Success.wav");
    const float length = s->ClipLength();
    // Set before Play, the position becomes the starting point, which leaves 0.3 s to play; the
    // 0.4 s run below goes past that.
    s->SetPosition(length - 0.3f);
    s->Play();
    EXPECT_NEAR(s->Position(), length - 0.3f, 0.01f);
    world.RunFor(0.4f);
    EXPECT_FALSE(s->IsPlaying());
    // The position was used up: the next Play starts from the beginning.
    s->Play();
    // Had the old start position been kept, only 0.3 s would remain and the source would be quiet
    // by now.
    world.RunFor(0.4f);
    EXPECT_TRUE(s->IsPlaying());
    // A position past the end plays nothing.
    s->SetPosition(length + 1.0f);
    s->Play();
    // The voice from the previous Play was still running, so this also shows that it does not
    // survive.
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, AMissingFileIsOneLogLineAndNoSound) {
    // Must exist before the first Play, since the failure is logged then and not repeated.
    engine::LogCapture capture;
    auto* s = Source("Nope", "sounds/NoSuchSound.wav");
    s->Play();
    s->PlayOneShot();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->ClipLength(), 0.0f);
    // Three attempts to start and one length query still give a single line.
    EXPECT_EQ(capture.Count("AudioSource: "), 1);
    EXPECT_EQ(capture.Count("NoSuchSound.wav"), 1);

    // Paths out of the content folder are refused the same way.
    auto* bad = Source("Bad", "../../etc/passwd");
    bad->Play();
    EXPECT_FALSE(bad->IsPlaying());
    // The report is per source: this one gets its own line although another source has already
    // logged a failure.
    EXPECT_EQ(capture.Count("AudioSource: 'Bad'"), 1);
}

TEST_F(AudioTest, DeactivatingStopsAndAnInactiveSourceStaysQuiet) {
    auto* s = Source("Jump", "sounds/Jump.wav");
    // Looping rules out the end of the clip as the reason for the silence checked below.
    s->loop = true;
    s->Play();
    // Takes effect inside the call; no frame runs before the check.
    s->GetEntity()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    s->GetEntity()->SetActive(true);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, SceneDataSetsTheFieldsAndPlayOnStart) {
    // The two children spell the component type differently, with and without the "Audio." prefix,
    // and both must load. Only the first one asks for playOnStart.
    engine::Json scene = engine::Json::parse(R"({
        "name": "Sounds",
        "objects": [{"id": "m", "name": "AudioManager", "children": [
            {"id": "a", "name": "StoneMove", "components": [{"type": "Audio.AudioSource",
                "fields": {"clip": "sounds/StoneMove.wav", "volume": 0.5, "loop": true, "playOnStart": true}}]},
            {"id": "b", "name": "Ding", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/Ding.wav"}}]}
        ]}]
    })");
    ASSERT_TRUE(world.LoadSceneFromJson(scene, "Sounds"));
    // Start-up work happens in frames, so playOnStart shows only after the world has run.
    world.Run(2);
    auto* manager = world.Find("AudioManager");
    ASSERT_TRUE(manager);
    auto sources = manager->GetComponentsInChildren<AudioSource>();
    // Stops the test before the indexing below if a source is absent. The order of the result
    // follows the order of the children.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->Name(), "StoneMove");
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.5f);
    EXPECT_TRUE(sources[0]->IsPlaying());
    EXPECT_FALSE(sources[1]->IsPlaying());
    // Calls the method by its name in text and returns true when that worked.
    EXPECT_TRUE(engine::CallMethod(*sources[1], "Play"));
    EXPECT_TRUE(sources[1]->IsPlaying());
}

TEST_F(AudioTest, WithoutADeviceTheStateStillFollowsTheClock) {
    // From here voices end by the world's clock alone: the two runs below add up to length + 0.1
    // s, just past the end.
    AudioDevice::Get().UseSilentOutput();
    EXPECT_TRUE(AudioDevice::Get().IsSilent());
    auto* s = Source("Detector", "sounds/Detector.wav");
    const float length = s->ClipLength();
    EXPECT_GT(length, 0.3f);  // known from the file even without a device
    s->Play();
    s->PlayOneShot();
    EXPECT_EQ(s->VoiceCount(), 2);
    world.RunFor(length - 0.1f);
    EXPECT_TRUE(s->IsPlaying());
    world.RunFor(0.2f);
    EXPECT_FALSE(s->IsPlaying());
    // Leaves silent output and reopens the device, so that later tests don't inherit this mode.
    AudioDevice::Get().Shutdown();
    EXPECT_TRUE(AudioDevice::Get().Open());
}

TEST_F(AudioTest, TheGlobalVolumeComesFromTheSetting) {
    // The device may still be open from an earlier test. Closing it makes the Open below a fresh
    // one, which takes up the override.
    AudioDevice::Get().Shutdown();
    engine::Settings::Override("audioVolume", "0.25");
    ASSERT_TRUE(AudioDevice::Get().Open());
    EXPECT_FLOAT_EQ(AudioDevice::Get().MasterVolume(), 0.25f);
    AudioDevice::Get().SetMasterVolume(2.0f);
    // The master volume is clamped at 1, and a source's own volume below is clamped at 0.
    EXPECT_FLOAT_EQ(AudioDevice::Get().MasterVolume(), 1.0f);
    auto* s = Source("Buy", "sounds/Buy.wav");
    s->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(s->volume, 0.0f);
    // Keeps a device opened under this test's override from staying open for others.
    AudioDevice::Get().Shutdown();
}

}  // namespace
