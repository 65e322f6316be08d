/*
 * Puts goods into shelf slots and turns the outcome into events that drive the preview, the label,
 * the burst, the score pops and the pass panel. A shelf gathers its slots at creation and
 * registers with ContainerManager, which finds a shelf by category and passes goods on to its
 * first free slot. Goods enter by an animated path that also adds score, or by a fast path that
 * snaps them into place under a tag listeners use to stay quiet. On the aiming side, FindContainer
 * compares the camera target with the top goods of the hand and raises one of three events.
 * Listeners keep a Ref to their source so that OnDestroy can unsubscribe from the same object.
 */
#include "games/market/shelves.h"

#include <algorithm>

#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace Markets {

namespace {
// Cubic ease with zero slope at both ends: 0.25 gives 0.1875 - 0.03125 = 0.15625, and 0.5 gives
// 0.5. The clamp keeps a k beyond the range from overshooting the end points.
float Smooth(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    return 3.0f * k * k - 2.0f * k * k * k;
}
}  // namespace

// ---- ContainerSlot --------------------------------------------------------------------------

void ContainerSlot::AddMarketObj_NeedSave(MarketObj* g) {
    // A taken slot or null goods changes nothing, and the caller gets no sign of the refusal.
    if (!isEmpty || !g) return;
    // The slot counts as taken before the flight starts, so goods shelved while this one is still
    // moving go to the next slot.
    isEmpty = false;
    g->state = MarketObj::ObjectState::Placed;
    g->GetEntity()->SetParent(GetEntity(), true);
    g->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (MarketObjManager* m = MarketObjManager::Instance()) m->CollectForIndex_NeedSave(g);
    // Started after the reparenting because Move reads the local position as its start, which must
    // already be relative to this slot.
    move_ = StartRoutine(Move(g));
}

// Same bookkeeping as the animated version, but the goods land on the slot's origin at once and no
// routine runs. It leaves the state alone: MarketContainer::FastCollect has set Placed beforehand,
// and a new caller would have to do the same.
void ContainerSlot::FastAddMarketObj(MarketObj* g) {
    if (!isEmpty || !g) return;
    isEmpty = false;
    g->GetEntity()->SetParent(GetEntity(), true);
    g->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (MarketObjManager* m = MarketObjManager::Instance()) m->CollectForIndex_NeedSave(g);
    g->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

// True while the routine from AddMarketObj_NeedSave runs. A slot filled by FastAddMarketObj has no
// handle and so reports false.
bool ContainerSlot::IsMoving() const {
    engine::World* w = GetWorld();
    return move_ && w && w->Routines().IsRunning(move_);
}

// Flies the goods in two eased legs in slot space: from where they were to a point heightOffset
// above the slot, then down to its origin. The raw pointer is wrapped in a Ref because the goods
// may be destroyed between frames.
engine::Routine ContainerSlot::Move(MarketObj* raw) {
    engine::Ref<MarketObj> ref(raw);
    glm::vec3 start = raw->GetTransform().LocalPosition();
    glm::vec3 high(0.0f, heightOffset, 0.0f);
    // With duration 0.5 the legs take 0.25 and 0.5 seconds, 0.75 in all. The floor of 0.05 keeps
    // the first division away from zero; a duration of zero or less skips the second leg, since 0
    // < 0 is false.
    const float phases[2] = {std::max(duration * 0.5f, 0.05f), duration};
    const glm::vec3 from[2] = {start, high};
    const glm::vec3 to[2] = {high, glm::vec3(0.0f)};
    for (int p = 0; p < 2; ++p) {
        float elapsed = 0.0f;
        while (elapsed < phases[p]) {
            MarketObj* g = ref.Get();
            // Looked up again each frame; once the goods are gone the whole flight ends, not just
            // this leg.
            if (!g) co_return;
            g->GetTransform().SetLocalPosition(glm::mix(from[p], to[p], Smooth(elapsed / phases[p])));
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
        }
    }
    // The loop leaves as soon as elapsed reaches the leg's length, without drawing k = 1, so the
    // exact resting place is set here.
    if (MarketObj* g = ref.Get()) g->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

// ---- MarketContainer ------------------------------------------------------------------------

void MarketContainer::OnCreate() {
    // The list is rebuilt from the children, so slots assigned to the field earlier are dropped.
    // The order in which the children are returned becomes the filling order.
    containerSlots.clear();
    // Slots on objects active below the shelf (judged by their own flags: the
    // shelf may be created before its children are marked active).
    engine::Entity* self = GetEntity();
    for (ContainerSlot* s : self->GetComponentsInChildren<ContainerSlot>(true)) {
        bool active = true;
        // Walks from the slot up to, but not including, the shelf. A slot that is active itself
        // but sits under a switched-off row is therefore left out.
        for (engine::Entity* e = s->GetEntity(); e && e != self; e = e->Parent()) active = active && e->ActiveSelf();
        if (!active) continue;
        // The shelf's height replaces whatever the slot had of its own.
        s->heightOffset = slotHeightOffset;
        containerSlots.emplace_back(s);
    }
    // Comes last, so the manager receives a shelf whose slots are already known. Without a manager
    // at this moment the shelf is not registered here.
    if (ContainerManager* m = ContainerManager::Instance()) m->RigisterContainer(this);
}

// Returns a reference, so a shelf with no category needs a string that outlives the call; the
// static one serves all such shelves.
const std::string& MarketContainer::SubCategory() const {
    static const std::string empty;
    return itemCategory ? itemCategory->subCategory : empty;
}

// Full means that no living slot is empty, so a shelf without slots counts as full too.
bool MarketContainer::IsFull() const {
    ContainerSlot* s = nullptr;
    return !GetNextEmptySlot(s);
}

// Scans in list order and skips slots whose object is gone: with taken, destroyed, empty the third
// is returned. On failure the out parameter is set to null, so a caller's old pointer never
// survives.
bool MarketContainer::GetNextEmptySlot(ContainerSlot*& slot) const {
    for (auto& r : containerSlots)
        if (ContainerSlot* s = r.Get(); s && s->isEmpty) {
            slot = s;
            return true;
        }
    slot = nullptr;
    return false;
}

// On a shelf that is already full it returns before the event, so OnContainerFull is raised by the
// goods that take the last slot and not again by later attempts.
void MarketContainer::Collect_NeedSave(MarketObj* g) {
    ContainerSlot* slot = nullptr;
    if (!GetNextEmptySlot(slot)) return;
    slot->AddMarketObj_NeedSave(g);
    // Judged by the isEmpty flags, so listeners hear of the full shelf while the last goods are
    // still in flight.
    if (IsFull()) OnContainerFull(this, "");
}

void MarketContainer::FastCollect(MarketObj* g) {
    if (!g) return;
    // Set ahead of the slot search, because FastAddMarketObj does not touch the state.
    g->state = MarketObj::ObjectState::Placed;
    ContainerSlot* slot = nullptr;
    if (!GetNextEmptySlot(slot)) return;
    slot->FastAddMarketObj(g);
    // The tag lets ContainerManager and ContianerParticle ignore shelves that fill up this way: no
    // burst, no sound and no pass panel.
    if (IsFull()) OnContainerFull(this, GlobalString::FastCollect);
}

// ---- ContainerManager -----------------------------------------------------------------------

void ContainerManager::OnDestroy() {
    // Shelves may outlive the manager, so each one still alive drops its handler and cannot call
    // into a destroyed object.
    for (auto& [c, r] : containerDicts_)
        if (MarketContainer* m = r.Get()) m->OnContainerFull.Remove(this, &ContainerManager::CheckAllContainerFull);
}

// Compares asset pointers, not names, so two category assets with equal contents are different
// keys. The result is null for an unknown category and also when the registered shelf has been
// destroyed.
MarketContainer* ContainerManager::ByCategory(const ItemCategory* c) const {
    for (auto& [key, r] : containerDicts_)
        if (key == c) return r.Get();
    return nullptr;
}

MarketContainer* ContainerManager::BySubCategory(const std::string& subCategory) const {
    auto it = containerDictsBySubCategory_.find(subCategory);
    return it == containerDictsBySubCategory_.end() ? nullptr : it->second.Get();
}

// The first living shelf of a category wins, and a second one is ignored without being subscribed.
// The sub-category map works the other way: a later shelf of another category with the same
// sub-category takes over the entry.
void ContainerManager::RigisterContainer(MarketContainer* c) {
    if (!c || ByCategory(c->itemCategory.get())) return;
    containerDicts_.push_back({c->itemCategory.get(), c});
    containerDictsBySubCategory_[c->SubCategory()] = c;
    c->OnContainerFull.Add(this, &ContainerManager::CheckAllContainerFull);
}

void ContainerManager::UnRigisterContainer(MarketContainer* c) {
    if (!c) return;
    // Searched by shelf rather than by category, so a shelf that was refused as a duplicate is not
    // found here and the entries of the accepted one stay.
    auto it = std::find_if(containerDicts_.begin(), containerDicts_.end(),
                           [&](const auto& e) { return e.second.Get() == c; });
    if (it == containerDicts_.end()) return;
    containerDicts_.erase(it);
    containerDictsBySubCategory_.erase(c->SubCategory());
    c->OnContainerFull.Remove(this, &ContainerManager::CheckAllContainerFull);
}

// Entry point for goods placed in play. The shelf is chosen by the goods' own category and not by
// what the camera aims at; goods without a matching shelf earn nothing.
void ContainerManager::Collect_Save(MarketObj* g) {
    if (!g) return;
    MarketContainer* shelf = ByCategory(g->itemCategory.get());
    if (!shelf) return;
    shelf->Collect_NeedSave(g);
    // Runs after the shelf has raised its full event, so the pass panel is told before these
    // points are added. AddScoreSet::Added reacts to an amount of 3 only, so keep the two numbers
    // in step.
    if (ScoreSystem* s = ScoreSystem::Instance()) s->AddScore_Save(3);
}

void ContainerManager::FastCollect(MarketObj* g) {
    if (!g) return;
    if (MarketContainer* shelf = ByCategory(g->itemCategory.get())) shelf->FastCollect(g);
}

// Destroyed shelves are passed over and do not hold the result back; with no shelf registered at
// all the answer is true.
bool ContainerManager::IsAllContainerFull() const {
    for (auto& [c, r] : containerDicts_)
        if (MarketContainer* m = r.Get(); m && !m->IsFull()) return false;
    return true;
}

// Fast filling is skipped here, but its shelves still count later: if two of three shelves were
// filled at load, filling the third by hand finds all of them full and raises the event.
void ContainerManager::CheckAllContainerFull(MarketContainer*, const std::string& tag) {
    if (tag == GlobalString::FastCollect) return;
    if (IsAllContainerFull()) OnAllContainerFull();
}

// ---- FindContainer --------------------------------------------------------------------------

void FindContainer::OnCreate() {
    if (auto* s = CameraEvent::CameraEventSender::Instance()) s->RegisterListener(this);
}

// Puts listeners that have already subscribed into the no-shelf state before any target is
// reported.
void FindContainer::OnStart() { OnContainerNotFound(); }

void FindContainer::OnCameraTargetChanged(engine::Collider* target) { Judge(target); }

// Judges the current target again without a camera event, for when the hand has changed while the
// aim has not.
void FindContainer::Refresh() {
    auto* s = CameraEvent::CameraEventSender::Instance();
    Judge(s ? s->CurrentTarget() : nullptr);
}

// Raises exactly one event per call. Not found covers no target, a target without the Container
// tag, a tagged object with no shelf above it, and an empty hand.
void FindContainer::Judge(engine::Collider* target) {
    if (target && target->GetEntity()->CompareTag("Container")) {
        MarketContainer* shelf = target->GetEntity()->GetComponentInParent<MarketContainer>(true);
        HandSlot* hand = HandSlot::Instance();
        MarketObj* top = hand ? hand->Peek() : nullptr;
        if (shelf && top) {
            // Compares sub-categories, whereas ContainerManager::Collect_Save picks the shelf by
            // the category asset itself. A match here means the right kind of shelf, not
            // necessarily the one that will receive the goods.
            if (top->SubCategory() == shelf->SubCategory())
                OnContainerFound(shelf);
            else
                OnContainerMismatch(shelf);
            return;
        }
    }
    OnContainerNotFound();
}

// ---- ContainerObjPrompt ---------------------------------------------------------------------

void ContainerObjPrompt::OnCreate() {
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Add(this, &ContainerObjPrompt::Found);
        f->OnContainerMismatch.Add(this, &ContainerObjPrompt::Mismatch);
        f->OnContainerNotFound.Add(this, &ContainerObjPrompt::NotFound);
    }
    // Remembered so that OnDestroy unsubscribes from this same hand, without asking for the
    // instance again.
    hand_.Reset(HandSlot::Instance());
    if (HandSlot* h = hand_.Get()) {
        h->OnDiscard.Add(this, &ContainerObjPrompt::HandDiscard);
        h->OnPlace.Add(this, &ContainerObjPrompt::HandPlace);
    }
}

void ContainerObjPrompt::OnDestroy() {
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Remove(this, &ContainerObjPrompt::Found);
        f->OnContainerMismatch.Remove(this, &ContainerObjPrompt::Mismatch);
        f->OnContainerNotFound.Remove(this, &ContainerObjPrompt::NotFound);
    }
    if (HandSlot* h = hand_.Get()) {
        h->OnDiscard.Remove(this, &ContainerObjPrompt::HandDiscard);
        h->OnPlace.Remove(this, &ContainerObjPrompt::HandPlace);
    }
    // The preview hangs under a shelf slot and not under this object, so it would stay behind if
    // it were not removed here.
    CancelPrompt();
}

void ContainerObjPrompt::PromptWithMaterial(MarketContainer* shelf, const std::shared_ptr<engine::Material>& material) {
    // Removing the old preview first keeps at most one alive, and makes every early return below
    // end with no preview.
    CancelPrompt();
    ContainerSlot* slot = nullptr;
    if (!shelf || !shelf->GetNextEmptySlot(slot)) return;
    HandSlot* hand = hand_.Get();
    MarketObj* top = hand ? hand->Peek() : nullptr;
    if (!top || !material) return;
    MarketFactory* factory = MarketFactory::Instance();
    // The model comes from the factory by category; the goods in the hand are only looked at and
    // stay untouched.
    MarketObj* tmpl = factory ? factory->GetMarketObj(top->itemCategory.get()) : nullptr;
    if (!tmpl) return;
    engine::World* w = GetWorld();
    engine::Entity* copy = w->Instantiate(*tmpl->GetEntity(), nullptr);
    if (!copy) return;
    copy->SetName("Preview");
    // Kept inactive until colliders, state, place and materials are all set, then switched on as a
    // finished preview.
    copy->SetActive(false);
    // Off the aim ray and out of every rule: no collider, never Idle.
    for (engine::Collider* c : copy->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    if (MarketObj* m = copy->GetComponent<MarketObj>()) m->state = MarketObj::ObjectState::Placed;
    copy->SetParent(slot->GetEntity(), false);
    copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    for (engine::Renderer* r : copy->GetComponentsInChildren<engine::Renderer>(true)) {
        // Built per renderer from the prompt material and the renderer's current one, which must
        // be read before SetMaterial replaces it.
        auto made = PromptCopy(*material, r->material.get());
        createdMaterials_.push_back(made);
        r->SetMaterial(made);
    }
    copy->SetActive(true);
    promptObj_.Reset(copy);
}

// The pointer is fetched before the Ref is reset, as it is still needed for the removal. Calling
// this with no preview is harmless.
void ContainerObjPrompt::CancelPrompt() {
    engine::Entity* p = promptObj_.Get();
    createdMaterials_.clear();
    promptObj_.Reset();
    if (!p) return;
    // Switched off first, so it is out of sight whenever the actual removal takes place.
    p->SetActive(false);
    if (engine::World* w = GetWorld()) w->Destroy(p);
}

// The hand has a new top or none, while the camera may still rest on the same shelf, so the target
// has to be judged afresh.
void ContainerObjPrompt::HandDiscard(MarketObj*) {
    CancelPrompt();
    if (FindContainer* f = findContainer.Get()) f->Refresh();
}

void ContainerObjPrompt::HandPlace(MarketObj*) {
    CancelPrompt();
    // A routine is started only while this object is active; otherwise the preview just stays
    // cleared until the next event.
    if (GetEntity()->ActiveInHierarchy()) StartRoutine(FindeContainerCoroutine());
}

// Waits two frames so that the hand's top and the shelf's next free slot are read after the
// placing, not in the middle of its event. The Ref is checked after the wait because FindContainer
// may be gone by then.
engine::Routine ContainerObjPrompt::FindeContainerCoroutine() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (FindContainer* f = findContainer.Get()) f->Refresh();
}

// ---- ContianerParticle ----------------------------------------------------------------------

void ContianerParticle::OnCreate() {
    marketContainer_.Reset(GetEntity()->GetComponentInParent<MarketContainer>(true));
    if (MarketContainer* c = marketContainer_.Get()) c->OnContainerFull.Add(this, &ContianerParticle::Full);
}

void ContianerParticle::OnDestroy() {
    if (MarketContainer* c = marketContainer_.Get()) c->OnContainerFull.Remove(this, &ContianerParticle::Full);
}

namespace {
// Holds a Ref over the wait, so an effect that something else has already removed is left alone.
engine::Routine DestroyLater(engine::Entity* raw, float seconds) {
    engine::Ref<engine::Entity> e(raw);
    co_await engine::WaitSeconds(seconds);
    if (engine::Entity* x = e.Get())
        if (engine::World* w = x->GetWorld()) w->Destroy(x);
}
}  // namespace

void ContianerParticle::Full(MarketContainer* shelf, const std::string& tag) {
    // The empty check on the slots guards the back() below. Without a prefab the sound is left out
    // as well.
    if (tag == GlobalString::FastCollect || particlePrefab.Empty() || !shelf || shelf->containerSlots.empty()) return;
    ContainerSlot* last = shelf->containerSlots.back().Get();
    engine::World* w = GetWorld();
    engine::Entity* fx = w->Instantiate(particlePrefab, nullptr);
    if (fx) {
        // Placed at the last slot of the list, or at this object if that slot has been destroyed.
        fx->GetTransform().SetPosition(last ? last->GetTransform().Position() : GetTransform().Position());
        fx->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        float seconds = lifetime;
        for (engine::ParticleSystem* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            p->Play();
            // A particle born at the very end of the emission still needs its full life. With
            // lifetime 1.5, a system of 2 + 1 seconds raises the wait to 3, while one of 1 + 0.2
            // leaves it at 1.5.
            seconds = std::max(seconds, p->duration + p->startLifetime);
        }
        StartRoutine(DestroyLater(fx, seconds));
    }
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio("Buy");
}

// ---- ContainerText --------------------------------------------------------------------------

void ContainerText::InitUI() {
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Add(this, &ContainerText::Found);
        f->OnContainerMismatch.Add(this, &ContainerText::Mismatch);
        f->OnContainerNotFound.Add(this, &ContainerText::NotFound);
    }
}

void ContainerText::OnDestroy() {
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Remove(this, &ContainerText::Found);
        f->OnContainerMismatch.Remove(this, &ContainerText::Mismatch);
        f->OnContainerNotFound.Remove(this, &ContainerText::NotFound);
    }
}

// Text and sprite are separate and optional; either one may be missing without stopping the other
// from being coloured.
void ContainerText::Show(const std::string& t, const glm::vec4& c) {
    if (engine::ui::Text* x = text.Get()) {
        x->SetText(t);
        x->color = c;
        x->GetEntity()->SetActive(true);
    }
    if (engine::Renderer* r = spriteRenderer.Get()) r->GetMaterial()->color = c;
}

// Only the text is hidden. The sprite stays visible and goes back to a white tint.
void ContainerText::NotFound() {
    if (engine::ui::Text* x = text.Get()) x->GetEntity()->SetActive(false);
    if (engine::Renderer* r = spriteRenderer.Get()) r->GetMaterial()->color = glm::vec4(1.0f);
}

// ---- Score display --------------------------------------------------------------------------

void ScoreText::InitUI() {
    score_.Reset(ScoreSystem::Instance());
    if (ScoreSystem* s = score_.Get()) s->OnScoreChanged.Add(this, &ScoreText::Changed);
}

void ScoreText::OnDestroy() {
    if (ScoreSystem* s = score_.Get()) s->OnScoreChanged.Remove(this, &ScoreText::Changed);
}

// Appends the unit to the number, so a score of 12 reads 12分.
void ScoreText::Changed(int score) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::to_string(score) + "分");
}

void AddScoreUI::InitUI() {
    // A text assigned beforehand is kept; the one on this same object is only the fallback.
    if (!text) text.Reset(GetEntity()->GetComponent<engine::ui::Text>());
}

void AddScoreUI::Play() {
    engine::ui::Text* t = text.Get();
    if (!t) {
        engine::LogWarning("AddScoreUI: text is null");
        return;
    }
    // A pop in flight is not restarted; AddScoreSet relies on IsPlaying to pick another one.
    if (playing_) return;
    // Must come before the active check below: when the text sits on this very object, switching
    // it on here is what lets the routine start.
    t->GetEntity()->SetActive(true);
    auto* rt = t->GetEntity()->GetComponent<engine::ui::RectTransform>();
    if (rt) rt->anchoredPosition = glm::vec2(0.0f);
    t->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    t->color.a = 1.0f;
    // Float divides by moveDuration, so zero or less must not reach it. In that case, or while
    // inactive, the pop jumps to its end state, raised and transparent, and playing_ stays false.
    if (moveDuration <= 0.0f || !GetEntity()->ActiveInHierarchy()) {
        if (rt) rt->anchoredPosition = glm::vec2(0.0f, moveDistance);
        t->color.a = 0.0f;
        return;
    }
    playing_ = true;
    StartRoutine(Float(glm::vec2(0.0f)));
}

// Rises and fades in step: with distance 30 and duration 1, after 0.25 seconds the text is 7.5 up
// with alpha 0.75. If the text disappears on the way, the timing still runs out so that playing_
// is cleared.
engine::Routine AddScoreUI::Float(glm::vec2 start) {
    float elapsed = 0.0f;
    while (true) {
        float k = std::clamp(elapsed / moveDuration, 0.0f, 1.0f);
        if (engine::ui::Text* t = text.Get()) {
            if (auto* rt = t->GetEntity()->GetComponent<engine::ui::RectTransform>())
                rt->anchoredPosition = start + glm::vec2(0.0f, moveDistance * k);
            t->color.a = 1.0f - k;
        }
        // Tested after drawing, so the last frame shows exactly the full distance and alpha 0.
        if (k >= 1.0f) break;
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
    playing_ = false;
}

void AddScoreSet::InitUI() {
    addScoreUIs_.clear();
    for (AddScoreUI* p : GetEntity()->GetComponentsInChildren<AddScoreUI>(true)) addScoreUIs_.emplace_back(p);
    score_.Reset(ScoreSystem::Instance());
    if (ScoreSystem* s = score_.Get()) s->OnAddScore.Add(this, &AddScoreSet::Added);
}

void AddScoreSet::OnDestroy() {
    if (ScoreSystem* s = score_.Get()) s->OnAddScore.Remove(this, &AddScoreSet::Added);
}

void AddScoreSet::Added(int amount) {
    // Other amounts give neither sound nor pop.
    if (amount != 3) return;
    // Played before the search, so it is heard even when every pop is busy and none is shown.
    if (engine::AudioSource* a = audioSource.Get()) a->Play();
    for (auto& r : addScoreUIs_)
        if (AddScoreUI* p = r.Get(); p && !p->IsPlaying()) {
            p->Play();
            return;
        }
}

// ---- Pass panel -----------------------------------------------------------------------------

void MarketPassPanel::InitUI() {
    containers_.Reset(ContainerManager::Instance());
    if (ContainerManager* c = containers_.Get()) c->OnAllContainerFull.Add(this, &MarketPassPanel::AllFull);
}

void MarketPassPanel::OnDestroy() {
    if (ContainerManager* c = containers_.Get()) c->OnAllContainerFull.Remove(this, &MarketPassPanel::AllFull);
}

// Hands over its own object as the panel to open; the PanelAppear component may sit elsewhere.
void MarketPassPanel::AllFull() {
    if (Panels::PanelAppear* p = panelAppear.Get()) p->OpenPanel(GetEntity());
}

}  // namespace Markets

// Registered names are separate strings, so renaming a member in the class does not rename it
// here.
ENGINE_TYPE(Markets::ContainerSlot, "Markets.ContainerSlot") {
    using S = Markets::ContainerSlot;
    type.Base<engine::Component>()
        .Field("isEmpty", &S::isEmpty)
        .Field("heightOffset", &S::heightOffset)
        .Field("duration", &S::duration);
}

// containerSlots is registered, but OnCreate replaces its contents with the slots found below the
// shelf.
ENGINE_TYPE(Markets::MarketContainer, "Markets.MarketContainer") {
    using C = Markets::MarketContainer;
    type.Base<engine::Component>()
        .Field("itemCategory", &C::itemCategory)
        .Field("containerSlots", &C::containerSlots)
        .Field("slotHeightOffset", &C::slotHeightOffset)
        .Field("model", &C::model);
}

ENGINE_TYPE(Markets::ContainerManager, "Markets.ContainerManager") { type.Base<engine::Component>(); }

// Refresh is registered under its name as well, beside its direct use by ContainerObjPrompt.
ENGINE_TYPE(Markets::FindContainer, "Markets.FindContainer") {
    type.Base<engine::Component>().Method("Refresh", &Markets::FindContainer::Refresh);
}

ENGINE_TYPE(Markets::ContainerObjPrompt, "Markets.ContainerObjPrompt") {
    using P = Markets::ContainerObjPrompt;
    type.Base<engine::Component>()
        .Field("findContainer", &P::findContainer)
        .Field("correctMaterial", &P::correctMaterial)
        .Field("mismatchMaterial", &P::mismatchMaterial);
}

ENGINE_TYPE(Markets::ContianerParticle, "Markets.ContianerParticle") {
    using P = Markets::ContianerParticle;
    type.Base<engine::Component>().Field("particlePrefab", &P::particlePrefab).Field("lifetime", &P::lifetime);
}

ENGINE_TYPE(Markets::ContainerText, "Markets.ContainerText") {
    using T = Markets::ContainerText;
    type.Base<engine::Component>()
        .Field("findContainer", &T::findContainer)
        .Field("spriteRenderer", &T::spriteRenderer)
        .Field("text", &T::text)
        .Field("correctText", &T::correctText)
        .Field("correctColor", &T::correctColor)
        .Field("mismatchText", &T::mismatchText)
        .Field("mismatchColor", &T::mismatchColor);
}

ENGINE_TYPE(Markets::ScoreText, "Markets.ScoreText") {
    type.Base<engine::Component>().Field("text", &Markets::ScoreText::text);
}

ENGINE_TYPE(Markets::AddScoreUI, "Markets.AddScoreUI") {
    using A = Markets::AddScoreUI;
    type.Base<engine::Component>()
        .Field("text", &A::text)
        .Field("moveDistance", &A::moveDistance)
        .Field("moveDuration", &A::moveDuration);
}

ENGINE_TYPE(Markets::AddScoreSet, "Markets.AddScoreSet") {
    type.Base<engine::Component>().Field("audioSource", &Markets::AddScoreSet::audioSource);
}

// These members are not declared in MarketOnlineTime itself; they come from its
// Online::OnlineClock base.
ENGINE_TYPE(Markets::MarketOnlineTime, "Markets.MarketOnlineTime") {
    using T = Markets::MarketOnlineTime;
    type.Base<engine::Component>()
        .Field("onlineTime", &T::onlineTime)
        .Field("_accumulator", &T::_accumulator)
        .Field("_saveAccumulator", &T::_saveAccumulator)
        .Method("Spend1Minute", &T::Spend1Minute);
}

ENGINE_TYPE(Markets::MarketPassPanel, "Markets.MarketPassPanel") {
    type.Base<engine::Component>().Field("panelAppear", &Markets::MarketPassPanel::panelAppear);
}

ENGINE_TYPE(Markets::MarketPassTime, "Markets.MarketPassTime") {
    using T = Markets::MarketPassTime;
    type.Base<engine::Component>()
        .Field("onlineTimeManager", &T::onlineTimeManager)
        .Field("text", &T::text)
        .Field("passTime", &T::passTime);
}
