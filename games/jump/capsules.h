#pragma once
// The Jump game's capsule machines and the hatching reveal.
//
// A machine (JumpCapsuleToyPanel) lists its pets as JumpShopPetSlots with their
// chances; a press on its hatch button pays `price` coins and draws one pet by
// roulette over the chances (falling back to otherAwardPet when the roll hits
// no slot). The shared reveal panel (JumpDisplayPet) plays the egg animation
// (JumpHatchAnime), then shows the pet; a tap closes it and brings the
// machine's panel back. A first draw joins the collection (equipped while there
// is room); a duplicate is paid back at its sellingPrice with a message.
// JumpCapsuleToySL saves which pets each machine has given.
//
// Base classes of the Run and Strength games: they override Hatch_Save and
// DrawPet (the hatch button calls the override) and RestoreMaskAlpha (Run).

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "games/jump/pets.h"
#include "games/slide/pet_egg.h"
#include "games/slide/pet_fields.h"
#include "games/slide/slide_types.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "ui/appear/appearance.h"
#include "ui/grid/refresh.h"
#include "ui/widgets/text_prompt.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Jumps {

// The random source of the draws and the egg animation. Value01() is uniform
// over [0, 1] (both ends included); Range(lo, hi) an integer from lo up to but
// excluding hi (lo when hi <= lo). Tests replace the source.
struct PetRandom {
    static float Value01();
    static int Range(int lo, int hi);
    // Replaces the source (an empty function restores the default one).
    static void SetValue01(std::function<float()> source);
    static void SetRange(std::function<int(int, int)> source);
};

// One pet entry of a machine's panel ("Jumps.JumpShopPetSlot").
class JumpShopPetSlot : public engine::Component, public UI::GridPanel1::IRefresh {
  public:
    engine::AssetRef<JumpPetSO> petSO;
    float propbility = 0.0f;                                      // chance as a fraction
    Slides::ShopItemState state = Slides::ShopItemState::Locked;  // as a number: 0 drawn here, 1 not yet
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> propbilityText;
    engine::Ref<engine::ui::Text> nameText;

    // 0: the pet's icon and name; 1: its silhouette and "???"; always the percentage.
    void Refresh(int state) override;
};

// The record type of the machines' save (JumpCapsuleToySL::UnlockStates).
using CapsuleUnlockStates = UnlockStates;

class JumpCapsuleToyPanel;

// Saves the machines' draw records in Data's capsuleToyUnlock (one record per
// machine of `capsules`, by its index); a machine without a saved record loads
// an empty one. The Jump game's saver and the other games' derive from it.
template <class Data>
class CapsuleRecordsOf : public engine::Component,
                         public LoadSaveSystem::ISaveable<Data>,
                         public LoadSaveSystem::ILoadable<Data> {
  public:
    using UnlockStates = CapsuleUnlockStates;

    std::vector<engine::Ref<JumpCapsuleToyPanel>> capsules;
    std::map<int, engine::Ref<JumpCapsuleToyPanel>> capsuleDic;  // filled at creation

    void OnCreate() override;
    Data Save(Data data) override;
    void Load(const Data& data) override;
};

// Saves the machines' records ("Jumps.JumpCapsuleToySL").
class JumpCapsuleToySL : public CapsuleRecordsOf<JumpSaveData> {};

// One machine's panel ("Jumps.JumpCapsuleToyPanel").
class JumpCapsuleToyPanel : public engine::Component {
  public:
    int index = 0;                                           // the machine's number: the key of its record
    engine::Ref<engine::Entity> slotRoot;                    // parent of the JumpShopPetSlots
    engine::Ref<engine::Entity> panel;                       // carries the panel's IAppearance
    UnlockStates unlockStates;                               // this machine's record
    engine::Ref<engine::ui::Button> hatch;                   // the draw button
    int price = 0;                                           // coins per draw
    std::vector<engine::AssetRef<JumpPetSO>> otherAwardPet;  // fallback pool
    engine::Ref<UI::JumpTextPrompt> textPrompt;
    engine::Ref<Items::Inventory> inventory;  // the scene's inventory is taken when not set
    engine::AssetRef<Items::ItemSO> coinData;
    std::vector<engine::Ref<JumpShopPetSlot>> slots;  // filled at creation
    engine::Ref<UI::IAppearance> appear;              // of `panel`, taken at creation

    void OnCreate() override;
    void OnDestroy() override;

    // One paid draw (the hatch button). Keep this component on an object that
    // stays active: the duplicate message waits 1.5 s on it while the panel is away.
    virtual void Hatch_Save();
    // The roulette: a pet, or nullptr when nothing can be drawn.
    virtual engine::AssetRef<JumpPetSO> DrawPet();

    // Shows every slot drawn (0) or not yet drawn (1) at this machine.
    void Refresh();
    void AddInUnlocStates(JumpPetEnum pet);

    // The slot pet the roll r hits (chances summed in slot order), or nullptr.
    engine::AssetRef<JumpPetSO> PetForRoll(float r) const;

  protected:
    // The draw of the other games' machines: a uniform pick among the slot pets
    // not yet drawn at this machine (a pet in two slots counts twice); nullptr
    // once every pet has been drawn.
    engine::AssetRef<JumpPetSO> DrawNotYetDrawn() const;
    // After `delay` game seconds: "已拥有<name>！重复宠物已转化为金币<refund>" for 3.5 s.
    engine::Routine ShowTextPrompt(engine::AssetRef<JumpPetSO> pet, float delay);
    // Writes the Jump save (logged on failure).
    void WriteSave();

  private:
    int hatchListener_ = 0;
};

// The egg animation of the reveal ("Jumps.JumpHatchAnime"): 3 to 5 pulses in
// random tints and angles, then onAnimeEnd.
class JumpHatchAnime : public Slides::PetEggAnime {
  protected:
    int RandomRange(int lo, int hi) const override { return PetRandom::Range(lo, hi); }
};

// The shared reveal panel ("Jumps.JumpDisplayPet"): JumpDisplayPet::Instance().
class JumpDisplayPet : public Slides::PetRevealParts<JumpDisplayPet, JumpHatchAnime> {
  public:
    void OnCreate() override;
    void OnDestroy() override;

    // Starts a reveal of the pet; the calling panel leaves and, with
    // needOpenShopPanel, comes back when the reveal is closed.
    void Show(engine::AssetRef<JumpPetSO> pet, UI::IAppearance* panelAppear, bool needOpenShopPanel);
    // The egg animation has ended: the reveal panel and its particle effect appear.
    void OnAnimeEndHandler();
    // True from Show until the end of the mask routine of the close.
    bool IsRevealing() const;

  protected:
    // Ends a reveal: the mask's alpha returns to its original over `delay`;
    // then the calling panel comes back when ReopensCaller(), else it leaves
    // with the mask.
    virtual engine::Routine RestoreMaskAlpha(float delay);
    // Read at the end of a close: by default needOpenShopPanel of the last Show.
    virtual bool ReopensCaller() const { return needOpenShopPanel; }
    // The last step of every RestoreMaskAlpha: the close is over (its routine
    // handle is cleared, and the reveal is no longer closing or showing).
    void FinishClose();

  private:
    void Close(const engine::ui::PointerEventData& e);
    engine::RoutineHandle maskRoutine_;
    bool revealing_ = false;
};

template <class Data>
void CapsuleRecordsOf<Data>::OnCreate() {
    capsuleDic.clear();
    for (const auto& r : capsules)
        if (auto* p = r.Get()) capsuleDic[p->index] = r;
}

template <class Data>
Data CapsuleRecordsOf<Data>::Save(Data data) {
    data.capsuleToyUnlock.clear();
    for (const auto& r : capsules) {
        const JumpCapsuleToyPanel* p = r.Get();
        if (!p) continue;
        UnlockStates record;
        record.index = p->index;
        record.unlockList = p->unlockStates.unlockList;
        data.capsuleToyUnlock.push_back(std::move(record));
    }
    return data;
}

template <class Data>
void CapsuleRecordsOf<Data>::Load(const Data& data) {
    for (const auto& r : capsules) {
        JumpCapsuleToyPanel* p = r.Get();
        if (!p) continue;
        auto it = std::find_if(data.capsuleToyUnlock.begin(), data.capsuleToyUnlock.end(),
                               [p](const UnlockStates& u) { return u.index == p->index; });
        p->unlockStates.unlockList =
            it != data.capsuleToyUnlock.end() ? it->unlockList : std::vector<JumpPetEnum>{};
        p->Refresh();
    }
}

}  // namespace Jumps
