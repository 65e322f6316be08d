/*
 * Runs the dumbbell stands from approach to purchase. When the player enters a buyable stand, its
 * trigger sends an event that shows the HUD button; a click there goes to the stand's Press_Save,
 * which asks the manager whether the stand is for sale before buying. A stand's state change
 * reaches its effect, which recolours it and, for the stage in use, changes the dumbbell on the
 * player's models. The floating labels are built once, when their manager is created.
 */
#include "games/strong/strong_shop.h"

#include <vector>

#include <fmt/format.h>

#include "core/events/event_bus.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/treadmill.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_lift.h"
#include "shell/generals/floating_object.h"
#include "ui/binding/click.h"

namespace Strongs {

using EventSystems::EventBus;

namespace {

// Whether `e` and every object between it and `root` are active.
bool ActiveBelow(const engine::Entity* root, const engine::Entity* e) {
    // Walks up from `e` by each object's own active flag. If the walk runs out of parents without
    // meeting `root`, `e` is null and the result is false, unless `root` is null too. Parents
    // above `root` are not looked at.
    for (; e && e != root; e = e->Parent())
        if (!e->ActiveSelf()) return false;
    return e == root && (!root || root->ActiveSelf());
}

}  // namespace

std::string ShopPriceText(int price) { return "解锁需要" + Tools::NumberType::FormatLong(price) + "奖杯"; }

std::string ShopLabelText(int price, int speedIncrease) {
    return "+" + Tools::NumberType::FormatLong(speedIncrease) + "肌肉\n" + Tools::NumberType::FormatLong(price) + "奖杯";
}

// ---- StrongShopButton -------------------------------------------------------------

void StrongShopButton::Press_Save() {
    // Stage 0 is the free start, so it has nothing to buy.
    if (shopIndex <= 0) return;
    StrongShopManager* shop = StrongShopManager::Instance();
    if (!shop || !shop->Sells(this)) return;  // nothing would be bought: nothing is charged
    Buy();
}

// ---- StrongShopManager ------------------------------------------------------------

void StrongShopManager::OnCreate() {
    core::SingletonMono<StrongShopManager>::OnCreate();
    // A duplicate manager stops before it touches the stage table.
    if (IsDuplicate()) return;
    shopButtons.clear();
    engine::Entity* root = buttonParent.Get();
    if (!root) return;
    // The search includes inactive objects, and the filter then judges them only up to `root`.
    // Stands are therefore registered even if something above the shop is still inactive, while a
    // stand switched off inside the shop is left out.
    for (StrongShopButton* b : root->GetComponentsInChildren<StrongShopButton>(true))
        if (ActiveBelow(root, b->GetEntity()) && b->Enabled()) RegisterStage(b);
}

bool StrongShopManager::Sells(const StrongShopButton* stand) const {
    // With stage 3 in use, stand 5 can be bought but stands 3 and 2 cannot. If two stands carry
    // number 5, only the one Stand(5) returns passes the pointer comparison.
    return stand && Stand(stand->shopIndex) == stand && stand->shopIndex > currentShopIndex;
}

void StrongShopManager::OnShopButtonPressed(StrongShopButton* stand) {
    // Listeners are told only when UseStage reports success.
    if (UseStage(stand)) onShopButtonIndexChanged.Invoke(stand);
}

// ---- StrongShopEffect -------------------------------------------------------------

void StrongShopEffect::OnCreate() {
    if (!button.Get() && GetEntity()) button.Reset(GetEntity()->GetComponent<StrongShopButton>());
    if (StrongShopButton* b = button.Get()) {
        // The stand subscribed to is remembered separately because `button` is public and may be
        // reassigned; OnDestroy must remove the handler from the stand that holds it.
        subscribed_.Reset(b);
        b->onEnableChange.Add(this, &StrongShopEffect::OnButtonEnableChange);
    }
}

void StrongShopEffect::OnDestroy() {
    if (StrongShopButton* b = subscribed_.Get()) b->onEnableChange.Remove(this, &StrongShopEffect::OnButtonEnableChange);
    subscribed_.Reset();
}

void StrongShopEffect::OnButtonEnableChange(StrongShopButton::ShopState state) {
    engine::Renderer* r = rr.Get();
    // Without a renderer the whole change is skipped, including the dumbbell swap below.
    if (!r) return;
    using State = StrongShopButton::ShopState;
    // Unlocked is the fallback colour; the branches replace it for the other two states.
    glm::vec4 color = unlockedColor;
    if (state == State::Using) {
        if (engine::World* w = GetWorld())
            if (auto* models = w->FindObjectOfType<PlayerModelController>(true))
                if (StrongShopButton* b = button.Get()) models->ChangeDumbbell(b);
        color = usingColor;
    } else if (state == State::Disable) {
        color = disableColor;
    }
    // The material is fetched on the first state change and reused, so later changes recolour the
    // same one.
    if (!material_) material_ = r->GetMaterial();
    if (material_) material_->color = color;
}

// ---- StrongShopTrigger ------------------------------------------------------------

void StrongShopTrigger::OnCreate() {
    if (!strongShopButton.Get() && GetEntity()) strongShopButton.Reset(GetEntity()->GetComponentInParent<StrongShopButton>(true));
}

void StrongShopTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
    StrongShopButton* b = strongShopButton.Get();
    // A stand in use or already passed sends no open event, so the buy button appears only for
    // stands in the Unlocked state.
    if (!b || b->currentState != StrongShopButton::ShopState::Unlocked) return;
    EventBus::EventTrigger<StrongShopButton*>(StrongString::OnDombbellShopeOpen, b);
}

void StrongShopTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
    // Sent whatever the stand's state, because buying changes the state while the player is still
    // inside. A close may thus arrive without a matching open, which OnClose tolerates.
    EventBus::EventTrigger(StrongString::OnDombbellShopeClose);
}

// ---- StrongShopUIButton -----------------------------------------------------------

void StrongShopUIButton::InitUI() {
    if (!button.Get() && GetEntity()) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    // Dropping the earlier binding first lets InitUI run again without one click buying twice;
    // `listening_` guards the event listeners in the same way.
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &StrongShopUIButton::OnClick);
    if (!listening_) {
        EventBus::AddEventListener(StrongString::OnDombbellShopeOpen, this, &StrongShopUIButton::OnOpen);
        EventBus::AddEventListener(StrongString::OnDombbellShopeClose, this, &StrongShopUIButton::OnClose);
        listening_ = true;
    }
}

void StrongShopUIButton::OnDestroy() {
    // The listeners stay registered while the button is hidden, since OnOpen is what makes it
    // visible again, and are removed only here.
    if (listening_) {
        EventBus::RemoveEventListener(StrongString::OnDombbellShopeOpen, this, &StrongShopUIButton::OnOpen);
        EventBus::RemoveEventListener(StrongString::OnDombbellShopeClose, this, &StrongShopUIButton::OnClose);
        listening_ = false;
    }
    UI::UnbindClick(button, clickId_);
}

void StrongShopUIButton::OnOpen(StrongShopButton* stand) {
    // Counts the open requests so that overlapping stands work: entering A and then B gives 2,
    // leaving one gives 1 and the button stays, leaving the other hides it. The stand entered last
    // is the one offered.
    ++openCount;
    strongShopButton.Reset(stand);
    if (GetEntity()) GetEntity()->SetActive(true);
    if (engine::ui::Text* t = priceText.Get()) t->SetText(ShopPriceText(stand ? stand->price : 0));
}

void StrongShopUIButton::OnClose() {
    --openCount;
    if (openCount <= 0) {
        if (GetEntity()) GetEntity()->SetActive(false);
        // A surplus close takes the count to -1. Left there, two later opens would reach only 1,
        // and the first exit would hide the button with the player still at a stand.
        openCount = 0;
    }
}

void StrongShopUIButton::OnClick() {
    if (StrongShopButton* b = strongShopButton.Get()) b->Press_Save();
    // The click uses up one open itself, whether or not the purchase went through. Walking out of
    // the stand afterwards sends another close, which the reset to 0 absorbs.
    OnClose();
}

// ---- labels -------------------------------------------------------------------------

void StrongShopMsg::SetUp(int price, int speedIncrease, engine::Entity* root, glm::vec3 offset) {
    if (!text.Get() && GetEntity()) text.Reset(GetEntity()->GetComponentInChildren<engine::ui::WorldText>(true));
    if (engine::ui::WorldText* t = text.Get()) t->SetText(ShopLabelText(price, speedIncrease));
    engine::Entity* self = GetEntity();
    if (!self || !root) return;
    self->SetParent(root, true);
    // Set after parenting, so the offset is measured from the stand and not from the label's
    // former parent.
    self->GetTransform().SetLocalPosition(offset);
}

void StrongShopMsgMgr::OnCreate() {
    engine::World* w = GetWorld();
    engine::Entity* root = strongShopRoot.Get();
    engine::Entity* prefab = msgPrefab.Get();
    if (!w || !root) return;
    if (!prefab) {
        engine::LogWarning("StrongShopMsgMgr: no label template; the stands get no labels");
        return;
    }
    // The stands are collected before any label is created, because labels are instantiated under
    // the same root that is searched. Only stands with a FloatingObject below them get one.
    std::vector<StrongShopButton*> stands;
    for (StrongShopButton* b : root->GetComponentsInChildren<StrongShopButton>(true))
        if (b->GetEntity() && b->GetEntity()->GetComponentInChildren<Generals::FloatingObject>(true)) stands.push_back(b);
    for (StrongShopButton* b : stands) {
        engine::Entity* label = w->Instantiate(*prefab, root);
        if (!label) continue;
        label->SetActive(true);
        label->GetTransform().SetLocalScale(glm::vec3(scale));
        StrongShopMsg* msg = label->GetComponent<StrongShopMsg>();
        if (!msg) {
            engine::LogWarning("StrongShopMsgMgr: the label template has no StrongShopMsg");
            w->Destroy(label);
            // Every label comes from the same template, so the first copy without a StrongShopMsg
            // ends the loop, and that copy is destroyed.
            return;
        }
        msg->SetUp(b->price, b->speedIncrease, b->GetEntity(), offset);
        // The region gets the label added to its billboard list; without a region the label still
        // shows its text.
        if (Runs::BillBoardInRagion* region = billBoardInRagion.Get()) region->billboardTransform.emplace_back(label);
    }
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongShopButton, "Strongs.StrongShopButton") {
    Runs::ShopStageFields(type);
}

ENGINE_TYPE(Strongs::StrongShopManager, "Strongs.StrongShopManager") {
    Runs::ShopManagerFields(type);
}

ENGINE_TYPE(Strongs::StrongShopEffect, "Strongs.StrongShopEffect") {
    using T = Strongs::StrongShopEffect;
    // `subscribed_` and `material_` are runtime state and are not registered.
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("usingColor", &T::usingColor)
        .Field("disableColor", &T::disableColor)
        .Field("unlockedColor", &T::unlockedColor)
        .Field("rr", &T::rr);
}

ENGINE_TYPE(Strongs::StrongShopTrigger, "Strongs.StrongShopTrigger") {
    type.Base<engine::Component>().Field("strongShopButton", &Strongs::StrongShopTrigger::strongShopButton);
}

ENGINE_TYPE(Strongs::StrongShopUIButton, "Strongs.StrongShopUIButton") {
    using T = Strongs::StrongShopUIButton;
    // OnClick is registered by name as well as bound in InitUI. Wiring it to the same button by
    // name too would run it twice per click.
    type.Base<engine::Component>()
        .Field("strongShopButton", &T::strongShopButton)
        .Field("priceText", &T::priceText)
        .Field("openCount", &T::openCount)
        .Field("button", &T::button)
        .Method("OnClick", &T::OnClick);
}

ENGINE_TYPE(Strongs::StrongShopMsg, "Strongs.StrongShopMsg") {
    type.Base<engine::Component>().Field("text", &Strongs::StrongShopMsg::text);
}

ENGINE_TYPE(Strongs::StrongShopMsgMgr, "Strongs.StrongShopMsgMgr") {
    using T = Strongs::StrongShopMsgMgr;
    type.Base<engine::Component>()
        .Field("msgPrefab", &T::msgPrefab)
        .Field("strongShopRoot", &T::strongShopRoot)
        .Field("offset", &T::offset)
        .Field("scale", &T::scale)
        .Field("billBoardInRagion", &T::billBoardInRagion);
}
