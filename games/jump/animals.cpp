/*
 * Lets the player evolve through a list of animals by paying coins. AnimalFactory holds the
 * assets, and the order of its list is the order of evolution. AnimalEvolution::SetAnimalStage is
 * the single place where the animal changes: it updates the animator, has PlayerModle swap the
 * visible model, and then raises onAnimalEvoluted. EvolutionPanel listens to that event to refresh
 * its icons, numbers and price, and its button calls back into SetAnimalStage after payment. A
 * load takes the same path, so the panel follows it too once InitUI has subscribed.
 */
#include "games/jump/animals.h"

#include <fmt/format.h>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "games/jump/jump_value.h"
#include "ui/binding/click.h"

namespace Jumps {

// ---- AnimalFactory -----------------------------------------------------------------

void AnimalFactory::OnCreate() {
    SingletonMono<AnimalFactory>::OnCreate();
    // A duplicate stops here and leaves its dictionary unfilled.
    if (IsDuplicate()) return;
    animalDict.clear();
    for (const auto& a : animalList) {
        if (!a) {
            engine::LogWarning("AnimalFactory: an empty entry in animalList is skipped");
            continue;
        }
        animalDict.emplace(a->animalType, a);  // the first asset of a type wins
    }
}

// Gives null for a type that has no asset, so callers must check.
AnimalSO* AnimalFactory::GetAnimal(AnimalType type) const {
    auto it = animalDict.find(type);
    return it == animalDict.end() ? nullptr : it->second.get();
}

// Follows the list order, not the enum values: in a list of A, B, C, the next of B is C. Null
// means the last entry, an unknown type or an empty entry right after the match, and the panel
// treats each of these as the end. Only the first entry of a type is considered.
AnimalSO* AnimalFactory::GetNextAnimalType(AnimalType type) const {
    for (std::size_t i = 0; i < animalList.size(); ++i) {
        if (!animalList[i] || animalList[i]->animalType != type) continue;
        return i + 1 < animalList.size() ? animalList[i + 1].get() : nullptr;
    }
    return nullptr;
}

// ---- PlayerModle -------------------------------------------------------------------

void PlayerModle::OnStart() {
    // A stage set before this start step (a load) keeps its model.
    if (!currentModel) currentModel = defaultModel;
}

// Uses the first stage with this type. If its model is missing, or no stage matches, the current
// model stays and onModelChanged is not raised.
void PlayerModle::UpdateModel(AnimalType type) {
    for (const PlayerStage& stage : playerStages) {
        if (stage.animalType != type) continue;
        engine::Entity* model = stage.model.Get();
        if (!model) {
            engine::LogWarning(fmt::format("PlayerModle: the model of animal {} is missing", static_cast<int>(type)));
            return;
        }
        // A call can come before OnStart, through a load; without this the default model would not
        // be known as the old one and would stay visible beside the new one.
        if (!currentModel) currentModel = defaultModel;
        // The comparison keeps a model that is already current from being switched off and on
        // again.
        if (engine::Entity* old = currentModel.Get(); old && old != model) old->SetActive(false);
        model->SetActive(true);
        currentModel = model;
        onModelChanged.Invoke(type);
        return;
    }
}

// ---- AnimalEvolution ---------------------------------------------------------------

void AnimalEvolution::OnCreate() {
    // An animator set in the scene data is kept; otherwise the entity itself is searched before
    // its children.
    if (!animator) {
        if (engine::Entity* e = GetEntity()) {
            engine::Animator* a = e->GetComponent<engine::Animator>();
            if (!a) a = e->GetComponentInChildren<engine::Animator>(true);
            animator = a;
        }
    }
}

void AnimalEvolution::OnStart() {
    // A second try, in case the animator was not there yet at creation.
    if (!animator) OnCreate();
    // A stage already set, for example by a load, is not overwritten with the first animal.
    if (!currentAnimal) SetAnimalStage(firstAnimalType);
}

// With no factory, or a type it does not know, this returns before touching anything: the current
// animal stays and no event is raised.
void AnimalEvolution::SetAnimalStage(AnimalType type) {
    AnimalFactory* factory = AnimalFactory::Instance();
    if (!factory) return;
    auto it = factory->animalDict.find(type);
    if (it == factory->animalDict.end() || !it->second) return;
    currentAnimal = it->second;
    if (engine::Animator* a = animator.Get()) {
        // An animal without its own controller or avatar keeps the current ones.
        if (currentAnimal->animatorController) a->SetController(currentAnimal->animatorController);
        if (currentAnimal->avatar) a->SetAvatar(currentAnimal->avatar);
    }
    if (PlayerModle* m = playerModle.Get()) m->UpdateModel(type);
    // Raised last, so listeners find the animal, animator and model already changed.
    onAnimalEvoluted.Invoke(type);
}

JumpSaveData AnimalEvolution::Save(JumpSaveData data) {
    // Without a current animal the stored value is left as it came in.
    if (currentAnimal) data.currentAnimal = static_cast<int>(currentAnimal->animalType);
    return data;
}

void AnimalEvolution::Load(const JumpSaveData& data) {
    // The number is cast without a range check; SetAnimalStage ignores one that matches no asset.
    SetAnimalStage(static_cast<AnimalType>(data.currentAnimal));
}

// ---- EvolutionPanel ----------------------------------------------------------------

void EvolutionPanel::InitUI() {
    if (AnimalEvolution* old = subscribed_.Get()) old->onAnimalEvoluted.Remove(this, &EvolutionPanel::UpdatePanel);
    subscribed_ = animalEvolution;
    if (AnimalEvolution* e = animalEvolution.Get()) e->onAnimalEvoluted.Add(this, &EvolutionPanel::UpdatePanel);
    if (engine::ui::Button* b = evolutionButton.Get()) {
        b->onClick.RemoveListener(clickId_);
        clickId_ = UI::BindClick(b, this, &EvolutionPanel::Evolotion);
    }
}

void EvolutionPanel::OnDestroy() {
    // Uses subscribed_ rather than animalEvolution, which may have been changed since InitUI.
    if (AnimalEvolution* e = subscribed_.Get()) e->onAnimalEvoluted.Remove(this, &EvolutionPanel::UpdatePanel);
}

namespace {
void SetText(const engine::Ref<engine::ui::Text>& t, std::string s) {
    if (engine::ui::Text* text = t.Get()) text->SetText(std::move(s));
}
void ShowImage(const engine::Ref<engine::ui::Image>& i, const engine::AssetRef<engine::ui::Sprite>& sprite) {
    engine::ui::Image* image = i.Get();
    if (!image) return;
    image->SetSprite(sprite);
    // Needed because MaxEvolutionReached switches the next icon's entity off; setting the sprite
    // alone would leave it hidden.
    if (engine::Entity* e = image->GetEntity()) e->SetActive(true);
}
}  // namespace

// Runs on every onAnimalEvoluted event and rebuilds the panel from the two neighbouring assets in
// the list.
void EvolutionPanel::UpdatePanel(AnimalType type) {
    // Stored before anything else, because MaxEvolutionReached and Evolotion both look the animal
    // up by this field.
    currentAnimalType = type;
    AnimalFactory* factory = AnimalFactory::Instance();
    AnimalSO* current = factory ? factory->GetAnimal(type) : nullptr;
    if (!current) return;
    // The factory needs no new check: a current animal can only have come from it.
    AnimalSO* next = factory->GetNextAnimalType(type);
    if (!next) {
        MaxEvolutionReached();
        return;
    }
    ShowImage(currentIcon, current->icon);
    ShowImage(nextIcon, next->icon);
    SetText(currentJumpCountText, fmt::format("{}", current->jumpCount));
    SetText(nextJumpCountText, fmt::format("{}", next->jumpCount));
    SetText(currentJumpValueText, fmt::format("x{}", current->addValue));
    SetText(nextJumpValueText, fmt::format("x{}", next->addValue));
    // The price belongs to the animal being left, not to the one being bought.
    currentCost = current->evolutionCost;
    SetText(buttonMoneyText, fmt::format("{}", currentCost));
}

// Puts the panel in its final state: no next icon, MAX in place of the next numbers, no price and
// a disabled button. Evolotion also calls it when a click finds no next animal.
void EvolutionPanel::MaxEvolutionReached() {
    if (engine::ui::Image* i = nextIcon.Get())
        if (engine::Entity* e = i->GetEntity()) e->SetActive(false);
    SetText(nextJumpCountText, "MAX");
    SetText(nextJumpValueText, "MAX");
    if (engine::ui::Button* b = evolutionButton.Get()) b->SetInteractable(false);
    SetText(buttonMoneyText, "");
    AnimalFactory* factory = AnimalFactory::Instance();
    if (AnimalSO* a = factory ? factory->GetAnimal(currentAnimalType) : nullptr)
        if (engine::ui::Image* i = currentIcon.Get()) i->SetSprite(a->icon);
}

// Prompt and sound are each optional; a missing one is skipped.
void EvolutionPanel::Refuse(const char* message) {
    if (UI::JumpTextPrompt* p = jumpTextPrompt.Get()) p->Show(message, 2.0f);
    if (engine::AudioSource* s = evoluteFailed.Get()) s->Play();
}

// Checks jump value, coins and next animal in that order, and changes nothing until all three have
// passed. Without a jumpValue reference the first check is skipped.
void EvolutionPanel::Evolotion() {
    if (::JumpValue* v = jumpValue.Get(); v && !v->IsMaxValue()) {
        Refuse("跳跃力不足");
        return;
    }
    Items::Inventory* inv = inventory.Get();
    // A missing inventory or coin asset counts as 0 coins, so any price above 0 is refused. With a
    // price of 100, 80 coins are refused and 100 are accepted.
    std::int64_t coins = inv && coinSO ? inv->GetTotalQuantity(coinSO->id) : 0;
    if (coins < currentCost) {
        Refuse("金币不足");
        return;
    }
    AnimalFactory* factory = AnimalFactory::Instance();
    AnimalSO* next = factory ? factory->GetNextAnimalType(currentAnimalType) : nullptr;
    // At the last animal there is nothing to buy: paying would only reset the value.
    if (!next) {
        MaxEvolutionReached();
        return;
    }
    // Must come before SetAnimalStage: its event reaches UpdatePanel, which overwrites
    // currentCost. With prices of 100 now and 300 for the following step, paying afterwards would
    // take 300.
    if (inv && coinSO && currentCost > 0) inv->RemoveItem(coinSO->id, currentCost);
    if (AnimalEvolution* e = animalEvolution.Get()) e->SetAnimalStage(next->animalType);
    // Written after the stage change, because AnimalEvolution::Save stores the animal that is
    // current at that moment.
    WriteJumpSave("EvolutionPanel");
    if (engine::AudioSource* s = evoluteSuccess.Get()) s->Play();
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::AnimalSO, "Jumps.AnimalSO") {
    using A = Jumps::AnimalSO;
    type.Base<engine::Asset>()
        .Field("animalType", &A::animalType)
        .Field("displayName", &A::displayName)
        .Field("animatorController", &A::animatorController)
        .Field("avatar", &A::avatar)
        .Field("icon", &A::icon)
        .Field("addValue", &A::addValue)
        .Field("maxJumpValue", &A::maxJumpValue)
        .Field("jumpCount", &A::jumpCount)
        .Field("evolutionCost", &A::evolutionCost);
}

ENGINE_TYPE(Jumps::AnimalFactory, "Jumps.AnimalFactory") {
    // Only the list is registered; the dictionary is built from it in OnCreate.
    type.Base<engine::Component>().Field("animalList", &Jumps::AnimalFactory::animalList);
}

// A plain value type without a base, used for the entries of playerStages.
ENGINE_TYPE(Jumps::PlayerModle::PlayerStage, "Jumps.PlayerModle.PlayerStage") {
    type.Field("animalType", &Jumps::PlayerModle::PlayerStage::animalType)
        .Field("model", &Jumps::PlayerModle::PlayerStage::model);
}

ENGINE_TYPE(Jumps::PlayerModle, "Jumps.PlayerModle") {
    using P = Jumps::PlayerModle;
    type.Base<engine::Component>()
        .Field("defaultModel", &P::defaultModel)
        .Field("currentModel", &P::currentModel)
        .Field("playerStages", &P::playerStages)
        .Method("UpdateModel", &P::UpdateModel);
}

ENGINE_TYPE(Jumps::AnimalEvolution, "Jumps.AnimalEvolution") {
    using E = Jumps::AnimalEvolution;
    type.Base<engine::Component>()
        .Field("currentAnimal", &E::currentAnimal)
        .Field("firstAnimalType", &E::firstAnimalType)
        .Field("playerModle", &E::playerModle)
        .Field("animator", &E::animator)
        .Method("SetAnimalStage", &E::SetAnimalStage);
}

ENGINE_TYPE(Jumps::EvolutionPanel, "Jumps.EvolutionPanel") {
    using P = Jumps::EvolutionPanel;
    // The remembered subscription and click id are left out, since InitUI sets them at run time.
    type.Base<engine::Component>()
        .Field("animalEvolution", &P::animalEvolution)
        .Field("currentAnimalType", &P::currentAnimalType)
        .Field("jumpTextPrompt", &P::jumpTextPrompt)
        .Field("jumpValue", &P::jumpValue)
        .Field("currentIcon", &P::currentIcon)
        .Field("nextIcon", &P::nextIcon)
        .Field("currentJumpCountText", &P::currentJumpCountText)
        .Field("nextJumpCountText", &P::nextJumpCountText)
        .Field("currentJumpValueText", &P::currentJumpValueText)
        .Field("nextJumpValueText", &P::nextJumpValueText)
        .Field("buttonMoneyText", &P::buttonMoneyText)
        .Field("evolutionButton", &P::evolutionButton)
        .Field("inventory", &P::inventory)
        .Field("coinSO", &P::coinSO)
        .Field("evoluteSuccess", &P::evoluteSuccess)
        .Field("evoluteFailed", &P::evoluteFailed)
        .Field("currentCost", &P::currentCost)
        .Method("UpdatePanel", &P::UpdatePanel)
        .Method("MaxEvolutionReached", &P::MaxEvolutionReached)
        .Method("Evolotion", &P::Evolotion);
}
