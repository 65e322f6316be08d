/*
 * Runs the gacha corner from pull to purchase. A pull marks the lever as working and raises
 * OnGacha, on which GachaPlace draws a kind from HFactory and GachaDisplay clears its window.
 * GachaAnime then flickers silhouettes and raises AnimationCompleted, upon which the display shows
 * the real model and frees the lever. Buying moves the kind into the player's hand before the
 * money goes. The parts talk through multicast events, so listeners are added at creation or in
 * InitUI and removed in OnDestroy, and state that listeners read has to be set before the event is
 * raised.
 */
#include "games/hamburger/gacha.h"

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/generals/floating_object.h"
#include "ui/binding/click.h"

namespace {

// Stays silent when no audio manager exists, so callers need no check of their own.
void PlaySound(const char* name) {
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(name);
}

// False for a collider without an entity; the trigger handlers rely on this when they go on to use
// other.GetEntity().
bool IsPlayer(engine::Collider& other) { return other.GetEntity() && other.GetEntity()->CompareTag("Player"); }

// Sets the flag and the weight of layer 1 together: 0.9 while carrying, 0 otherwise. A null
// animator is accepted, so callers can pass the result of Get() directly.
void SetCarryPose(engine::Animator* a, bool carrying) {
    if (!a) return;
    a->SetBool("TakeFood", carrying);
    a->SetLayerWeight(1, carrying ? 0.9f : 0.0f);
}

// Switches the whole entity that holds the component, not the component alone.
void SetShown(engine::Component* c, bool shown) {
    if (c && c->GetEntity()) c->GetEntity()->SetActive(shown);
}

// A button already set in the field wins. Otherwise the one on the component's own entity is
// looked up and stored in the field, so later calls find it there. Returns null when neither
// exists.
engine::ui::Button* OwnButton(engine::Component* c, engine::Ref<engine::ui::Button>& button) {
    if (!button.Get() && c->GetEntity()) button = engine::Ref<engine::ui::Button>(c->GetEntity()->GetComponent<engine::ui::Button>());
    return button.Get();
}

}  // namespace

// ---- HItemSlot ----------------------------------------------------------------------------------------

void HItemSlot::OnCreate() {
    // Emptied first, so a repeated call rebuilds the lists instead of appending to them.
    items.clear();
    itemDict.clear();
    if (!GetEntity()) return;
    for (Hamburgers::HamburgerItem* item : GetEntity()->GetComponentsInChildren<Hamburgers::HamburgerItem>(true)) {
        items.emplace_back(item);
        // A model without a definition stays in items but not in itemDict, so PickUpItem cannot
        // find it. With two models of one kind the later one replaces the earlier in the map.
        if (item->itemSO) itemDict[item->itemSO->itemType] = engine::Ref<Hamburgers::HamburgerItem>(item);
    }
}

// Looks up the hand's own model of the kind and shows it. When there is none, it returns false
// before anything has changed, which lets a purchase be refused without undoing a step.
bool HItemSlot::PickUpItem(Hamburgers::HamburgerItemType itemType) {
    auto it = itemDict.find(itemType);
    Hamburgers::HamburgerItem* model = it != itemDict.end() ? it->second.Get() : nullptr;
    if (!model) {
        engine::LogWarningF("HItemSlot: No HamburgerItem found for type {}", Hamburgers::ItemTypeName(itemType));
        return false;
    }
    currentItem = engine::Ref<Hamburgers::HamburgerItem>(model);
    if (model->GetEntity()) model->GetEntity()->SetActive(true);
    SetCarryPose(animator.Get(), true);
    // The hand's model is not the one in the display window, so it has to get the rarity change of
    // its kind itself. This happens before OnItemPickedUp, so listeners see the finished item.
    if (Hamburgers::HFactory* f = Hamburgers::HFactory::Instance()) model->rarityChange = f->GetRarityChange(itemType);
    OnItemPickedUp(itemType);
    PlaySound("OpenPanel");
    return true;
}

// Hides the held model and reports its kind. With an empty hand no event is raised.
void HItemSlot::DropItem() {
    if (Hamburgers::HamburgerItem* item = currentItem.Get()) {
        Hamburgers::HamburgerItemType kind = item->ItemType();
        if (item->GetEntity()) item->GetEntity()->SetActive(false);
        SetCarryPose(animator.Get(), false);
        // Cleared before the event, so a listener that asks CurrentItem() already finds the hand
        // empty.
        currentItem.Reset();
        OnItemDropped(kind);
    }
    // Also reached when Get() gave null, so the reference ends up empty either way.
    currentItem.Reset();
}

namespace Hamburgers {

// ---- GachaSwitch -----------------------------------------------------------------------------------------

void GachaSwitch::OnStart() {
    if (GetEntity()) animator = engine::Ref<engine::Animator>(GetEntity()->GetComponentInChildren<engine::Animator>(true));
    // Gives the carry pose a target before the player has first entered the trigger;
    // OnTriggerEnter later replaces it with the animator of whoever came in.
    if (engine::World* w = GetWorld())
        if (auto* cc = w->FindObjectOfType<engine::CharacterController>())
            playerAnimator = engine::Ref<engine::Animator>(cc->GetEntity()->GetComponentInChildren<engine::Animator>());
}

void GachaSwitch::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Recorded before the working check: a player who arrives during a draw gets no offer now, but
    // SetIsWorking(false) reads this flag and makes the offer when the draw ends.
    playerInRange = true;
    if (isWorking) return;
    OnPlayerEnter();
    if (auto* a = other.GetEntity()->GetComponentInChildren<engine::Animator>()) playerAnimator = engine::Ref<engine::Animator>(a);
}

void GachaSwitch::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    playerInRange = false;
    OnPlayerExit();
}

// Freeing the lever repeats OnPlayerEnter for a player who is still standing there, since no new
// trigger event would come to bring the button back. The listeners run before isWorking takes its
// new value.
void GachaSwitch::SetIsWorking(bool value) {
    if (!value && playerInRange) OnPlayerEnter();
    isWorking = value;
}

void GachaSwitch::Gacha() {
    // Must come before OnGacha: a draw that finds nothing calls SetIsWorking(false) within that
    // event, and setting the flag afterwards would leave the lever blocked.
    isWorking = true;
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Gacha");
    OnGacha();
    if (engine::Animator* p = playerAnimator.Get()) {
        SetCarryPose(p, true);
        // The routine is started only on an active entity; it ends the short pulling pose.
        if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(ResetCarryPose());
    }
    PlaySound("OpenPanel");
}

// Takes the pose back 0.3 seconds after the pull, from the animator that playerAnimator refers to
// by then.
engine::Routine GachaSwitch::ResetCarryPose() {
    co_await engine::WaitSeconds(0.3f);
    SetCarryPose(playerAnimator.Get(), false);
}

// ---- GachaAnime ---------------------------------------------------------------------------------------------

void GachaAnime::OnCreate() {
    // Builds one hidden silhouette for each model below this entity and maps both by kind:
    // blackDict serves the flicker, itemDict serves GachaDisplay::ShowItem.
    hamburgerItems.clear();
    blackList.clear();
    itemDict.clear();
    blackDict.clear();
    engine::World* w = GetWorld();
    if (!GetEntity() || !w) return;
    // The models are gathered in full before the first copy is made, because the copies go under
    // the same parents and must not be copied in turn. An item on this entity itself is left out.
    std::vector<HamburgerItem*> models;
    for (HamburgerItem* item : GetEntity()->GetComponentsInChildren<HamburgerItem>(true))
        if (item->GetEntity() != GetEntity()) models.push_back(item);
    for (HamburgerItem* model : models) {
        hamburgerItems.emplace_back(model);
        engine::Entity* source = model->GetEntity();
        engine::Entity* copy = w->Instantiate(*source, source->Parent());
        if (!copy) continue;
        // The local position, rotation and scale are copied one by one, so the silhouette stands
        // exactly where its model does under the shared parent.
        copy->GetTransform().SetLocalPosition(source->GetTransform().LocalPosition());
        copy->GetTransform().SetLocalRotation(source->GetTransform().LocalRotation());
        copy->GetTransform().SetLocalScale(source->GetTransform().LocalScale());
        copy->SetName(source->Name() + "_Black");
        for (engine::Renderer* r : copy->GetComponentsInChildren<engine::Renderer>(true))
            if (blackMaterial) r->SetMaterial(blackMaterial);
        copy->SetActive(false);
        HamburgerItem* black = copy->GetComponent<HamburgerItem>();
        // Added even when the copy has no HamburgerItem, as an empty reference; only blackDict
        // skips that case.
        blackList.emplace_back(black);
        HamburgerItemType kind = model->ItemType();
        if (black) blackDict[kind] = engine::Ref<HamburgerItem>(black);
        itemDict[kind] = engine::Ref<HamburgerItem>(model);
    }
}

// Plays the flicker for a kind that is already decided. On an inactive entity the flicker is
// skipped and completion is reported at once, so the listeners still receive the result.
void GachaAnime::StartAnimation(HamburgerItemType itemType) {
    if (!GetEntity() || !GetEntity()->ActiveInHierarchy()) {
        AnimationCompleted(itemType);
        return;
    }
    // Keeps a single flicker running: a newer call stops the earlier one, which then does not
    // report its kind.
    if (routine_) StopRoutine(routine_);
    routine_ = StartRoutine(PlayAnimationCoroutine(itemType));
}

// Shows silhouettes one after another, then reports itemType. The picks made here are for show and
// do not affect the result. With the default values, 8 silhouettes of 0.2 seconds each take about
// 1.6 seconds.
engine::Routine GachaAnime::PlayAnimationCoroutine(HamburgerItemType itemType) {
    int shown = 0;
    int empty = 0;
    HamburgerItemType prev = HamburgerItemType::None;
    bool first = true;
    while (shown < displayObjectTimes) {
        HFactory* f = HFactory::Instance();
        engine::AssetRef<HamburgerItemSO> pick;
        // The first pick may be any kind; later ones exclude the kind last shown, so the picture
        // visibly changes at each step. prev moves on only when a silhouette was really shown.
        if (f) pick = first ? f->GetRandomHamburgerItemUniform() : f->GetRandomHamburgerItemDifferentType(prev);
        first = false;
        HamburgerItem* black = nullptr;
        if (pick && pick->itemType != HamburgerItemType::None) {
            auto it = blackDict.find(pick->itemType);
            if (it != blackDict.end()) black = it->second.Get();
        }
        if (black && black->GetEntity()) {
            black->GetEntity()->SetActive(true);
            co_await engine::WaitSeconds(displayTime);
            if (black->GetEntity()) black->GetEntity()->SetActive(false);
            ++shown;
            prev = pick->itemType;
            continue;
        }
        // With fewer than two silhouettes no different kind can come: give up
        // after a bounded number of empty picks rather than pick forever.
        if (++empty >= kMaxEmptyPicks) break;
        // Waiting a frame after an empty pick keeps the loop from spinning within one frame. The
        // count runs over the whole flicker and is not reset by a successful pick.
        co_await engine::NextFrame();
    }
    // Cleared before the event, so IsPlaying() is already false for listeners, and one that starts
    // another animation does not stop the routine it is being called from.
    routine_ = {};
    AnimationCompleted(itemType);
    if (engine::ParticleSystem* p = endParticle.Get()) {
        p->Play();
        PlaySound("Gain");
    }
}

// ---- GachaPlace -----------------------------------------------------------------------------------------------

void GachaPlace::OnCreate() {
    if (GachaSwitch* s = gachaSwitch.Get()) s->OnGacha.Add(this, &GachaPlace::Draw);
}

void GachaPlace::OnDestroy() {
    if (GachaSwitch* s = gachaSwitch.Get()) s->OnGacha.Remove(this, &GachaPlace::Draw);
}

// Settles the result through the factory's weighted draw before any animation begins; the flicker
// only delays showing it.
void GachaPlace::Draw() {
    HFactory* f = HFactory::Instance();
    engine::AssetRef<HamburgerItemSO> so = f ? f->GetRandomHamburgerItem() : nullptr;
    if (!so) {
        engine::LogWarning("GachaPlace: No HamburgerItemSO returned from HFactory.");
        // The machine is ready for the next pull instead of staying blocked.
        if (GachaSwitch* s = gachaSwitch.Get()) s->SetIsWorking(false);
        return;
    }
    if (GachaAnime* a = gachaAnime.Get()) a->StartAnimation(so->itemType);
}

// ---- GachaDisplay ----------------------------------------------------------------------------------------------

void GachaDisplay::OnCreate() {
    // Two links: the end of the flicker fills the window, and each new pull empties it, so an
    // unbought item is gone once the lever is used again.
    if (GachaAnime* a = gachaAnime.Get()) a->AnimationCompleted.Add(this, &GachaDisplay::ShowItem);
    if (GachaSwitch* s = gachaSwitch.Get()) s->OnGacha.Add(this, &GachaDisplay::CloseItemDisplay);
}

void GachaDisplay::OnDestroy() {
    if (GachaAnime* a = gachaAnime.Get()) a->AnimationCompleted.Remove(this, &GachaDisplay::ShowItem);
    if (GachaSwitch* s = gachaSwitch.Get()) s->OnGacha.Remove(this, &GachaDisplay::CloseItemDisplay);
}

void GachaDisplay::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    isPlayerInRange = true;
    HItemSlot* hand = itemSlot.Get();
    // The offer needs both an item in the window and an empty hand. The range flag is kept
    // regardless, for ShowItem to use.
    if (currentItem.Get() && hand && !hand->CurrentItem()) OnPlayerEnter();
}

void GachaDisplay::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    isPlayerInRange = false;
    OnPlayerExit();
}

// Ends a draw: frees the lever, then puts the real model in the window.
void GachaDisplay::ShowItem(HamburgerItemType itemType) {
    HItemSlot* hand = itemSlot.Get();
    if (isPlayerInRange && hand && !hand->CurrentItem()) OnPlayerEnter();
    // Comes before the model lookup, so the lever is freed even when the kind has no model and the
    // method returns early.
    if (GachaSwitch* s = gachaSwitch.Get()) s->SetIsWorking(false);
    GachaAnime* anime = gachaAnime.Get();
    if (!anime) return;
    auto it = anime->itemDict.find(itemType);
    HamburgerItem* model = it != anime->itemDict.end() ? it->second.Get() : nullptr;
    if (!model || !model->GetEntity()) return;
    currentItem = engine::Ref<HamburgerItem>(model);
    // Set before OnItemDisplayed, because the label reads rarity and price from the model during
    // that event.
    if (HFactory* f = HFactory::Instance()) model->rarityChange = f->GetRarityChange(itemType);
    engine::Entity* e = model->GetEntity();
    // Added only if missing, so showing a model that already floats does not give it a second
    // FloatingObject.
    if (!e->GetComponent<Generals::FloatingObject>()) {
        auto* floating = e->AddComponent<Generals::FloatingObject>();
        floating->floatingInWorld = true;
        floating->frequency = 0.3f;
        floating->maxUp = 0.3f;
        floating->maxDown = 0.3f;
    }
    e->SetActive(true);
    OnItemDisplayed(model);
}

// Checks the money, asks the hand, and only then pays. With 470 in the wallet, a price of 500
// fails before the hand is asked, while a price of exactly 470 goes through.
bool GachaDisplay::PurchaseCurrentItem() {
    HamburgerItem* item = currentItem.Get();
    MoneyManager* money = MoneyManager::Instance();
    HItemSlot* hand = itemSlot.Get();
    if (!item || !money || !hand) return false;
    const std::int64_t price = item->Price();
    if (money->money < price) return false;
    if (!hand->PickUpItem(item->ItemType())) return false;
    money->RemoveMoney_Save(price);
    // Comes last, since it empties currentItem and tells the label to clear.
    CloseItemDisplay();
    return true;
}

// Runs after a purchase and on each pull. OnCloseItemDisplay is raised even when the window was
// already empty, so listeners must cope with repeated calls.
void GachaDisplay::CloseItemDisplay() {
    if (HamburgerItem* item = currentItem.Get()) {
        if (engine::Entity* e = item->GetEntity()) {
            e->SetActive(false);
            if (auto* floating = e->GetComponent<Generals::FloatingObject>())
                if (engine::World* w = GetWorld()) w->Destroy(static_cast<engine::Component*>(floating));
        }
    }
    currentItem.Reset();
    OnCloseItemDisplay();
}

// ---- GachaMessageText -----------------------------------------------------------------------------------------

void GachaMessageText::OnCreate() {
    // The rest place is taken once, before any item has moved the label; HideMessage returns to
    // it.
    originalPosition = GetTransform().Position();
    if (GachaDisplay* d = gachaDisplay.Get()) {
        d->OnItemDisplayed.Add(this, &GachaMessageText::ShowMessage);
        d->OnCloseItemDisplay.Add(this, &GachaMessageText::HideMessage);
    }
}

void GachaMessageText::OnDestroy() {
    if (GachaDisplay* d = gachaDisplay.Get()) {
        d->OnItemDisplayed.Remove(this, &GachaMessageText::ShowMessage);
        d->OnCloseItemDisplay.Remove(this, &GachaMessageText::HideMessage);
    }
}

glm::vec4 GachaMessageText::ColorOf(Rarity r) const {
    switch (r) {
        case Rarity::Common: return commonColor;
        case Rarity::Rare: return rareColor;
        case Rarity::Epic: return epicColor;
        case Rarity::Legendary: return legendaryColor;
        case Rarity::Mythic: return mythicColor;
    }
    // Reached only by a value outside the five rarities, which then gets the common color.
    return commonColor;
}

void GachaMessageText::ShowMessage(HamburgerItem* item) {
    ChangeText(item);
    ChangePosition(item);
}

void GachaMessageText::ChangeText(HamburgerItem* item) {
    // Without a definition the old texts stay, while ShowMessage still moves the label.
    if (!item || !item->itemSO) return;
    if (auto* t = itemNameText.Get()) t->SetText(item->itemSO->displayName);
    if (auto* t = priceText.Get()) t->SetText("$" + Tools::NumberType::FormatLong(item->Price()));
    if (auto* t = rarityText.Get()) {
        t->SetText(RarityText(item->rarity()));
        t->SetColor(ColorOf(item->rarity()));
    }
}

// Puts the label at whichever of the model's six end points is highest in the world, so it fits
// however the model is turned. The comparison is strict, so on a tie the earlier point wins:
// heights 1.0, 1.4, 1.4 give the second.
void GachaMessageText::ChangePosition(HamburgerItem* item) {
    if (!item) return;
    engine::Entity* best = nullptr;
    for (const engine::Ref<engine::Entity>* p : {&item->longPoint1, &item->longPoint2, &item->midPoint1,
                                                 &item->midPoint2, &item->shortPoint1, &item->shortPoint2}) {
        engine::Entity* e = p->Get();
        if (e && (!best || e->GetTransform().Position().y > best->GetTransform().Position().y)) best = e;
    }
    if (best) GetTransform().SetPosition(best->GetTransform().Position());
}

void GachaMessageText::HideMessage() {
    GetTransform().SetPosition(originalPosition);
    // World texts draw over the scene: an empty label shows nothing at its rest place.
    for (auto* ref : {&itemNameText, &rarityText, &priceText})
        if (auto* t = ref->Get()) t->SetText("");
}

// ---- buttons ------------------------------------------------------------------------------------------------------

template <class Source>
void PlayerNearButton<Source>::InitUI() {
    // Binds the click and subscribes once; a second call would otherwise add every handler twice.
    // The flag is set before Near() is asked, so the derived class's source field must be filled
    // before the first call.
    if (wired_) return;
    wired_ = true;
    if (auto* b = OwnButton(this, button)) {
        UI::BindClick(b, this, &PlayerNearButton::Clicked);
    }
    if (Source* s = Near()) {
        s->OnPlayerEnter.Add(this, &PlayerNearButton::ShowButton);
        s->OnPlayerExit.Add(this, &PlayerNearButton::HideButton);
    }
}

// Takes back the subscriptions from InitUI, so the source does not call a button that is gone.
template <class Source>
void PlayerNearButton<Source>::OnDestroy() {
    if (Source* s = Near()) {
        s->OnPlayerEnter.Remove(this, &PlayerNearButton::ShowButton);
        s->OnPlayerExit.Remove(this, &PlayerNearButton::HideButton);
    }
}

template <class Source>
void PlayerNearButton<Source>::ShowButton() {
    SetShown(this, true);
}
template <class Source>
void PlayerNearButton<Source>::HideButton() {
    SetShown(this, false);
}

// The template's bodies live in this source file and the header declares these two instances
// extern. A further Source type needs its own line in both places, or linking fails.
template class PlayerNearButton<GachaSwitch>;
template class PlayerNearButton<GachaDisplay>;

void GachaButton::OnClick() {
    // Hidden first: a draw that ends at once (nothing to draw) offers the lever again.
    HideButton();
    // Gacha() marks the lever as working, so walking up to it again does not bring the button back
    // until the draw ends.
    if (GachaSwitch* s = gachaSwitch.Get()) s->Gacha();
}

void PurchaseButton::OnClick() {
    GachaDisplay* d = gachaDisplay.Get();
    if (!d) return;
    HamburgerItem* item = d->currentItem.Get();
    if (!item) return;
    std::string name = item->itemSO ? item->itemSO->displayName : std::string();
    MoneyManager* money = MoneyManager::Instance();
    // Tells the two kinds of refusal apart after a failed purchase: too little money gets a
    // message, anything else stays silent. A missing wallet counts as too little money.
    const bool affordable = money && money->money >= item->Price();
    if (d->PurchaseCurrentItem()) {
        HideButton();
        if (auto* p = textPrompt.Get()) p->Show("已购买" + name, 2.0f);
    } else if (!affordable) {
        if (auto* p = textPrompt.Get()) p->Show("金钱不足，无法购买", 2.0f);
    }
    // A purchase the hand refused (logged by the hand) takes nothing and says nothing.
}

// Same one-time wiring as PlayerNearButton, but visibility follows the hand's events instead of a
// trigger zone.
void DropItemButton::InitUI() {
    if (wired_) return;
    wired_ = true;
    if (auto* b = OwnButton(this, button)) {
        UI::BindClick(b, this, &DropItemButton::OnClick);
    }
    if (HItemSlot* h = itemSlot.Get()) {
        h->OnItemPickedUp.Add(this, &DropItemButton::ShowButton);
        h->OnItemDropped.Add(this, &DropItemButton::HideButton);
    }
}

void DropItemButton::OnDestroy() {
    if (HItemSlot* h = itemSlot.Get()) {
        h->OnItemPickedUp.Remove(this, &DropItemButton::ShowButton);
        h->OnItemDropped.Remove(this, &DropItemButton::HideButton);
    }
}

// The kind is ignored; the parameter is there to match the signature of the hand's events.
void DropItemButton::ShowButton(HamburgerItemType) { SetShown(this, true); }
void DropItemButton::HideButton(HamburgerItemType) { SetShown(this, false); }

// Does not hide the button itself: DropItem raises OnItemDropped, and HideButton answers that.
void DropItemButton::OnClick() {
    if (HItemSlot* h = itemSlot.Get()) h->DropItem();
}

}  // namespace Hamburgers

// ---- registration ------------------------------------------------------------------------------------------------

ENGINE_TYPE(HItemSlot, "HItemSlot") {
    // Only the animator is registered; the model lists and the held item are filled at run time by
    // OnCreate and PickUpItem.
    type.Base<engine::Component>().Field("animator", &HItemSlot::animator);
}

// playerAnimator and the two state flags are left out, as OnStart and the trigger handlers set
// them during play.
ENGINE_TYPE(Hamburgers::GachaSwitch, "Hamburgers.GachaSwitch") {
    using G = Hamburgers::GachaSwitch;
    type.Base<engine::Component>().Field("animator", &G::animator).Method("Gacha", &G::Gacha);
}

// The model and silhouette collections are not registered, because OnCreate rebuilds them from the
// children.
ENGINE_TYPE(Hamburgers::GachaAnime, "Hamburgers.GachaAnime") {
    using G = Hamburgers::GachaAnime;
    type.Base<engine::Component>()
        .Field("blackMaterial", &G::blackMaterial)
        .Field("displayTime", &G::displayTime)
        .Field("displayObjectTimes", &G::displayObjectTimes)
        .Field("endParticle", &G::endParticle);
}

ENGINE_TYPE(Hamburgers::GachaPlace, "Hamburgers.GachaPlace") {
    using G = Hamburgers::GachaPlace;
    type.Base<engine::Component>()
        .Field("gachaSwitch", &G::gachaSwitch)
        .Field("itemSlot", &G::itemSlot)
        .Field("gachaAnime", &G::gachaAnime);
}

// currentItem and isPlayerInRange are play state and stay unregistered.
ENGINE_TYPE(Hamburgers::GachaDisplay, "Hamburgers.GachaDisplay") {
    using G = Hamburgers::GachaDisplay;
    type.Base<engine::Component>()
        .Field("gachaAnime", &G::gachaAnime)
        .Field("itemSlot", &G::itemSlot)
        .Field("gachaSwitch", &G::gachaSwitch);
}

ENGINE_TYPE(Hamburgers::GachaMessageText, "Hamburgers.GachaMessageText") {
    using G = Hamburgers::GachaMessageText;
    type.Base<engine::Component>()
        .Field("gachaDisplay", &G::gachaDisplay)
        .Field("itemNameText", &G::itemNameText)
        .Field("rarityText", &G::rarityText)
        .Field("priceText", &G::priceText)
        .Field("commonColor", &G::commonColor)
        .Field("rareColor", &G::rareColor)
        .Field("epicColor", &G::epicColor)
        .Field("legendaryColor", &G::legendaryColor)
        .Field("mythicColor", &G::mythicColor);
}

ENGINE_TYPE(Hamburgers::GachaButton, "Hamburgers.GachaButton") {
    using G = Hamburgers::GachaButton;
    type.Base<engine::Component>().Field("gachaSwitch", &G::gachaSwitch).Field("button", &G::button);
}

// The registered base is engine::Component, not the PlayerNearButton template, so the inherited
// button field has to be listed here as well.
ENGINE_TYPE(Hamburgers::PurchaseButton, "Hamburgers.PurchaseButton") {
    using P = Hamburgers::PurchaseButton;
    type.Base<engine::Component>()
        .Field("button", &P::button)
        .Field("gachaDisplay", &P::gachaDisplay)
        .Field("textPrompt", &P::textPrompt);
}

ENGINE_TYPE(Hamburgers::DropItemButton, "Hamburgers.DropItemButton") {
    using D = Hamburgers::DropItemButton;
    type.Base<engine::Component>().Field("button", &D::button).Field("itemSlot", &D::itemSlot);
}
