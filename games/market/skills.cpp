/*
 * Takes a market skill from the click on its button to the end of its cooldown, and keeps the
 * button widgets in step. UseSkill on a search skill reads the goods on top of the hand, starts
 * the cooldown and lights renderers through a MaterialSwap, which holds their former looks until a
 * timed routine gives them back. Skills report through multicast events, and each listener added
 * here is taken off again in its owner's OnDestroy. SkillManager gathers the skills below its
 * entity and moves their levels to and from the save data.
 */
#include "games/market/skills.h"

#include <algorithm>
#include <cmath>

#include "core/tools/enum_name.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/market/hand.h"
#include "games/market/shelves.h"

namespace Markets {

// ---- MarketSkillBase ------------------------------------------------------------------------

void MarketSkillBase::SetLevel(int value) {
    // Both events fire before level is written, so a listener that asks Level() still sees the old
    // value and must use the argument. Going 0 to 1 raises both events, 1 to 2 only
    // OnLevelChanged, and setting the present value again still raises OnLevelChanged.
    if (value > 0 && level == 0) OnSkillUnlocked();
    OnLevelChanged(value);
    level = value;
}

// A skill without a definition reports SearchSame, so a caller that needs the real type has to
// test marketSkillSO first, as SkillManager::OnCreate does.
MarketSkillType MarketSkillBase::SkillType() const {
    return marketSkillSO ? marketSkillSO->marketSkillType : MarketSkillType::SearchSame;
}

int MarketSkillBase::ColdTime() const {
    if (level <= 0 || !marketSkillSO) return 0;
    const auto& list = marketSkillSO->levelToColdTime;
    // A table shorter than the level means no cooldown: level 3 with two entries gives 0, and
    // ColdStart then does nothing.
    if (static_cast<int>(list.size()) < level) return 0;
    return list[level - 1];
}

bool MarketSkillBase::IsCanUpgrade() const {
    if (!marketSkillSO) return false;
    ScoreSystem* s = ScoreSystem::Instance();
    // A missing score system counts as a score of 0.
    int score = s ? s->score : 0;
    const auto& costs = marketSkillSO->levelToCost;
    // A locked skill is measured against unlockPrice, and an empty cost table rules it out
    // whatever the score.
    if (level <= 0) return !costs.empty() && score >= marketSkillSO->unlockPrice;
    // With three costs, level 3 still pays costs[2], while level 4 gives 3 >= 3 and has nothing
    // left to buy.
    if (level - 1 >= static_cast<int>(costs.size())) return false;
    return score >= costs[level - 1];
}

// A running cooldown is left alone, not restarted. On an inactive entity only coldRemaining_ is
// set: no routine starts and OnColdStart stays silent.
void MarketSkillBase::ColdStart() {
    if (ColdTime() <= 0 || isCooling_) return;
    coldRemaining_ = static_cast<float>(ColdTime());
    if (!GetEntity()->ActiveInHierarchy()) return;
    cold_ = StartRoutine(Cooling());
    OnColdStart();
}

MarketObj* MarketSkillBase::StartOnHandTop() {
    HandSlot* hand = HandSlot::Instance();
    MarketObj* top = hand ? hand->Peek() : nullptr;
    if (!top) {
        FaildToUseSkill(kEmptyHandText);
        return nullptr;
    }
    // The cooldown starts before the caller has looked for goods or a shelf, so a search that
    // finds nothing costs it too. During a cooldown this call changes nothing and the top is still
    // returned; SkillColdDisplay is what turns the button off meanwhile.
    ColdStart();
    return top;
}

// Counts down in steps of 0.3 s and reports the start value and each step. A cold time of 1 s
// reports 1, 0.7, 0.4, 0.1 and 0, which takes four waits, so about 1.2 s pass.
engine::Routine MarketSkillBase::Cooling() {
    isCooling_ = true;
    float remaining = coldRemaining_;
    OnColdTick(remaining);
    while (remaining > 0.0f) {
        co_await engine::WaitSeconds(0.3f);
        remaining = std::max(remaining - 0.3f, 0.0f);
        // Float steps of 0.3 leave a sliver above 0 after the last whole step.
        if (remaining < 1e-4f) remaining = 0.0f;
        coldRemaining_ = remaining;
        OnColdTick(remaining);
    }
    // All state is cleared before the event, so a listener that starts the skill again is not
    // refused by isCooling_, and the handle of the new routine is not wiped afterwards.
    cold_ = {};
    coldRemaining_ = 0.0f;
    isCooling_ = false;
    OnColdFinished();
}

// ---- MaterialSwap ---------------------------------------------------------------------------

bool MaterialSwap::Holds(const engine::Renderer* r) const {
    return std::any_of(original_.begin(), original_.end(), [&](const auto& e) { return e.first.Get() == r; });
}

void MaterialSwap::Highlight(engine::Entity* root, const engine::Material& prompt) {
    if (!root) return;
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) {
        // A renderer already held is wearing a prompt copy; taking it again would remember that
        // copy as its original look.
        if (Holds(r)) continue;
        original_.push_back({r, r->material});
        // Each renderer gets its own copy, made from the prompt and the material it wears now, so
        // this must come before SetMaterial.
        auto copy = PromptCopy(prompt, r->material.get());
        created_.push_back({r, copy});
        r->SetMaterial(copy);
    }
}

// Walks the list with the iterator that erase returns, since erasing from a vector invalidates the
// old one. Entries outside `root` stay held for a later call.
void MaterialSwap::Restore(engine::Entity* root) {
    for (auto it = original_.begin(); it != original_.end();) {
        engine::Renderer* r = it->first.Get();
        bool under = r && (!root || r->GetEntity() == root || r->GetEntity()->IsDescendantOf(root));
        // An entry whose renderer is gone is dropped whatever `root` is; there is nothing left to
        // give a look to.
        if (!r) {
            it = original_.erase(it);
            continue;
        }
        if (!under) {
            ++it;
            continue;
        }
        r->SetMaterial(it->second);
        // The copy's entry leaves together with the original's, and entries of vanished renderers
        // are swept out on the way.
        created_.erase(std::remove_if(created_.begin(), created_.end(),
                                      [&](const auto& c) { return c.first.Get() == r || !c.first.Get(); }),
                       created_.end());
        it = original_.erase(it);
    }
}

// ---- SearchSame -----------------------------------------------------------------------------

void SearchSame::UseSkill() {
    MarketObj* top = StartOnHandTop();
    if (!top) return;
    MarketObjManager* registry = MarketObjManager::Instance();
    std::vector<MarketObj*> same = registry ? registry->BySubCategory(top->SubCategory()) : std::vector<MarketObj*>{};
    if (same.empty()) return;
    PromptSameObjs(same);
    // A second use while goods are lit restarts the time. Highlight skips the renderers it already
    // holds, so they keep their first remembered look and simply stay lit longer.
    StopRoutine(end_);
    end_ = StartRoutine(EndLater());
}

void SearchSame::PromptSameObjs(const std::vector<MarketObj*>& goods) {
    if (!promptMaterial) {
        engine::LogError("SearchSame: promptMaterial is not assigned.");
        return;
    }
    // Only goods in the Idle state are lit; the others of the same kind in the list are passed
    // over.
    for (MarketObj* m : goods)
        if (m && m->state == MarketObj::ObjectState::Idle) swap_.Highlight(m->GetEntity(), *promptMaterial);
}

engine::Routine SearchSame::EndLater() {
    co_await engine::WaitSeconds(promptSeconds);
    // The handle is cleared first because this routine is about to end, so a later UseSkill has no
    // finished routine to stop.
    end_ = {};
    EndPrompt();
}

// Walks the remembered renderers and looks for the matching renderer in the template of the goods'
// category. If the goods, category, factory, template or path is missing, the remembered material
// is used instead.
void SearchSame::EndPrompt() {
    MarketFactory* factory = MarketFactory::Instance();
    for (auto& [ref, original] : swap_.Originals()) {
        engine::Renderer* r = ref.Get();
        if (!r) continue;
        MarketObj* goods = r->GetEntity()->GetComponentInParent<MarketObj>(true);
        engine::Renderer* source = nullptr;
        std::string path;
        if (goods && goods->itemCategory && factory)
            if (MarketObj* tmpl = factory->GetMarketObj(goods->itemCategory.get());
                tmpl && GetRelativePath(goods->GetEntity(), r->GetEntity(), path)) {
                // An empty path stands for the goods' own entity, so the template's own entity is
                // the match; otherwise the child is looked up by path.
                engine::Entity* e = path.empty() ? tmpl->GetEntity() : tmpl->GetEntity()->FindChild(path);
                if (e) source = e->GetComponent<engine::Renderer>();
            }
        // The template's material is cloned, so a later change to this renderer's material leaves
        // the shared one and its other users alone.
        if (source && source->SharedMaterial())
            r->SetMaterial(source->SharedMaterial()->Clone());
        else
            r->SetMaterial(original);
    }
    // The looks are already in place, so the lists are only emptied; Restore here would lay the
    // remembered materials over the template ones.
    swap_.Forget();
}

// The goods can outlive the skill, so the remembered looks go back at once, without the template
// lookup.
void SearchSame::OnDestroy() { swap_.Restore(nullptr); }

// ---- SearchContainer ------------------------------------------------------------------------

void SearchContainer::UseSkill() {
    MarketObj* top = StartOnHandTop();
    if (!top) return;
    ContainerManager* containers = ContainerManager::Instance();
    MarketContainer* shelf = containers ? containers->BySubCategory(top->SubCategory()) : nullptr;
    // Returns before the running prompt is touched, so a shelf lit by an earlier use stays lit for
    // its time.
    if (!shelf) return;
    // Stopping the routine skips the cleanup at its end, so that work is done here. Without it the
    // old shelf would stay lit and the hand listeners would be added a second time.
    if (prompt_) {
        StopRoutine(prompt_);
        EndPrompt(currentContainer_.Get());
        Unhook();
    }
    currentContainer_.Reset(shelf);
    if (GetEntity()->ActiveInHierarchy()) prompt_ = StartRoutine(PromptRoutine());
}

engine::Routine SearchContainer::PromptRoutine() {
    if (HandSlot* h = HandSlot::Instance()) {
        h->OnAdd.Add(this, &SearchContainer::HandChanged);
        h->OnPlace.Add(this, &SearchContainer::HandChanged);
        h->OnDiscard.Add(this, &SearchContainer::HandChanged);
        hooked_ = true;
    }
    PromptContainer(currentContainer_.Get());
    float elapsed = 0.0f;
    // The time runs from the use of the skill. HandChanged does not reset it, so with 5 s a shelf
    // that takes over after 4 s is lit for about 1 s.
    while (elapsed < promptSeconds) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
    // Reads currentContainer_ again, since HandChanged may have moved the highlight to another
    // shelf or cleared it during the wait.
    EndPrompt(currentContainer_.Get());
    currentContainer_.Reset();
    Unhook();
    prompt_ = {};
}

// Called from a renewed use, from the routine's end and from OnDestroy; the flag makes a second
// call do nothing.
void SearchContainer::Unhook() {
    if (!hooked_) return;
    if (HandSlot* h = HandSlot::Instance()) {
        h->OnAdd.Remove(this, &SearchContainer::HandChanged);
        h->OnPlace.Remove(this, &SearchContainer::HandChanged);
        h->OnDiscard.Remove(this, &SearchContainer::HandChanged);
    }
    hooked_ = false;
}

// The goods in the event may be the ones that just left, so the argument is ignored and the hand's
// present top is read.
void SearchContainer::HandChanged(MarketObj*) {
    HandSlot* hand = HandSlot::Instance();
    MarketObj* top = hand ? hand->Peek() : nullptr;
    ContainerManager* containers = ContainerManager::Instance();
    MarketContainer* shelf = top && containers ? containers->BySubCategory(top->SubCategory()) : nullptr;
    if (shelf) {
        // Same shelf as before: it keeps its highlight without being switched off and on.
        if (shelf == currentContainer_.Get()) return;
        EndPrompt(currentContainer_.Get());
        currentContainer_.Reset(shelf);
        PromptContainer(shelf);
        return;
    }
    // With an empty hand or no shelf for the kind the light goes out, but PromptRoutine keeps
    // running, so the next hand change within the time can light a shelf again.
    EndPrompt(currentContainer_.Get());
    currentContainer_.Reset();
}

void SearchContainer::PromptContainer(MarketContainer* shelf) {
    if (!shelf || !shelf->model.Get()) return;
    if (!promptMaterial) {
        engine::LogError("SearchContainer: promptMaterial is not assigned.");
        return;
    }
    swap_.Highlight(shelf->model.Get(), *promptMaterial);
}

void SearchContainer::EndPrompt(MarketContainer* shelf) {
    if (!shelf || !shelf->model.Get()) return;
    // Only the renderers below this shelf's model get their look back.
    swap_.Restore(shelf->model.Get());
}

void SearchContainer::OnDestroy() {
    Unhook();
    swap_.Restore(nullptr);
}

// ---- LargeCart ------------------------------------------------------------------------------

void LargeCart::OnCreate() { OnLevelChanged.Add(this, &LargeCart::LevelChanged); }

void LargeCart::OnDestroy() { OnLevelChanged.Remove(this, &LargeCart::LevelChanged); }

// Uses the argument because level still holds the old value here. Locked gives 6 places and level
// 3 gives 9. Load raises the event for level 0 as well, so the capacity is also set when a save is
// read.
void LargeCart::LevelChanged(int l) {
    if (HandSlot* h = HandSlot::Instance()) h->capacity = l + 6;
}

// ---- SkillManager ---------------------------------------------------------------------------

namespace {
// Whether `e` and its ancestors below `root` are all active themselves (the
// root's own switch and the ones above it do not count).
bool ActiveUpTo(engine::Entity* e, const engine::Entity* root) {
    // If `root` is not an ancestor of `e`, the walk goes on to the top of the hierarchy and every
    // ancestor counts.
    for (; e && e != root; e = e->Parent())
        if (!e->ActiveSelf()) return false;
    return true;
}
}  // namespace

void SkillManager::OnCreate() {
    // No singleton step: Instance() finds the scene's manager by its search.
    marketSkillList_.clear();
    marketSkillDict_.clear();
    engine::Entity* self = GetEntity();
    for (MarketSkillBase* s : self->GetComponentsInChildren<MarketSkillBase>(true)) {
        if (!ActiveUpTo(s->GetEntity(), self)) continue;
        marketSkillList_.emplace_back(s);
        // A skill without a definition stays in the list, so Load can reset it, but not in the
        // lookup, where it would pose as SearchSame.
        if (!s->marketSkillSO) {
            engine::LogWarningF("SkillManager: the skill on '{}' has no definition", s->GetEntity()->Name());
            continue;
        }
        // The first skill of a type wins. A second one is in the list only, so Save leaves it out
        // and Load puts it to level 0.
        if (!Get(s->SkillType())) marketSkillDict_.push_back({s->SkillType(), s});
    }
}

MarketSkillBase* SkillManager::Get(MarketSkillType type) const {
    for (auto& [t, r] : marketSkillDict_)
        if (t == type) return r.Get();
    return nullptr;
}

// Replaces just the skill list in the record it is handed; the other data passes through
// unchanged.
MarketSaveData SkillManager::Save(MarketSaveData data) {
    data.marketSkillSaveDataList.clear();
    for (auto& [t, r] : marketSkillDict_)
        if (MarketSkillBase* s = r.Get()) data.marketSkillSaveDataList.push_back({static_cast<int>(t), s->Level()});
    return data;
}

void SkillManager::Load(const MarketSaveData& data) {
    std::vector<MarketSkillBase*> loaded;
    int clamped = 0;
    for (const MarketSkillSaveData& rec : data.marketSkillSaveDataList) {
        MarketSkillBase* s = Get(static_cast<MarketSkillType>(rec.marketSkillType));
        if (!s) {
            engine::LogErrorF("Skill {} not found in local data.",
                              Tools::EnumName(static_cast<MarketSkillType>(rec.marketSkillType)));
            continue;
        }
        int top = s->marketSkillSO ? s->marketSkillSO->MaxLevel() : 0;
        // With three costs the highest level is 4, so a saved 9 becomes 4 and a saved -1 becomes
        // 0. Without a definition the result is 0.
        int level = std::clamp(rec.level, 0, top);
        if (level != rec.level) ++clamped;
        // Going through SetLevel raises OnSkillUnlocked for a skill that was at 0, which is how a
        // loaded level lifts the button's mask.
        s->SetLevel(level);
        loaded.push_back(s);
    }
    if (clamped > 0)
        engine::LogWarningF("SkillManager: {} saved skill level(s) lay outside their tables; clamped", clamped);
    for (auto& r : marketSkillList_) {
        MarketSkillBase* s = r.Get();
        if (!s || std::find(loaded.begin(), loaded.end(), s) != loaded.end()) continue;
        // Skills the save does not name are locked again. The event goes out all the same, so
        // listeners such as the cart's capacity follow.
        s->OnLevelChanged(0);
        s->level = 0;
    }
}

void SkillManager::RunAfterTwoFrames(std::function<void()> call) {
    // With the manager inactive the call is dropped, not kept for later.
    if (!GetEntity()->ActiveInHierarchy()) return;
    StartRoutine(TwoFrames(std::move(call)));
}

// The function is taken by value so that it lives in the coroutine's frame; a reference could
// dangle after the first wait.
engine::Routine SkillManager::TwoFrames(std::function<void()> call) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (call) call();
}

// ---- Widgets --------------------------------------------------------------------------------

void SkillButton::OnCreate() {
    if (!button) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    if (engine::ui::Button* b = button.Get())
        listener_ = b->onClick.AddListener([this] {
            if (MarketSkillBase* s = skill.Get()) s->UseSkill();
        });
}

void SkillButton::OnDestroy() {
    // listener_ stays -1 when no button was found, and then there is nothing to remove.
    if (auto* b = button.Get(); b && listener_ >= 0) b->onClick.RemoveListener(listener_);
}

// Locks the button and waits for the unlock event. The present level is not looked at, so this has
// to run before the levels are loaded or bought.
void SkillButtonMask::InitUI() {
    if (!button) button.Reset(GetEntity()->GetComponentInParent<engine::ui::Button>(true));
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
    if (!skillButton) skillButton.Reset(GetEntity()->GetComponentInParent<SkillButton>(true));
    if (SkillButton* sb = skillButton.Get(); sb && !skill_) {
        // Keeps the skill it subscribed to, so OnDestroy removes the listener from that one. A
        // filled skill_ also stops a second InitUI from subscribing again.
        skill_.Reset(sb->skill.Get());
        if (MarketSkillBase* s = skill_.Get()) s->OnSkillUnlocked.Add(this, &SkillButtonMask::Unlocked);
    }
}

void SkillButtonMask::OnDestroy() {
    if (MarketSkillBase* s = skill_.Get()) s->OnSkillUnlocked.Remove(this, &SkillButtonMask::Unlocked);
}

void SkillButtonMask::Unlocked() {
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(true);
    GetEntity()->SetActive(false);
}

void SkillColdDisplay::InitUI() {
    if (!skill)
        if (SkillButton* sb = GetEntity()->GetComponentInParent<SkillButton>(true)) skill.Reset(sb->skill.Get());
    if (MarketSkillBase* s = skill.Get()) {
        s->OnColdStart.Add(this, &SkillColdDisplay::ColdStarted);
        s->OnColdFinished.Add(this, &SkillColdDisplay::ColdFinished);
        s->OnColdTick.Add(this, &SkillColdDisplay::OnSkillColdTick);
    }
    if (!button) button.Reset(GetEntity()->GetComponentInParent<engine::ui::Button>(true));
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(true);
    // The display hides itself but stays subscribed; the events are direct calls, so ColdStarted
    // can switch it on again.
    GetEntity()->SetActive(false);
}

void SkillColdDisplay::OnDestroy() {
    if (MarketSkillBase* s = skill.Get()) {
        s->OnColdStart.Remove(this, &SkillColdDisplay::ColdStarted);
        s->OnColdFinished.Remove(this, &SkillColdDisplay::ColdFinished);
        s->OnColdTick.Remove(this, &SkillColdDisplay::OnSkillColdTick);
    }
}

void SkillColdDisplay::ColdStarted() {
    GetEntity()->SetActive(true);
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
}

void SkillColdDisplay::ColdFinished() {
    GetEntity()->SetActive(false);
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(true);
}

void SkillColdDisplay::OnSkillColdTick(float remaining) {
    MarketSkillBase* s = skill.Get();
    int cold = s ? s->ColdTime() : 0;
    // With 7 s left of 10 the fill is 0.7.
    if (engine::ui::Image* i = coldImage.Get()) i->SetFillAmount(cold > 0 ? remaining / cold : 0.0f);
    // Rounds up, so 9.7 shows 10 and 0 appears only at the end. The small offset keeps float noise
    // from adding a second: 3.00001 shows 3, not 4.
    if (engine::ui::Text* t = coldText.Get())
        t->SetText(std::to_string(static_cast<int>(std::ceil(remaining - 1e-4f))));
}

void SkillFaildMessageController::OnCreate() {
    engine::Entity* self = GetEntity();
    for (SkillButton* b : self->GetComponentsInChildren<SkillButton>(true)) {
        if (!ActiveUpTo(b->GetEntity(), self)) continue;
        skillButtons_.emplace_back(b);
        if (MarketSkillBase* s = b->skill.Get()) {
            s->OnFaildToUseSkill.Add(this, &SkillFaildMessageController::ShowFaildMessage);
            // Remembers the skills subscribed to, so OnDestroy does not depend on what the buttons
            // point to by then.
            skills_.emplace_back(s);
        }
    }
}

void SkillFaildMessageController::OnDestroy() {
    for (auto& r : skills_)
        if (MarketSkillBase* s = r.Get()) s->OnFaildToUseSkill.Remove(this, &SkillFaildMessageController::ShowFaildMessage);
}

void SkillFaildMessageController::ShowFaildMessage(const std::string& message) {
    if (UI::TextPrompt* p = textPrompt.Get()) p->Show(message, 2.0f);
}

}  // namespace Markets

ENGINE_TYPE(Markets::MarketSkillSO, "Markets.MarketSkillSO") {
    using S = Markets::MarketSkillSO;
    // The names are plain strings, so renaming a member does not rename its field.
    type.Base<engine::Asset>()
        .Field("marketSkillType", &S::marketSkillType)
        .Field("icon", &S::icon)
        .Field("skillName", &S::skillName)
        .Field("skillDescription", &S::skillDescription)
        .Field("levelToColdTime", &S::levelToColdTime)
        .Field("levelToCost", &S::levelToCost)
        .Field("unlockPrice", &S::unlockPrice);
}

namespace {
// The two search skills: the skill's definition and level, then the highlight.
template <class S>
void SearchSkillFields(engine::TypeBuilder<S>& type) {
    // `template` is needed because the builder's type depends on S. The base is Component, so the
    // fields inherited from MarketSkillBase have to be listed here.
    type.template Base<engine::Component>()
        .Field("marketSkillSO", &S::marketSkillSO)
        .Field("level", &S::level)
        .Field("promptMaterial", &S::promptMaterial)
        .Field("promptSeconds", &S::promptSeconds)
        .Method("UseSkill", &S::UseSkill);
}
}  // namespace

ENGINE_TYPE(Markets::SearchSame, "Markets.SearchSame") { SearchSkillFields(type); }

ENGINE_TYPE(Markets::SearchContainer, "Markets.SearchContainer") { SearchSkillFields(type); }

ENGINE_TYPE(Markets::LargeCart, "Markets.LargeCart") {
    using S = Markets::LargeCart;
    // UseSkill is not registered, as the cart's version is empty and its effect comes from the
    // level.
    type.Base<engine::Component>().Field("marketSkillSO", &S::marketSkillSO).Field("level", &S::level);
}

// No fields: OnCreate rebuilds both lists from the hierarchy.
ENGINE_TYPE(Markets::SkillManager, "Markets.SkillManager") { type.Base<engine::Component>(); }

ENGINE_TYPE(Markets::SkillButton, "Markets.SkillButton") {
    using B = Markets::SkillButton;
    type.Base<engine::Component>().Field("skill", &B::skill).Field("button", &B::button);
}

ENGINE_TYPE(Markets::SkillButtonMask, "Markets.SkillButtonMask") {
    using M = Markets::SkillButtonMask;
    type.Base<engine::Component>().Field("button", &M::button).Field("skillButton", &M::skillButton);
}

ENGINE_TYPE(Markets::SkillColdDisplay, "Markets.SkillColdDisplay") {
    using D = Markets::SkillColdDisplay;
    type.Base<engine::Component>()
        .Field("skill", &D::skill)
        .Field("coldImage", &D::coldImage)
        .Field("coldText", &D::coldText)
        .Field("button", &D::button);
}

ENGINE_TYPE(Markets::SkillFaildMessageController, "Markets.SkillFaildMessageController") {
    type.Base<engine::Component>().Field("textPrompt", &Markets::SkillFaildMessageController::textPrompt);
}
