#include "games/run/speed_shop.h"

#include <fmt/format.h>

#include "core/tools/audio_manager.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/cups.h"
#include "games/run/speed_hud.h"

namespace Runs {

namespace {

void PlaySound(const std::string& name) {
    if (name.empty()) return;
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(name);
}

}  // namespace

std::string ShopGainText(int speedIncrease) { return fmt::format("+{}/步", speedIncrease); }
std::string ShopPriceText(int price) { return fmt::format("需要{}个奖杯", price); }

// ---- ShopButton ------------------------------------------------------------------------

void ShopButton::Press_Save() {
    const int k = shopIndex;
    if (k <= 0) return;
    SpeedShopManager* shop = SpeedShopManager::Instance();
    // Only a registered pad with a registered predecessor can change the stage.
    if (!shop || shop->Pad(k) != this || !shop->Registered(k - 1)) return;
    if (ShopButton* previous = shop->Pad(k - 1); previous && previous->currentState != ShopState::Using) {
        if (previous->currentState == ShopState::Unlocked) {
            ShowRunPrompt(*this, kShopNeedPrevious, 2.0f);
            PlaySound(failSoundName);
        }
        return;  // Disable: this stage is owned or in use already
    }
    CupManager* cups = CupManager::Instance();
    if (cups && cups->cupCount >= price) {
        cups->RemoveCup(price);
        onPress.Invoke(this);
        ShowRunPrompt(*this, kShopBought, 2.0f);
        PlaySound(successSoundName);
        WriteRunSave("ShopButton");
        return;
    }
    ShowRunPrompt(*this, kCupsTooFew, 2.0f);
    PlaySound(failSoundName);
}

void ShopButton::SetEnable(ShopState state) {
    onEnableChange.Invoke(state);
    if (state == ShopState::Using)
        if (SpeedAttribute* a = speedAttribute.Get()) a->EnsureSpeedBuff()->addBaseValue = static_cast<float>(speedIncrease);
    currentState = state;
}

// ---- SpeedShopManager ------------------------------------------------------------------

void SpeedShopManager::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    shopButtons.clear();
    engine::Entity* parent = buttonParent.Get();
    if (!parent) {
        engine::LogWarning("SpeedShopManager: no buttonParent is set; the shop has no stages");
        return;
    }
    for (ShopButton* b : parent->GetComponentsInChildren<ShopButton>(false)) {
        shopButtons[b->shopIndex] = engine::Ref<ShopButton>(b);
        b->onPress.Add(this, &SpeedShopManager::OnShopButtonPressed);
    }
}

void SpeedShopManager::OnDestroy() {
    for (auto& [n, ref] : shopButtons)
        if (ShopButton* b = ref.Get()) b->onPress.Remove(this, &SpeedShopManager::OnShopButtonPressed);
}

ShopButton* SpeedShopManager::Pad(int index) const {
    auto it = shopButtons.find(index);
    return it == shopButtons.end() ? nullptr : it->second.Get();
}

void SpeedShopManager::OnShopButtonPressed(ShopButton* stage) {
    if (!stage) return;
    const int k = stage->shopIndex;
    if (!Pad(k) || k < currentShopIndex) return;
    using State = ShopButton::ShopState;
    for (auto& [n, ref] : shopButtons) {
        ShopButton* b = ref.Get();
        if (!b) continue;
        if (n < k) {
            b->onEnableChange.Invoke(State::Disable);
            b->currentState = State::Disable;
        } else if (n == k) {
            b->SetEnable(State::Using);
        } else {
            b->onEnableChange.Invoke(State::Unlocked);
            b->currentState = State::Unlocked;
        }
    }
    currentShopIndex = k;
}

RunSaveData SpeedShopManager::Save(RunSaveData data) {
    data.currentShopIndex = currentShopIndex;
    return data;
}

void SpeedShopManager::Load(const RunSaveData& data) {
    currentShopIndex = data.currentShopIndex;
    if (ShopButton* b = Pad(currentShopIndex)) OnShopButtonPressed(b);
}

// ---- ChangeShopButtonColor -------------------------------------------------------------

void ChangeShopButtonColor::OnCreate() {
    if (engine::Renderer* r = buttonRenderer.Get()) material = r->GetMaterial();
    if (!shopButton.Get() && GetEntity()) shopButton.Reset(GetEntity()->GetComponent<ShopButton>());
    if (ShopButton* b = shopButton.Get()) b->onEnableChange.Add(this, &ChangeShopButtonColor::SetEnable);
}

void ChangeShopButtonColor::OnDestroy() {
    if (ShopButton* b = shopButton.Get()) b->onEnableChange.Remove(this, &ChangeShopButtonColor::SetEnable);
}

void ChangeShopButtonColor::SetEnable(ShopButton::ShopState state) {
    if (!material) return;
    if (state == ShopButton::ShopState::Disable) material->color = disableColor;
    if (state == ShopButton::ShopState::Using) material->color = enableColor;
}

// ---- labels ------------------------------------------------------------------------------

void SpeedShopPromptUI::SetUp(ShopButton* stage) {
    if (!stage) return;
    shopIndex = stage->shopIndex;
    if (engine::ui::WorldText* t = shooseText.Get()) t->SetText(ShopGainText(stage->speedIncrease));
    if (engine::ui::WorldText* t = cupText.Get()) t->SetText(ShopPriceText(stage->price));
}

void SpeedShopUIManager::OnCreate() {
    shopButtons.clear();
    promptUIs.clear();
    if (engine::Entity* p = shopButtonParent.Get())
        for (ShopButton* b : p->GetComponentsInChildren<ShopButton>(false)) shopButtons[b->shopIndex] = b;
    if (engine::Entity* p = speedShopUIParent.Get())
        for (SpeedShopPromptUI* l : p->GetComponentsInChildren<SpeedShopPromptUI>(false)) promptUIs[l->shopIndex] = l;
    for (auto& [n, ref] : shopButtons) {
        auto it = promptUIs.find(n);
        if (it == promptUIs.end()) continue;
        ShopButton* b = ref.Get();
        SpeedShopPromptUI* l = it->second.Get();
        if (b && l) SetUp(b, l);
    }
}

void SpeedShopUIManager::SetUp(ShopButton* stage, SpeedShopPromptUI* label) {
    if (!stage || !label) return;
    label->SetUp(stage);
    if (engine::Entity* e = label->GetEntity())
        e->GetTransform().SetPosition(stage->GetEntity()->GetTransform().Position() + offset);
}

}  // namespace Runs

ENGINE_TYPE(Runs::ShopButton, "Runs.ShopButton") {
    using T = Runs::ShopButton;
    type.Base<engine::Component>()
        .Field("shopIndex", &T::shopIndex)
        .Field("price", &T::price)
        .Field("speedIncrease", &T::speedIncrease)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("currentState", &T::currentState)
        .Field("successSoundName", &T::successSoundName)
        .Field("failSoundName", &T::failSoundName)
        .Method("Press_Save", &T::Press_Save);
}

ENGINE_TYPE(Runs::SpeedShopManager, "Runs.SpeedShopManager") {
    using T = Runs::SpeedShopManager;
    type.Base<engine::Component>()
        .Field("currentShopIndex", &T::currentShopIndex)
        .Field("buttonParent", &T::buttonParent);
}

ENGINE_TYPE(Runs::ChangeShopButtonColor, "Runs.ChangeShopButtonColor") {
    using T = Runs::ChangeShopButtonColor;
    type.Base<engine::Component>()
        .Field("disableColor", &T::disableColor)
        .Field("enableColor", &T::enableColor)
        .Field("buttonRenderer", &T::buttonRenderer)
        .Field("shopButton", &T::shopButton);
}

ENGINE_TYPE(Runs::SpeedShopPromptUI, "Runs.SpeedShopPromptUI") {
    using T = Runs::SpeedShopPromptUI;
    type.Base<engine::Component>()
        .Field("shopIndex", &T::shopIndex)
        .Field("shooseText", &T::shooseText)
        .Field("cupText", &T::cupText);
}

ENGINE_TYPE(Runs::SpeedShopUIManager, "Runs.SpeedShopUIManager") {
    using T = Runs::SpeedShopUIManager;
    type.Base<engine::Component>()
        .Field("speedShopUIParent", &T::speedShopUIParent)
        .Field("shopButtonParent", &T::shopButtonParent)
        .Field("offset", &T::offset);
}
