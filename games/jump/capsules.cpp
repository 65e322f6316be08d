/*
 * Draws pets from capsule machines for coins and plays the reveal that follows. A press on a
 * machine's button runs the draw, which hands the pet and the machine's own panel to the single
 * reveal object, then settles record, backpack, coins and save at once, while the animation is
 * still to play. The reveal moves on by events: egg end shows the pet, a tap starts the close, and
 * a routine over several frames restores the mask and brings the machine's panel back. Machines
 * share one random source and the reveal singleton; each keeps its own record of pets drawn.
 */
#include "games/jump/capsules.h"

#include <algorithm>
#include <random>

#include "core/tools/number_type.h"
#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/slide/pet_fields.h"

namespace Jumps {

// ---- PetRandom -------------------------------------------------------------------

namespace {

// Seeded once, on first use, and shared by both default draws, so successive draws continue one
// sequence.
std::mt19937& Rng() {
    static std::mt19937 rng(std::random_device{}());
    return rng;
}

std::function<float()>& Value01Source() {
    static std::function<float()> source;
    return source;
}

std::function<int(int, int)>& RangeSource() {
    static std::function<int(int, int)> source;
    return source;
}

UI::IAppearance* AppearanceOf(const engine::Ref<engine::Entity>& e) {
    return UI::FindAppearance(e.Get());
}

// The slots on `e` and below, in hierarchy order, skipping switched-off objects
// and what is under them. Their own active flags count, not their parents':
// a machine's panel is usually hidden when the machine is created.
void CollectSlots(engine::Entity* e, std::vector<engine::Ref<JumpShopPetSlot>>& out) {
    // A switched-off root gives no slots at all. The order collected here is also the order in
    // which the roulette sums the chances.
    if (!e || !e->ActiveSelf()) return;
    for (JumpShopPetSlot* s : e->GetComponents<JumpShopPetSlot>()) out.emplace_back(s);
    for (std::size_t i = 0; i < e->ChildCount(); ++i) CollectSlots(e->Child(i), out);
}

}  // namespace

float PetRandom::Value01() {
    if (auto& s = Value01Source()) return std::clamp(s(), 0.0f, 1.0f);
    // Both ends included: 2^24 + 1 equally likely steps from 0 to 1.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    // A float holds every integer up to 2^24 exactly, so the division loses nothing. A roll of
    // exactly 1 is possible and hits no slot when the chances sum to 1.
    return static_cast<float>(d(Rng())) / static_cast<float>(1u << 24);
}

int PetRandom::Range(int lo, int hi) {
    // Also guards the lines below: with hi <= lo, both the clamp and the distribution would get an
    // upper bound under their lower one.
    if (hi <= lo) return lo;
    if (auto& s = RangeSource()) return std::clamp(s(lo, hi), lo, hi - 1);
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(Rng());
}

void PetRandom::SetValue01(std::function<float()> source) {
    Value01Source() = std::move(source);
}
void PetRandom::SetRange(std::function<int(int, int)> source) {
    RangeSource() = std::move(source);
}

// ---- JumpShopPetSlot -----------------------------------------------------------------

void JumpShopPetSlot::Refresh(int s) {
    // State and percentage are set even for a slot without a pet; its icon and name then stay as
    // authored.
    state = static_cast<Slides::ShopItemState>(s);
    if (auto* t = propbilityText.Get())
        t->SetText(Tools::NumberType::FormatFloat2(propbility * 100.0f) + "%");
    if (!petSO) return;
    if (s == 1) {
        if (auto* i = icon.Get()) i->SetSprite(petSO->blackMask);
        if (auto* t = nameText.Get()) t->SetText("???");
    } else if (s == 0) {
        if (auto* i = icon.Get()) i->SetSprite(petSO->icon);
        if (auto* t = nameText.Get()) t->SetText(petSO->itemName);
    }
}

// ---- JumpCapsuleToyPanel ------------------------------------------------------------------

void JumpCapsuleToyPanel::OnCreate() {
    slots.clear();
    CollectSlots(slotRoot.Get(), slots);
    unlockStates.index = index;
    Refresh();  // the authored record until a load replaces it
    appear.Reset(AppearanceOf(panel));
    if (panel.Get() && !appear.Get())
        engine::LogWarning("JumpCapsuleToyPanel: the panel '" + panel.Get()->Name() +
                           "' has no appearance; it will not leave during a reveal");
    if (auto* b = hatch.Get()) {
        engine::Ref<JumpCapsuleToyPanel> self(this);
        // The listener holds a Ref instead of a bare pointer, so a press does nothing once Get()
        // yields null.
        hatchListener_ = b->onClick.AddListener([self] {
            if (auto* p = self.Get()) p->Hatch_Save();  // virtual: a subclass's draw runs
        });
    }
}

void JumpCapsuleToyPanel::OnDestroy() {
    if (auto* b = hatch.Get(); b && hatchListener_) b->onClick.RemoveListener(hatchListener_);
    hatchListener_ = 0;
}

void JumpCapsuleToyPanel::Hatch_Save() {
    // The player's inventory lives in another part of the scene: when it isn't
    // wired, the scene's (only) inventory is taken.
    if (!inventory.Get())
        if (engine::World* w = GetWorld()) inventory.Reset(w->FindObjectOfType<Items::Inventory>());
    Items::Inventory* inv = inventory.Get();
    if (!inv || !coinData) {
        engine::LogWarning("JumpCapsuleToyPanel: no inventory or coin item, machine " +
                           std::to_string(index) + " can't draw");
        return;
    }
    // Only the balance is checked here. The price is taken after a pet is known, so a draw that
    // yields nothing costs nothing.
    if (inv->GetTotalQuantity(coinData->id) < price) {
        if (auto* t = textPrompt.Get()) t->Show("金币不足！", 2.0f);
        return;
    }
    engine::AssetRef<JumpPetSO> pet = DrawPet();
    if (!pet) return;

    if (JumpDisplayPet* display = JumpDisplayPet::Instance()) display->Show(pet, appear.Get(), true);
    // Must come before the Refresh and the save below, so that both see the new pet as drawn.
    AddInUnlocStates(pet->itemType);
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    // A duplicate is judged by the backpack, not by this machine's record: a pet already owned
    // from elsewhere is refunded even on its first draw here. With 100 coins, a price of 100 and a
    // sellingPrice of 30, the balance goes to 130, then to 30.
    if (backpack && backpack->ContainsPet(pet->itemType)) {
        StartRoutine(ShowTextPrompt(pet, 1.5f));
        if (pet->sellingPrice > 0) inv->AddItem(coinData->id, pet->sellingPrice);
    } else if (backpack) {
        backpack->AddPetToEquipped(pet->itemType);
    }
    inv->RemoveItem(coinData->id, price);
    Refresh();
    WriteSave();
}

// Each slot owns a stretch of the line from 0 as long as its chance. With chances 0.5 and 0.3, a
// roll of 0.6 passes the first sum (0.5) and falls under the second (0.8), so the second pet is
// drawn; 0.9 hits neither and returns null.
engine::AssetRef<JumpPetSO> JumpCapsuleToyPanel::PetForRoll(float r) const {
    float sum = 0.0f;
    for (const auto& ref : slots) {
        const JumpShopPetSlot* s = ref.Get();
        if (!s || !s->petSO || s->propbility <= 0.0f) continue;
        sum += s->propbility;
        // Strictly less, so a roll equal to a boundary belongs to the next slot: 0.5 above goes to
        // the second pet.
        if (r < sum) return s->petSO;
    }
    return nullptr;
}

engine::AssetRef<JumpPetSO> JumpCapsuleToyPanel::DrawPet() {
    if (auto pet = PetForRoll(PetRandom::Value01())) return pet;
    if (otherAwardPet.empty()) return nullptr;
    // Range excludes its upper end, so the index stays inside the pool; the empty pool has
    // returned above.
    return otherAwardPet[static_cast<std::size_t>(
        PetRandom::Range(0, static_cast<int>(otherAwardPet.size())))];
}

engine::AssetRef<JumpPetSO> JumpCapsuleToyPanel::DrawNotYetDrawn() const {
    const std::vector<JumpPetEnum>& drawn = unlockStates.unlockList;
    std::vector<engine::AssetRef<JumpPetSO>> open;
    for (const auto& ref : slots) {
        const JumpShopPetSlot* s = ref.Get();
        if (!s || !s->petSO) continue;
        if (std::find(drawn.begin(), drawn.end(), s->petSO->itemType) != drawn.end()) continue;
        open.push_back(s->petSO);
    }
    if (open.empty()) return nullptr;
    return open[static_cast<std::size_t>(PetRandom::Range(0, static_cast<int>(open.size())))];
}

void JumpCapsuleToyPanel::Refresh() {
    const std::vector<JumpPetEnum>& unlocked = unlockStates.unlockList;
    for (const auto& ref : slots) {
        JumpShopPetSlot* s = ref.Get();
        if (!s) continue;
        // A slot without a pet counts as not yet drawn.
        const bool drawn =
            s->petSO && std::find(unlocked.begin(), unlocked.end(), s->petSO->itemType) != unlocked.end();
        s->Refresh(drawn ? 0 : 1);
    }
}

void JumpCapsuleToyPanel::AddInUnlocStates(JumpPetEnum pet) {
    auto& list = unlockStates.unlockList;
    if (std::find(list.begin(), list.end(), pet) == list.end()) list.push_back(pet);
}

// The pet is taken by value so the routine keeps its own reference across the wait; a reference
// parameter could dangle by then.
engine::Routine JumpCapsuleToyPanel::ShowTextPrompt(engine::AssetRef<JumpPetSO> pet, float delay) {
    co_await engine::WaitSeconds(delay);
    if (!pet) co_return;
    if (auto* t = textPrompt.Get())
        t->Show("已拥有" + pet->itemName + "！重复宠物已转化为金币" +
                    Tools::NumberType::Format(pet->sellingPrice),
                3.5f);
}

void JumpCapsuleToyPanel::WriteSave() {
    WriteJumpSave("JumpCapsuleToyPanel");
}

// ---- JumpDisplayPet ---------------------------------------------------------------------------

void JumpDisplayPet::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate must not subscribe, or one tap would be handled by two reveal objects.
    if (IsDuplicate()) return;
    appear.Reset(AppearanceOf(panel));
    // Taken before any Show makes the mask transparent; its alpha is the target of the fade on
    // close.
    if (auto* m = panelMask.Get()) originMaskColor = m->color;
    if (onPanelClicked) onPanelClicked->Subscribe(this, &JumpDisplayPet::Close);
    if (auto* h = hatchAnime.Get()) h->onAnimeEnd.Add(this, &JumpDisplayPet::OnAnimeEndHandler);
}

void JumpDisplayPet::OnDestroy() {
    if (onPanelClicked) onPanelClicked->Unsubscribe(this, &JumpDisplayPet::Close);
    if (auto* h = hatchAnime.Get()) h->onAnimeEnd.Remove(this, &JumpDisplayPet::OnAnimeEndHandler);
}

void JumpDisplayPet::Show(engine::AssetRef<JumpPetSO> pet, UI::IAppearance* callerAppear, bool reopen) {
    if (!pet) return;
    // A reveal started while the last one is closing: that close must not end this one.
    if (maskRoutine_) StopRoutine(maskRoutine_);
    maskRoutine_ = {};
    isClosing = false;
    revealing_ = true;
    if (auto* m = panelMask.Get()) m->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    if (auto* i = petIcon.Get()) i->SetSprite(pet->icon);
    if (auto* t = petName.Get()) t->SetText(pet->itemName);
    panelAppear.Reset(callerAppear);
    if (callerAppear) callerAppear->Disappear();
    if (auto* h = hatchAnime.Get())
        h->Play();
    else
        OnAnimeEndHandler();  // no egg: the pet is shown at once
    // By default read only when a close ends, so setting it after the animation has started is
    // early enough.
    needOpenShopPanel = reopen;
}

void JumpDisplayPet::OnAnimeEndHandler() {
    if (auto* a = appear.Get())
        a->Appear();
    else if (auto* p = panel.Get())
        p->SetActive(true);
    if (auto* p = particle.Get()) p->GetEntity()->SetActive(true);
}

bool JumpDisplayPet::IsRevealing() const {
    return revealing_;
}

void JumpDisplayPet::Close(const engine::ui::PointerEventData&) {
    engine::Entity* p = panel.Get();
    // Taps count only while the reveal panel is on screen, and only the first one: a second would
    // restart the fade.
    if (!p || !p->ActiveInHierarchy() || isClosing) return;
    isClosing = true;
    const float appearDuration = appear.Get() ? appear.Get()->GetAppearDuration() : 0.0f;
    if (auto* a = appear.Get())
        a->Disappear();
    else
        p->SetActive(false);
    if (maskRoutine_) StopRoutine(maskRoutine_);
    // The mask runs 0.1 s longer than the panel's reported duration: 0.5 s gives 0.6 s, and a
    // panel without an appearance gives 0.1 s.
    maskRoutine_ = UI::StartKept(*this, RestoreMaskAlpha(appearDuration + 0.1f));
}

engine::Routine JumpDisplayPet::RestoreMaskAlpha(float delay) {
    const glm::vec4 start = panelMask.Get() ? panelMask.Get()->color : originMaskColor;
    const float target = originMaskColor.a;
    float elapsed = 0.0f;
    while (elapsed < delay) {
        elapsed += engine::Time().deltaTime;
        // Linear blend from the alpha at the start of the close: from 0 to a target of 0.8, half
        // the delay gives 0.4. Only alpha moves; the colour keeps its starting values.
        const float t = delay > 0.0f ? std::clamp(elapsed / delay, 0.0f, 1.0f) : 1.0f;
        if (auto* m = panelMask.Get())
            m->SetColor({start.r, start.g, start.b, start.a + (target - start.a) * t});
        co_await engine::NextFrame();
    }
    // Lands exactly on the target, also when a delay of zero or less skipped the loop.
    if (auto* m = panelMask.Get()) m->SetColor({start.r, start.g, start.b, target});
    maskRoutine_ = {};
    if (auto* ps = particle.Get()) ps->GetEntity()->SetActive(false);
    if (ReopensCaller()) {
        if (auto* a = panelAppear.Get()) a->Appear();
    } else {
        if (auto* a = panelAppear.Get()) a->Disappear();
        if (auto* m = panelMask.Get()) m->GetEntity()->SetActive(false);
    }
    FinishClose();
}

// An override of RestoreMaskAlpha has to end with this. Otherwise isClosing stays set and further
// taps are ignored until the next Show, and IsRevealing keeps returning true.
void JumpDisplayPet::FinishClose() {
    maskRoutine_ = {};
    isClosing = false;
    revealing_ = false;
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpShopPetSlot, "Jumps.JumpShopPetSlot") {
    // The field list comes from a helper of the slide game, so a change there also changes what is
    // registered here; the record, egg and reveal types below work the same way.
    Slides::ShopPetSlotFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpCapsuleToySL, "Jumps.JumpCapsuleToySL") {
    Slides::CapsuleRecordFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpCapsuleToyPanel, "Jumps.JumpCapsuleToyPanel") {
    using P = Jumps::JumpCapsuleToyPanel;
    // The shared machine fields come first, then the two this class adds. Hatch_Save is virtual,
    // so a call through the registered method also reaches a subclass's override.
    Slides::CapsulePanelFields(type.Base<engine::Component>())
        .Field("inventory", &P::inventory)
        .Field("coinData", &P::coinData)
        .Method("Hatch_Save", &P::Hatch_Save);
}

ENGINE_TYPE(Jumps::JumpHatchAnime, "Jumps.JumpHatchAnime") {
    Slides::HatchAnimeFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpDisplayPet, "Jumps.JumpDisplayPet") {
    Slides::PetRevealFields(type.Base<engine::Component>());
}
