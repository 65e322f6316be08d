/*
 * Checks two ways of starting sounds, by object name through a scene-wide manager and by turns
 * through a group, against live sources in an engine world. The first fixture turns JSON objects
 * into a scene, so the manager meets its sources as it would in loaded content; the second wires a
 * group by hand. Tests then call the manager or group and read the play state from the sources
 * themselves. The world owns the entities and components, so the pointers the tests hold are good
 * only while it keeps them.
 */
#include "core/tools/audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/types.h"
#include "engine/world.h"

// Runs on the content folder's sound files; the tests' environment selects
// SDL's dummy audio driver. Play state follows the clock, and no frame runs
// here, so a started sound stays playing until it is stopped.

namespace {

using engine::AudioSource;
using engine::Json;
using Tools::AudioGroup;
using Tools::AudioManager;

// With active false the object is inactive from creation, which is how a source is kept out of the
// manager's reach.
Json Sound(const std::string& name, const std::string& clip, bool active = true) {
    return Json{
        {"name", name},
        {"active", active},
        {"components", Json::array({Json{{"type", "Audio.AudioSource"}, {"fields", {{"clip", clip}}}}})}};
}

class AudioManagerTest : public ::testing::Test {
  protected:
    // The manager goes in after the given components, so a source passed in ownComponents already
    // precedes it on the same object.
    AudioManager* LoadManager(Json children, Json ownComponents = Json::array()) {
        ownComponents.push_back(Json{{"type", "Tools.AudioManager"}});
        Json scene{{"objects",
                    Json::array({Json{
                        {"name", "AudioManager"}, {"components", ownComponents}, {"children", children}}})}};
        world.LoadSceneFromJson(scene, "Sounds");
        return world.FindObjectOfType<AudioManager>();
    }
    // Needs a loaded scene. The path starts below the manager and uses slashes, as in
    // "Group/Gain"; a missing child or a child without a source gives null.
    AudioSource* SourceAt(const std::string& path) {
        engine::Entity* e = world.Find("AudioManager", true)->FindChild(path);
        return e ? e->GetComponent<AudioSource>() : nullptr;
    }

    engine::World world;
};

TEST_F(AudioManagerTest, SoundsAreFoundByTheirObjectNameAndTheFirstOfEqualNamesWins) {
    AudioManager* m = LoadManager(Json::array(
        {Sound("Gain", "sounds/Gain.wav"), Sound("Buy", "sounds/Buy.wav"),
         Json{{"name", "Group"}, {"children", Json::array({Sound("Gain", "sounds/Ding.wav")})}}}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AudioManager::Instance(), m);
    // Three sources but two names: the nested Gain adds no entry of its own.
    EXPECT_EQ(m->audioSources.size(), 2u);

    AudioSource* first = world.Find("AudioManager")->Child(0)->GetComponent<AudioSource>();
    AudioSource* second = SourceAt("Group/Gain");
    m->PlayAudio("Gain");
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(m->IsPlaying("Gain"));
    EXPECT_FALSE(m->IsPlaying("Buy"));

    m->StopAudio("Gain");
    EXPECT_FALSE(m->IsPlaying("Gain"));

    // Unknown names are ignored by every operation.
    m->PlayAudio("Nope");
    m->PlayAudio("Nope", 0.5f);
    m->StopAudio("Nope");
    EXPECT_FALSE(m->IsPlaying("Nope"));
}

TEST_F(AudioManagerTest, ASourceOnTheManagerItselfAndADelayedStart) {
    AudioManager* m = LoadManager(
        Json::array({Sound("Ding", "sounds/Ding.wav")}),
        Json::array({Json{{"type", "Audio.AudioSource"}, {"fields", {{"clip", "sounds/Buy.wav"}}}}}));
    ASSERT_NE(m, nullptr);
    // A source on the manager's own object is filed under that object's name.
    EXPECT_EQ(m->audioSources.count("AudioManager"), 1u);

    AudioSource* ding = SourceAt("Ding");
    // The clip has to outlast the 0.2 used below, or that position would lie past its end.
    ASSERT_GT(ding->ClipLength(), 0.2f);
    // The number is a place in the clip, not a wait: the sound plays at once, from 0.2 seconds in.
    m->PlayAudio("Ding", 0.2f);
    EXPECT_TRUE(m->IsPlaying("Ding"));
    EXPECT_NEAR(ding->Position(), 0.2f, 1e-3f);
}

TEST_F(AudioManagerTest, SourcesOnObjectsInactiveAtCreationAreNeverReached) {
    AudioManager* m = LoadManager(Json::array({Sound("Jump", "sounds/Jump.wav", false)}));
    ASSERT_NE(m, nullptr);
    engine::Entity* jump = world.Find("AudioManager")->FindChild("Jump");
    // Activating the object later does not make its source known to the manager, so the name stays
    // unknown.
    jump->SetActive(true);
    m->PlayAudio("Jump");
    EXPECT_FALSE(m->IsPlaying("Jump"));
    EXPECT_FALSE(jump->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(AudioManagerTest, ADestroyedSourceIsPassedOver) {
    AudioManager* m = LoadManager(Json::array({Sound("Buy", "sounds/Buy.wav")}));
    ASSERT_NE(m, nullptr);
    world.Destroy(world.Find("AudioManager")->FindChild("Buy"));
    m->PlayAudio("Buy");
    m->StopAudio("Buy");
    EXPECT_FALSE(m->IsPlaying("Buy"));
}

TEST_F(AudioManagerTest, PlayersAudioPlaysThroughTheSharedManager) {
    AudioManager* m = LoadManager(Json::array({Sound("Success", "sounds/Success.wav")}));
    ASSERT_NE(m, nullptr);
    // The player sits on a separate object and is given no manager; it has to find the shared one.
    auto* player = world.CreateEntity("Player")->AddComponent<Tools::PlayersAudio>();
    // Bound by method name, as animation events and scene controls call it.
    EXPECT_TRUE(engine::CallMethod(*player, "PlayAudio", {Json("Success")}));
    EXPECT_TRUE(m->IsPlaying("Success"));
}

class AudioGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.CreateEmptyScene("Group");
        group = world.CreateEntity("Group")->AddComponent<AudioGroup>();
        // Both lists are filled in the same order, so an index from Sounding() is also an index
        // into the group.
        for (const char* clip : {"sounds/Buy.wav", "sounds/Gain.wav", "sounds/Ding.wav"}) {
            auto* s = world.CreateEntity(clip)->AddComponent<AudioSource>();
            s->clip = clip;
            sources.push_back(s);
            group->audioSources.emplace_back(s);
        }
    }
    // The index of each source that sounds now (one-shots count), then silence again.
    std::vector<int> Sounding() {
        std::vector<int> out;
        for (int i = 0; i < int(sources.size()); ++i)
            if (sources[i]->IsPlaying()) out.push_back(i);
        // Started sounds do not end by themselves here, so stopping them makes the next call
        // report new ones only.
        for (auto* s : sources) s->Stop();
        return out;
    }

    engine::World world;
    AudioGroup* group = nullptr;
    std::vector<AudioSource*> sources;
};

TEST_F(AudioGroupTest, PlayAndOneShotsKeepTheirOwnTurns) {
    std::vector<std::vector<int>> played;
    for (int i = 0; i < 5; ++i) {
        group->Play();
        played.push_back(Sounding());
    }
    EXPECT_EQ(played, (std::vector<std::vector<int>>{{0}, {1}, {2}, {0}, {1}}));
    // The index names the next source to play: after turns 0, 1, 2, 0, 1 it is 2.
    EXPECT_EQ(group->currentIndex, 2);

    // One-shots count from their own 0 although Play stands at 2, and Play then continues at 2
    // undisturbed.
    group->PlayOnShot();
    EXPECT_EQ(Sounding(), std::vector<int>{0});
    group->PlayOnShot();
    EXPECT_EQ(Sounding(), std::vector<int>{1});
    group->Play();
    EXPECT_EQ(Sounding(), std::vector<int>{2});

    // One-shots overlap on one source.
    group->oneShotIndex = 0;
    // Resetting the index before each call sends both one-shots to source 0, where the second must
    // not cut off the first.
    group->PlayOnShot();
    group->oneShotIndex = 0;
    group->PlayOnShot();
    EXPECT_EQ(sources[0]->VoiceCount(), 2);
}

TEST_F(AudioGroupTest, ShrunkListsRestartAndEmptyEntriesOnlyTakeTheirTurn) {
    // Index 2 is past the end of a two-entry list, so play restarts at 0 and leaves 1 as the next
    // turn.
    group->currentIndex = 2;
    group->audioSources.resize(2);
    group->Play();
    EXPECT_EQ(Sounding(), std::vector<int>{0});
    EXPECT_EQ(group->currentIndex, 1);

    // The null entry at 1 is silent but still uses its turn, and the index wraps to 0.
    group->audioSources[1] = nullptr;
    group->Play();
    EXPECT_TRUE(Sounding().empty());
    EXPECT_EQ(group->currentIndex, 0);

    group->currentIndex = -3;  // bad scene data starts over too
    group->Play();
    EXPECT_EQ(Sounding(), std::vector<int>{0});

    group->audioSources.clear();
    group->Play();
    group->PlayOnShot();
    EXPECT_TRUE(Sounding().empty());
}

}  // namespace
