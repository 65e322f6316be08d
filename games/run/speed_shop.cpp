/*
 * Runs the speed shop's pads: buying stages in order, colouring pads by state and labelling them
 * with gain and price. A press is checked against the pads registered with the shop singleton
 * before Buy is reached, so the manager must have collected the stages first. State changes reach
 * the colour component through the pad's event, while the label manager builds its own index maps
 * and pairs each label with the pad of equal shopIndex.
 */
#include "games/run/speed_shop.h"

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/cups.h"
#include "games/run/speed_hud.h"

namespace Runs {

std::string ShopGainText(int speedIncrease) { return fmt::format("+{}/步", speedIncrease); }
std::string ShopPriceText(int price) { return fmt::format("需要{}个奖杯", price); }

// ---- ShopButton ------------------------------------------------------------------------

void ShopButton::Press_Save() {
    const int k = shopIndex;
    // Stage 0 has no predecessor, so a press can't buy it.
    if (k <= 0) return;
    SpeedShopManager* shop = SpeedShopManager::Instance();
    // Only a registered pad with a registered predecessor can change the stage.
    if (!shop || shop->Pad(k) != this || !shop->Registered(k - 1)) return;
    // Stages are bought in order: pad 3 reaches Buy only while pad 2 is Using. If pad 2 is still
    // Unlocked, the player gets the prompt and the sound. A registered index whose Pad is null
    // doesn't block the purchase.
    if (ShopButton* previous = shop->Pad(k - 1); previous && previous->currentState != ShopState::Using) {
        if (previous->currentState == ShopState::Unlocked) {
            ShowRunPrompt(*this, kShopNeedPrevious, 2.0f);
            PlaySound(failSoundName);
        }
        return;  // Disable: this stage is owned or in use already
    }
    Buy();
}

// ---- SpeedShopManager ------------------------------------------------------------------

void SpeedShopManager::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate manager leaves before it registers any pads.
    if (IsDuplicate()) return;
    shopButtons.clear();
    engine::Entity* parent = buttonParent.Get();
    if (!parent) {
        engine::LogWarning("SpeedShopManager: no buttonParent is set; the shop has no stages");
        return;
    }
    for (ShopButton* b : parent->GetComponentsInChildren<ShopButton>(false)) RegisterStage(b);
}

void SpeedShopManager::OnShopButtonPressed(ShopButton* stage) {
    if (stage && Pad(stage->shopIndex)) UseStage(stage);
}

// ---- ChangeShopButtonColor -------------------------------------------------------------

void ChangeShopButtonColor::OnCreate() {
    if (engine::Renderer* r = buttonRenderer.Get()) material = r->GetMaterial();
    // A wired button wins; otherwise the one on the same entity is used. This has to be settled
    // before the subscription below.
    if (!shopButton.Get() && GetEntity()) shopButton.Reset(GetEntity()->GetComponent<ShopButton>());
    if (ShopButton* b = shopButton.Get()) b->onEnableChange.Add(this, &ChangeShopButtonColor::SetEnable);
}

void ChangeShopButtonColor::OnDestroy() {
    if (ShopButton* b = shopButton.Get()) b->onEnableChange.Remove(this, &ChangeShopButtonColor::SetEnable);
}

// Unlocked matches neither test, so the pad keeps the colour it had. Without a renderer there is
// no material and events change nothing.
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
    // Two pads, or two labels, with the same shopIndex share one key, and the later one replaces
    // the earlier.
    if (engine::Entity* p = shopButtonParent.Get())
        for (ShopButton* b : p->GetComponentsInChildren<ShopButton>(false)) shopButtons[b->shopIndex] = b;
    if (engine::Entity* p = speedShopUIParent.Get())
        for (SpeedShopPromptUI* l : p->GetComponentsInChildren<SpeedShopPromptUI>(false)) promptUIs[l->shopIndex] = l;
    for (auto& [n, ref] : shopButtons) {
        auto it = promptUIs.find(n);
        // A pad without a label is skipped, and a label without a pad keeps its own text and
        // position.
        if (it == promptUIs.end()) continue;
        ShopButton* b = ref.Get();
        SpeedShopPromptUI* l = it->second.Get();
        if (b && l) SetUp(b, l);
    }
}

void SpeedShopUIManager::SetUp(ShopButton* stage, SpeedShopPromptUI* label) {
    if (!stage || !label) return;
    label->SetUp(stage);
    // The offset is added to the pad's position as it is, so it doesn't turn with the pad.
    if (engine::Entity* e = label->GetEntity())
        e->GetTransform().SetPosition(stage->GetEntity()->GetTransform().Position() + offset);
}

}  // namespace Runs

ENGINE_TYPE(Runs::ShopButton, "Runs.ShopButton") {
    Runs::ShopStageFields(type);
}

ENGINE_TYPE(Runs::SpeedShopManager, "Runs.SpeedShopManager") {
    Runs::ShopManagerFields(type);
}

ENGINE_TYPE(Runs::ChangeShopButtonColor, "Runs.ChangeShopButtonColor") {
    using T = Runs::ChangeShopButtonColor;
    // material is left out because OnCreate takes it from the renderer.
    type.Base<engine::Component>()
        .Field("disableColor", &T::disableColor)
        .Field("enableColor", &T::enableColor)
        .Field("buttonRenderer", &T::buttonRenderer)
        .Field("shopButton", &T::shopButton);
}

ENGINE_TYPE(Runs::SpeedShopPromptUI, "Runs.SpeedShopPromptUI") {
    using T = Runs::SpeedShopPromptUI;
    // shopIndex has to be set on the label beforehand: the manager pairs by it before SetUp copies
    // the pad's index.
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
