/*
 * Runs the tool shop, from owned items to their visible effect. PlayerUnlock holds the shared
 * state, the owned tools and the equipped index, and ToolShop turns it into a state for each slot.
 * A slot click goes to the display, which passes the slot on to the buttons. Buy and Arm change
 * PlayerUnlock, send the tool over the onArm channel to Equipment, then fire needRefreshShop to
 * redraw slots and display. PlayerUnlock must be changed before that signal, since RefreshShop
 * works out the slot states from it. SlideTrail asks Equipment for the current tool when a climb
 * starts.
 */
#include "games/slide/tools.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/render/gradient.h"
#include "engine/render/trail.h"
#include "engine/types.h"
#include "engine/world.h"
#include "ui/binding/click.h"
#include "ui/widgets/text_prompt.h"

namespace Slides {

namespace {

void SetShown(engine::Entity* e, bool shown) {
    if (e) e->SetActive(shown);
}
// Switches the whole entity that holds the component, so hiding an image or button takes its
// entity with it.
template <class C>
void SetShown(const engine::Ref<C>& c, bool shown) {
    if (C* p = c.Get()) SetShown(p->GetEntity(), shown);
}

// The cast is unchecked: it holds only while the registered factory instance really is a
// ShopItemFactory. A null instance stays null, and callers test for it.
ShopItemFactory* Factory() {
    return static_cast<ShopItemFactory*>(Tools::ItemFactory<ShopItemSO>::Instance());
}

void PlaySound(const char* name) {
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(name);
}

// The payload type given here has to match the parameter of Equipment::Arm, which listens on the
// channel. A null item isn't sent.
void RaiseArm(const engine::AssetRef<EventSystems::EventSO>& channel, const ShopItemSO* item) {
    if (channel && item) channel->Invoke<const ShopItemSO*>(item);
}

}  // namespace

// ---- PlayerUnlock -------------------------------------------------------------------

bool PlayerUnlock::Owns(ShopItemType type) const {
    return std::find(playerItems.begin(), playerItems.end(), type) != playerItems.end();
}

// Load also goes through here, so a saved list with repeats is reduced to one entry per tool and
// sorted again.
void PlayerUnlock::AddItem(ShopItemType type) {
    if (Owns(type)) return;
    playerItems.push_back(type);
    std::sort(playerItems.begin(), playerItems.end());
}

SlideSaveData PlayerUnlock::Save(SlideSaveData data) {
    data.playerItems = playerItems;
    data.currentArmIndex = currentArmIndex;
    return data;
}

// Both fields are restored before onLoad fires, because ToolShop::RefreshShop reads them in that
// call. Index -1 means nothing is equipped and raises no tool; 0 is already a valid position in
// the factory list.
void PlayerUnlock::Load(const SlideSaveData& data) {
    playerItems.clear();
    for (ShopItemType t : data.playerItems) AddItem(t);
    currentArmIndex = data.currentArmIndex;
    onLoad.Invoke();
    if (currentArmIndex >= 0) {
        if (ShopItemFactory* f = Factory()) RaiseArm(onArm, f->GetItemSO(currentArmIndex).get());
    }
}

// ---- Equipment ----------------------------------------------------------------------

void Equipment::OnCreate() {
    backSlotInfoDic.clear();
    for (const BackSlotInfo& info : backSlotInfos) backSlotInfoDic[info.itemType] = info;
    if (onArm) {
        onArm->Subscribe(this, &Equipment::Arm);
        // Remembered apart from onArm so that OnDestroy leaves the channel that was really joined,
        // even if the field has been reassigned since.
        subscribed_ = onArm;
    }
}

void Equipment::OnStart() {
    // The buff value is kept: a tool equipped by a load that ran before this start
    // step stays in force.
    if (AddSpeed* a = addSpeed.Get(); a && !buffAdded_) {
        // The address of a member is handed over, so OnDestroy must take the buff out again before
        // this component goes. buffAdded_ keeps the two calls paired.
        a->AddBuff(&shopItemBuff);
        buffAdded_ = true;
    }
}

void Equipment::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &Equipment::Arm);
    subscribed_.reset();
    if (AddSpeed* a = addSpeed.Get(); a && buffAdded_) a->RemoveBuff(&shopItemBuff);
    buffAdded_ = false;
}

void Equipment::Arm(const ShopItemSO* item) {
    // The old back object is hidden first, while current_ still names it; after the assignment
    // below it could no longer be reached from here.
    if (hasArm_) SetShown(current_.backObj.Get(), false);
    if (!item) return;
    auto it = backSlotInfoDic.find(item->itemType);
    if (it == backSlotInfoDic.end()) return;
    current_ = it->second;
    hasArm_ = true;
    SetShown(current_.backObj.Get(), true);
    // Replaced, not summed: going from a tool with addSpeed 5 to one with 8 makes BuffEffect(10)
    // return 18, not 23.
    shopItemBuff.buffValue = static_cast<float>(item->addSpeed);
}

void Equipment::StartSlide() {
    SetShown(backSlot.Get(), false);
    if (hasArm_) SetShown(current_.slideTool.Get(), true);
}

void Equipment::EndSlide() {
    SetShown(backSlot.Get(), true);
    if (hasArm_) SetShown(current_.slideTool.Get(), false);
}

// ---- ShopSlot -----------------------------------------------------------------------

void ShopSlot::OnCreate() {
    button = GetEntity()->GetComponent<engine::ui::Button>();
    if (engine::ui::Button* b = button.Get()) {
        UI::BindClick(b, this, &ShopSlot::Click);
    }
}

// SetState hides the icon of a locked slot, so the icon's active flag serves as the unlocked test.
// A locked slot reports null, which makes ToolShop's listener hide the display and clear the
// selection on the slots that aren't locked.
void ShopSlot::Click() {
    engine::ui::Image* icon = iconImage.Get();
    bool unlocked = icon && icon->GetEntity()->ActiveSelf();
    onClick.Invoke(unlocked ? this : nullptr);
}

void ShopSlot::Init(int slotIndex) {
    SetShown(selectedMask, false);
    SetShown(blackMask, false);
    SetShown(check, false);
    SetShown(iconImage, true);
    index = slotIndex;
}

void ShopSlot::SetItem(engine::AssetRef<ShopItemSO> tool) {
    item = std::move(tool);
    if (engine::ui::Image* i = iconImage.Get()) i->sprite = item ? item->icon : nullptr;
    if (engine::ui::Text* t = nameText.Get()) t->text = item ? item->itemName : std::string();
    if (engine::ui::Image* m = blackMask.Get()) m->sprite = item ? item->blackMask : nullptr;
    SetShown(blackMask, false);
}

// Locked shows only the black mask; CanBuy shows icon and name; CanArm and Armed add the check.
// The selection mask is left alone, as OnSelected controls it.
void ShopSlot::SetState(ShopItemState newState) {
    state = newState;
    const bool locked = newState == ShopItemState::Locked;
    const bool owned = newState == ShopItemState::CanArm || newState == ShopItemState::Armed;
    SetShown(blackMask, locked);
    SetShown(iconImage, !locked);
    SetShown(check, owned);
    SetShown(nameText, !locked);
}

void ShopSlot::OnSelected(ShopSlot* selected) {
    if (state == ShopItemState::Locked) return;
    if (selected == this) {
        SetShown(selectedMask, true);
        PlaySound("Gain");
    } else {
        SetShown(selectedMask, false);
    }
}

bool ShopSlot::Selected() const {
    engine::ui::Image* m = selectedMask.Get();
    return m && m->GetEntity()->ActiveSelf();
}

// ---- ToolShop -----------------------------------------------------------------------

const std::vector<engine::AssetRef<ShopItemSO>>& ToolShop::shopItemDatas() const {
    static const std::vector<engine::AssetRef<ShopItemSO>> none;
    ShopItemFactory* f = Factory();
    return f ? f->itemDatas : none;
}

void ToolShop::OnStart() {
    engine::Entity* root = slotRoot.Get();
    engine::World* world = GetWorld();
    if (!root || !world) return;
    const auto& datas = shopItemDatas();
    for (std::size_t i = 0; i < datas.size(); ++i) {
        engine::Entity* e = world->Instantiate(slotTemplate, root);
        ShopSlot* slot = e ? e->GetComponentInChildren<ShopSlot>(true) : nullptr;
        // A template without a ShopSlot ends the whole start step, so neither the load listener
        // nor the refresh listener below is added.
        if (!slot) {
            engine::LogError("ToolShop: the slot template has no ShopSlot; the shop stays empty");
            if (e) world->Destroy(e);
            return;
        }
        slotList.emplace_back(slot);
        slot->Init(static_cast<int>(i));
        slot->SetItem(datas[i]);
        engine::Ref<ToolShop> self(this);
        // The key joins this shop with the slot, giving each slot its own listener id. The lambda
        // holds a Ref and resolves it on each click, so a shop that is gone is skipped.
        slot->onClick.Add(events::ListenerId::Keyed(this, slot), [self](ShopSlot* clicked) {
            ToolShop* shop = self.Get();
            if (!shop) return;
            if (ToolShopDisplay* d = shop->display.Get()) d->SetDisplay(clicked);
            shop->SelectSlot(clicked);
        });
    }
    if (PlayerUnlock* u = unlock.Get()) {
        u->onLoad.Add(this, &ToolShop::RefreshShop);
        listenedUnlock_ = u;
    }
    ToolShopDisplay* d = display.Get();
    if (ToolShopButtons* b = d ? d->buttons.Get() : nullptr) {
        // The display also listens, and it reads the slot's state: whichever runs
        // first, the display is shown again once the states are refreshed.
        engine::Ref<ToolShop> self(this);
        // A lambda can't be compared for removal, so the address of listenedButtons_ serves as the
        // key; OnDestroy must build the same pair.
        b->needRefreshShop.Add(events::ListenerId::Keyed(this, &listenedButtons_), [self](ShopSlot* s) {
            ToolShop* shop = self.Get();
            if (!shop) return;
            shop->RefreshShop();
            if (ToolShopDisplay* d = shop->display.Get(); d && s) d->SetDisplay(s);
        });
        listenedButtons_ = b;
    }
    // A load that already ran before the slots existed.
    RefreshShop();
}

void ToolShop::OnDestroy() {
    if (PlayerUnlock* u = listenedUnlock_.Get()) u->onLoad.Remove(this, &ToolShop::RefreshShop);
    if (ToolShopButtons* b = listenedButtons_.Get())
        b->needRefreshShop.Remove(events::ListenerId::Keyed(this, &listenedButtons_));
}

void ToolShop::SelectSlot(ShopSlot* slot) {
    for (auto& ref : slotList)
        if (ShopSlot* s = ref.Get()) s->OnSelected(slot);
}

void ToolShop::RefreshShop() {
    PlayerUnlock* u = unlock.Get();
    if (!u) return;
    // Tools are bought in list order, so the number owned is also the index of the next one for
    // sale. With 2 owned, slots 0 and 1 can be equipped, slot 2 can be bought and the later ones
    // are locked; with all owned, no slot matches.
    const int owned = static_cast<int>(u->playerItems.size());
    for (auto& ref : slotList) {
        ShopSlot* s = ref.Get();
        if (!s) continue;
        if (s->item && u->Owns(s->item->itemType)) {
            if (s->index == u->currentArmIndex) {
                // The state first: a slot still marked Locked ignores the selection.
                s->SetState(ShopItemState::Armed);
                SelectSlot(s);
            } else {
                s->SetState(ShopItemState::CanArm);
            }
        } else {
            s->SetState(s->index == owned ? ShopItemState::CanBuy : ShopItemState::Locked);
        }
    }
}

// ---- ToolShopDisplay ----------------------------------------------------------------

void ToolShopDisplay::OnStart() {
    started_ = true;
    if (ToolShopButtons* b = buttons.Get()) {
        b->needRefreshShop.Add(this, &ToolShopDisplay::SetDisplay);
        listened_ = b;
    }
    // Hidden until a slot is chosen. The listener added above stays, and SetDisplay activates the
    // entity again.
    SetShown(GetEntity(), false);
}

void ToolShopDisplay::OnDestroy() {
    if (ToolShopButtons* b = listened_.Get()) b->needRefreshShop.Remove(this, &ToolShopDisplay::SetDisplay);
}

void ToolShopDisplay::OnEnable() {
    if (started_ && slot.Get()) SetDisplay(slot.Get());
}

void ToolShopDisplay::SetDisplay(ShopSlot* shown) {
    // Stored before the entity is activated below, because OnEnable shows whatever slot holds.
    // Null goes in as well, so a later enable doesn't bring back the old tool.
    slot.Reset(shown);
    const ShopItemSO* item = shown ? shown->item.get() : nullptr;
    if (shown && item) {
        SetShown(GetEntity(), true);
        if (engine::ui::Text* t = nameText.Get()) t->text = item->itemName;
        if (engine::ui::Image* i = icon.Get()) i->sprite = item->icon;
        if (engine::ui::Text* t = addSpeedNum.Get()) t->text = fmt::format("+{0}", item->addSpeed);
        if (engine::ui::Text* t = priceText.Get()) {
            MoneyManager* m = MoneyManager::Instance();
            // Exact money is enough: 100 against a price of 100 stays white, 99 turns red. Without
            // a money manager the price is red too.
            const bool enough = m && m->money >= item->price;
            t->color = enough ? glm::vec4(1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            t->text = Tools::NumberType::Format(item->price);
        }
    } else {
        if (engine::ui::Text* t = nameText.Get()) t->text.clear();
        if (engine::ui::Image* i = icon.Get()) i->sprite = nullptr;
        if (engine::ui::Text* t = addSpeedNum.Get()) t->text.clear();
        if (engine::ui::Text* t = priceText.Get()) t->text.clear();
        SetShown(GetEntity(), false);
    }
    if (ToolShopButtons* b = buttons.Get()) b->SetButtons(shown);
}

// ---- ToolShopButtons ----------------------------------------------------------------

void ToolShopButtons::OnStart() {
    if (engine::ui::Button* b = buy.Get())
        UI::BindClick(b, this, &ToolShopButtons::Buy);
    if (engine::ui::Button* b = arm.Get())
        UI::BindClick(b, this, &ToolShopButtons::Arm);
}

// The state is read once, so this must be called again after SetState. At most one of the three is
// shown, and a locked slot shows none. Null leaves the previous slot and buttons as they are.
void ToolShopButtons::SetButtons(ShopSlot* slot) {
    if (!slot) return;
    currentSlot.Reset(slot);
    currentItem = slot->item;
    const ShopItemState st = slot->state;
    SetShown(buy, st == ShopItemState::CanBuy);
    SetShown(arm, st == ShopItemState::CanArm);
    SetShown(armed, st == ShopItemState::Armed);
}

void ToolShopButtons::Buy() {
    ShopSlot* slot = currentSlot.Get();
    MoneyManager* money = moneyManager.Get() ? moneyManager.Get() : MoneyManager::Instance();
    const ShopItemSO* item = currentItem.get();
    // Only the next tool in the list can be bought, whatever the buttons show.
    PlayerUnlock* unlock = PlayerUnlock::Instance();
    if (!slot || !item || !unlock || slot->state != ShopItemState::CanBuy) return;
    if (!money || money->money < item->price) {
        if (engine::World* w = GetWorld())
            if (auto* prompt = w->FindObjectOfType<UI::TextPrompt>()) prompt->Show("金币不足", 2.0f);
        return;
    }
    // Ownership, index and money are all settled before the refresh: the slot states come from the
    // first two and the price colour from the third. Buying slot 2 makes it Armed and slot 3
    // CanBuy.
    unlock->AddItem(item->itemType);
    unlock->currentArmIndex = slot->index;
    RaiseArm(onArm, item);
    money->RemoveMoney(item->price);
    needRefreshShop.Invoke(slot);
    PlaySound("Buy");
}

// The buttons are redrawn at once, but the previously equipped slot stays Armed until
// needRefreshShop makes RefreshShop set it to CanArm. The save comes last, after the new index is
// in place.
void ToolShopButtons::Arm() {
    ShopSlot* slot = currentSlot.Get();
    PlayerUnlock* unlock = PlayerUnlock::Instance();
    if (!slot || !unlock) return;
    unlock->currentArmIndex = slot->index;
    slot->SetState(ShopItemState::Armed);
    SetButtons(slot);
    RaiseArm(onArm, slot->item.get());
    needRefreshShop.Invoke(slot);
    WriteSlideSave("ToolShopButtons");
}

// ---- SlideTrail ---------------------------------------------------------------------

void SlideTrail::OnCreate() {
    if (startClimb) startClimb->Subscribe(this, &SlideTrail::OnStartClimb);
    if (slideComplete) slideComplete->Subscribe(this, &SlideTrail::OnSlideComplete);
}

void SlideTrail::OnDestroy() {
    if (startClimb) startClimb->Unsubscribe(this, &SlideTrail::OnStartClimb);
    if (slideComplete) slideComplete->Unsubscribe(this, &SlideTrail::OnSlideComplete);
}

// With nothing equipped, or no tool asset found, color keeps its last value, at first the one set
// on the component.
void SlideTrail::SetColor() {
    Equipment* e = equipment.Get();
    if (!e || !e->HasArm()) return;
    if (ShopItemFactory* f = Factory())
        if (auto tool = f->GetItemSOFromType(static_cast<int>(e->CurrentType()))) color = tool->trailColor;
}

// SetColor has to run before the gradient is built from color. Using the same colour at both ends
// gives the trail a single hue along its length.
void SlideTrail::OnStartClimb() {
    SetColor();
    SetShown(particleParent.Get(), true);
    if (engine::TrailRenderer* t = trailRenderer.Get())
        t->colorGradient = engine::Gradient::Between(color, color);
}

void SlideTrail::OnSlideComplete() {
    SetShown(particleParent.Get(), false);
}

}  // namespace Slides

ENGINE_TYPE(Slides::ShopItemSO, "Slides.ShopItemSO") {
    Tools::ItemSOFields(type.Base<engine::Asset>())
        .Field("blackMask", &Slides::ShopItemSO::blackMask)
        .Field("price", &Slides::ShopItemSO::price)
        .Field("addSpeed", &Slides::ShopItemSO::addSpeed)
        .Field("trailColor", &Slides::ShopItemSO::trailColor);
}

ENGINE_TYPE(Slides::ShopItemFactory, "Slides.ShopItemFactory") {
    Tools::ItemFactoryFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Slides::PlayerUnlock, "Slides.PlayerUnlock") {
    type.Base<engine::Component>()
        .Field("currentArmIndex", &Slides::PlayerUnlock::currentArmIndex)
        .Field("onArm", &Slides::PlayerUnlock::onArm)
        .Field("playerItems", &Slides::PlayerUnlock::playerItems);
}

ENGINE_TYPE(Slides::Equipment::BackSlotInfo, "Slides.Equipment.BackSlotInfo") {
    using B = Slides::Equipment::BackSlotInfo;
    type.Field("itemType", &B::itemType).Field("backObj", &B::backObj).Field("slideTool", &B::slideTool);
}

ENGINE_TYPE(Slides::Equipment, "Slides.Equipment") {
    using E = Slides::Equipment;
    // backSlotInfoDic and shopItemBuff aren't listed, since OnCreate and Arm fill them at run
    // time.
    type.Base<engine::Component>()
        .Field("backSlotInfos", &E::backSlotInfos)
        .Field("addSpeed", &E::addSpeed)
        .Field("onArm", &E::onArm)
        .Field("backSlot", &E::backSlot)
        .Method("StartSlide", &E::StartSlide)
        .Method("EndSlide", &E::EndSlide);
}

ENGINE_TYPE(Slides::ShopSlot, "Slides.ShopSlot") {
    using S = Slides::ShopSlot;
    // index, item and state are left out because ToolShop sets them through Init, SetItem and
    // SetState.
    type.Base<engine::Component>()
        .Field("iconImage", &S::iconImage)
        .Field("blackMask", &S::blackMask)
        .Field("selectedMask", &S::selectedMask)
        .Field("check", &S::check)
        .Field("nameText", &S::nameText)
        .Method("Init", &S::Init);
}

ENGINE_TYPE(Slides::ToolShopDisplay, "Slides.ToolShopDisplay") {
    using D = Slides::ToolShopDisplay;
    type.Base<engine::Component>()
        .Field("nameText", &D::nameText)
        .Field("icon", &D::icon)
        .Field("addSpeedNum", &D::addSpeedNum)
        .Field("priceText", &D::priceText)
        .Field("buttons", &D::buttons);
}

ENGINE_TYPE(Slides::ToolShopButtons, "Slides.ToolShopButtons") {
    using B = Slides::ToolShopButtons;
    type.Base<engine::Component>()
        .Field("buy", &B::buy)
        .Field("arm", &B::arm)
        .Field("armed", &B::armed)
        .Field("moneyManager", &B::moneyManager)
        .Field("onArm", &B::onArm)
        .Method("Buy", &B::Buy)
        .Method("Arm", &B::Arm);
}

ENGINE_TYPE(Slides::ToolShop, "Slides.ToolShop") {
    using T = Slides::ToolShop;
    type.Base<engine::Component>()
        .Field("slotTemplate", &T::slotTemplate)
        .Field("slotRoot", &T::slotRoot)
        .Field("display", &T::display)
        .Field("unlock", &T::unlock)
        .Method("RefreshShop", &T::RefreshShop);
}

ENGINE_TYPE(Slides::SlideTrail, "Slides.SlideTrail") {
    using T = Slides::SlideTrail;
    // color is listed, so the trail can have a colour before any tool is equipped.
    type.Base<engine::Component>()
        .Field("startClimb", &T::startClimb)
        .Field("slideComplete", &T::slideComplete)
        .Field("particleParent", &T::particleParent)
        .Field("trailRenderer", &T::trailRenderer)
        .Field("color", &T::color)
        .Field("equipment", &T::equipment)
        .Method("OnStartClimb", &T::OnStartClimb)
        .Method("OnSlideComplete", &T::OnSlideComplete);
}
