/*
 * Turns tool assets into equipped tools and sells their upgrades. ToolFactory finds an asset by
 * type and level; TreasureTool puts its model into the slots and keeps its attribute values for
 * lookup; TreasureToolManager reaches the tools by type and carries their levels to and from the
 * save. A ShopRegion works out the price of the next level and announces the player over the event
 * bus, and PurchaseButton answers by showing that price and running the purchase. The factory must
 * have built its dictionary before tools are equipped by level, as in Load and UpgradeTool.
 */
#include "games/treasure/tools.h"

#include "core/events/event_bus.h"
#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "core/tools/transform_extension.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/gather.h"
#include "games/treasure/money.h"
#include "games/treasure/treasure_string.h"
#include "ui/widgets/text_prompt.h"

namespace Treasures {

void ShowTreasurePrompt(const engine::Component& from, const std::string& text, float seconds) {
    // Falls back to the current world when the component belongs to none; with no world or no
    // prompt the text is dropped.
    engine::World* w = from.GetWorld() ? from.GetWorld() : engine::World::Current();
    if (!w) return;
    if (UI::TextPrompt* p = w->FindObjectOfType<UI::TextPrompt>()) p->Show(text, seconds);
}

void PlayTreasureSound(const std::string& name) {
    if (!engine::World::Current()) return;
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio(name);
}

// ---- ToolFactory -------------------------------------------------------------------

void ToolFactory::OnCreate() {
    // The base call has to come first, as IsDuplicate is asked right after it. A duplicate factory
    // leaves its dictionary unbuilt.
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    BuildDictionary();
}

void ToolFactory::BuildDictionary() {
    toolDictionary.clear();
    for (const auto& tool : toolList) {
        if (!tool) continue;
        auto& levels = toolDictionary[tool->toolType];
        // emplace keeps the entry that is already there, so of two assets with the same type and
        // level the first in toolList is used and the second is only logged.
        if (!levels.emplace(tool->level, tool).second)
            engine::LogWarningF("ToolFactory: duplicate tool for type {} level {}", NameOf(tool->toolType),
                                tool->level);
    }
}

// Picks the exact level, else the nearest one below, else the lowest there is. With levels 0, 1
// and 3, asking for 2 gives 1, asking for 7 gives 3 and asking for -1 gives 0. Null comes back
// only when the type has no entry, so a caller that needs the exact level must compare it, as
// GetNeedPrice does.
engine::AssetRef<TreasureToolSO> ToolFactory::GetToolRef(ToolType type, int level) const {
    auto t = toolDictionary.find(type);
    if (t == toolDictionary.end() || t->second.empty()) return nullptr;
    const auto& levels = t->second;
    auto exact = levels.find(level);
    if (exact != levels.end()) return exact->second;
    // The exact level was ruled out above, so lower_bound points at the first higher level or the
    // end, and the entry before it is the nearest lower one.
    auto above = levels.lower_bound(level);
    if (above != levels.begin()) return std::prev(above)->second;
    return levels.begin()->second;
}

TreasureToolSO* ToolFactory::GetTool(ToolType type, int level) const { return GetToolRef(type, level).get(); }

// ---- TreasureTool ------------------------------------------------------------------

void TreasureTool::OnCreate() {
    // Runs the asset set in the scene through Equip so that its model appears in the slots.
    Equip(currentTool);
    RefreshCurrentAttributes();
}

// The asset is taken by value, which lets OnCreate pass currentTool itself. Old models are cleared
// before the null test, so equipping nothing leaves the slots empty.
void TreasureTool::Equip(engine::AssetRef<TreasureToolSO> tool) {
    currentTool = std::move(tool);
    for (const auto& slot : slots)
        if (engine::Entity* s = slot.Get()) {
            for (const auto& child : s->Children()) child->SetActive(false);  // gone at once; destroyed at frame end
            Tools::TransformExtension::ClearChildren(&s->GetTransform());
        }
    if (!currentTool) return;
    // Done before the model checks, so a tool without a model still has its attribute values.
    RefreshCurrentAttributes();
    engine::World* w = GetWorld();
    if (!w || currentTool->toolModel.Empty()) return;
    for (const auto& slot : slots) {
        engine::Entity* s = slot.Get();
        if (!s) continue;
        if (engine::Entity* model = w->Instantiate(currentTool->toolModel, s)) {
            // Resets the model's local transform so that the slot alone decides position, rotation
            // and scale. glm's quaternion constructor takes w first, which makes (1, 0, 0, 0) the
            // identity.
            engine::Transform& t = model->GetTransform();
            t.SetLocalPosition(glm::vec3(0.0f));
            t.SetLocalRotation(glm::quat(1, 0, 0, 0));
            t.SetLocalScale(glm::vec3(1.0f));
        }
    }
}

// The level reached can differ from newLevel because of the factory's fallback: asking for 4 when
// 3 is the highest equips 3. Callers read level() afterwards to learn the result. Without a
// factory the slots are emptied.
void TreasureTool::EquipTool(int newLevel) {
    ToolFactory* f = ToolFactory::Instance();
    Equip(f ? f->GetToolRef(toolType(), newLevel) : nullptr);
}

void TreasureTool::RefreshCurrentAttributes() {
    attributeValues.clear();
    if (!currentTool) return;
    // If an asset lists an attribute twice, the first value stays and the second is logged.
    for (const ToolAttribute& a : currentTool->attributes)
        if (!attributeValues.emplace(a.attributeName, a.value).second)
            engine::LogWarningF("Attribute {} already exists in the dictionary.", NameOf(a.attributeName));
}

// An attribute the tool doesn't have reads as 0, so callers can't tell it from one set to 0.
float TreasureTool::GetAttributeValue(AttributeName name) const {
    auto it = attributeValues.find(name);
    return it == attributeValues.end() ? 0.0f : it->second;
}

// ---- TreasureToolManager -----------------------------------------------------------

void TreasureToolManager::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    // Tools found below this entity are appended to those the scene already lists. The dictionary
    // then takes the first tool of each type, while Save and Load walk the whole list.
    if (engine::Entity* e = GetEntity())
        for (TreasureTool* t : ActiveBelow<TreasureTool>(*e)) toolList.emplace_back(t);
    toolDictionary.clear();
    for (const auto& ref : toolList) {
        TreasureTool* t = ref.Get();
        if (!t) continue;
        if (!toolDictionary.emplace(t->toolType(), ref).second)
            engine::LogWarningF("Tool of type {} already exists in the dictionary.", NameOf(t->toolType()));
    }
}

TreasureTool* TreasureToolManager::GetTool(ToolType type) const {
    auto it = toolDictionary.find(type);
    return it == toolDictionary.end() ? nullptr : it->second.Get();
}

// Returns 0 when the manager, the tool or the attribute is missing, so callers need no checks of
// their own.
float TreasureToolManager::ToolValue(ToolType type, AttributeName name) {
    TreasureToolManager* m = Instance();
    TreasureTool* t = m ? m->GetTool(type) : nullptr;
    return t ? t->GetAttributeValue(name) : 0.0f;
}

TreasureSaveData TreasureToolManager::Save(TreasureSaveData data) {
    // The incoming list is emptied first, so repeated saves don't pile up entries for the same
    // tools.
    data.toolSaveDataList.clear();
    for (const auto& ref : toolList)
        if (TreasureTool* t = ref.Get()) data.toolSaveDataList.push_back({t->toolType(), t->level()});
    return data;
}

void TreasureToolManager::Load(const TreasureSaveData& data) {
    for (const auto& ref : toolList) {
        TreasureTool* t = ref.Get();
        if (!t) continue;
        // A tool with no entry in the save goes to level 0; with several entries for its type, the
        // first counts.
        int level = 0;
        for (const ToolSaveData& s : data.toolSaveDataList)
            if (s.toolType == t->toolType()) {
                level = s.level;
                break;
            }
        t->EquipTool(level);
    }
}

// ---- ShopMessage -------------------------------------------------------------------

void ShopMessage::SetPrice(std::int64_t price) {
    if (engine::ui::WorldText* t = priceText.Get()) t->text = "$" + Tools::NumberType::FormatLong(price);
}

// A level already owned shows the check mark in place of its price.
void ShopMessage::SetChecked(bool isChecked) {
    if (engine::Entity* s = checkedSprite.Get()) s->SetActive(isChecked);
    if (engine::ui::WorldText* t = priceText.Get()) t->SetEnabled(!isChecked);
}

// ---- ShopRegion --------------------------------------------------------------------

void ShopRegion::OnCreate() {
    // The position in this list matters: Refresh treats the sign at index i as the one for level
    // i.
    shopMessages.clear();
    if (engine::Entity* e = GetEntity())
        for (ShopMessage* m : ActiveBelow<ShopMessage>(*e)) shopMessages.emplace_back(m);
    Refresh();
}

void ShopRegion::OnStart() { StartRoutine(RefreshNextFrame()); }

// The second refresh, one frame later, picks up a tool level that changed after OnCreate had set
// the signs.
engine::Routine ShopRegion::RefreshNextFrame() {
    co_await engine::NextFrame();
    Refresh();
}

// prices[i] is the cost of reaching level i, and -1 means nothing is for sale. With prices 0, 100
// and 300, level 1 gives 300, while level 2 gives -1 because index 3 is past the end.
std::int64_t ShopRegion::GetNeedPrice() const {
    const std::size_t next = static_cast<std::size_t>(level) + 1;
    // The test for a negative level is needed on its own: for -1 the unsigned sum wraps round to
    // 0, which would pass the size test.
    if (level < 0 || next >= prices.size()) return -1;
    // Only a level that exists can be sold: a gap in the levels or a price
    // beyond the last level would take the money and leave the tool as it was.
    TreasureTool* tool = treasureTool.Get();
    ToolFactory* factory = ToolFactory::Instance();
    if (!tool || !factory) return -1;
    TreasureToolSO* asset = factory->GetTool(tool->toolType(), level + 1);
    // GetTool may answer with a lower level. With levels 1 and 3 and the tool at 1, asking for 2
    // returns level 1, and the comparison rejects it.
    if (!asset || asset->level != level + 1) return -1;
    return prices[next];
}

// Success is judged by the level read back from the tool, not by the request: if the factory falls
// back to the same level, the result is false and the caller keeps the money.
bool ShopRegion::UpgradeTool() {
    const int before = level;
    if (TreasureTool* t = treasureTool.Get()) {
        t->EquipTool(level + 1);
        level = t->level();
    }
    Refresh();
    return level > before;
}

void ShopRegion::Refresh() {
    // The tool is the source of the level; the region's own copy is renewed here before the signs
    // use it.
    if (TreasureTool* t = treasureTool.Get()) level = t->level();
    for (std::size_t i = 0; i < shopMessages.size(); ++i) {
        ShopMessage* m = shopMessages[i].Get();
        if (!m) continue;
        if (i < prices.size()) {
            m->SetPrice(prices[i]);
            // Levels up to the current one are checked: at level 1, signs 0 and 1 are checked and
            // sign 2 shows its price.
            m->SetChecked(level >= static_cast<int>(i));
        } else {
            engine::LogWarningF("Not enough prices provided for shop messages. Message index: {}", i);
        }
    }
}

void ShopRegion::OnTriggerEnter(engine::Collider&) {
    // The region sends itself, so the listening button knows which tool and prices to offer.
    EventSystems::EventBus::EventTrigger<ShopRegion*>(TreasureString::OnPlayerEnterShopRegion, this);
}

void ShopRegion::OnTriggerExit(engine::Collider&) {
    EventSystems::EventBus::EventTrigger<ShopRegion*>(TreasureString::OnPlayerExitShopRegion, this);
}

// ---- PurchaseButton ----------------------------------------------------------------

void PurchaseButton::InitUI() {
    // The bus listeners are added once however often InitUI runs. They stay while the panel is
    // hidden, which is how Show can switch its inactive entity on again.
    if (!registered_) {
        EventSystems::EventBus::AddEventListener(TreasureString::OnPlayerEnterShopRegion, this, &PurchaseButton::Show);
        EventSystems::EventBus::AddEventListener(TreasureString::OnPlayerExitShopRegion, this, &PurchaseButton::Hide);
        registered_ = true;
    }
    if (engine::ui::Button* b = button.Get()) {
        b->onClick.RemoveListener(clickId_);
        engine::Ref<PurchaseButton> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (PurchaseButton* p = self.Get()) p->OnPurchaseButtonClicked();
        });
    }
}

void PurchaseButton::OnDestroy() {
    if (!registered_) return;
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnPlayerEnterShopRegion, this, &PurchaseButton::Show);
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnPlayerExitShopRegion, this, &PurchaseButton::Hide);
    registered_ = false;
}

// The text is worked out on entry; a negative price stands for the highest level reached.
void PurchaseButton::Show(ShopRegion* region) {
    currentRegion.Reset(region);
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
    if (!region) return;
    const std::int64_t price = region->GetNeedPrice();
    if (engine::ui::Text* t = descriptionText.Get())
        t->text = price < 0 ? std::string("已满级") : "升级需要$" + Tools::NumberType::FormatLong(price);
}

void PurchaseButton::Hide(ShopRegion*) {
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

void PurchaseButton::OnPurchaseButtonClicked() {
    ShopRegion* region = currentRegion.Get();
    if (!region) {
        Hide(nullptr);
        return;
    }
    // Price and money are read anew at the click, since either may have changed since Show. A
    // price of 0 is a valid offer; only negative values mean none.
    const std::int64_t price = region->GetNeedPrice();
    TreasureMoneyManager* money = TreasureMoneyManager::Instance();
    if (price >= 0 && money && money->money.Value() >= price) {
        // The upgrade comes before the payment, so a failed one returns with the money untouched.
        if (!region->UpgradeTool()) {
            // GetNeedPrice only offers levels that exist; keep the money should it fail anyway.
            ShowTreasurePrompt(*this, "已满级", 2.0f);
            return;
        }
        // Money is reduced before the save is written, so the save follows both the new level and
        // the payment.
        money->money.Value(money->money.Value() - price);
        WriteTreasureSave("PurchaseButton");
        PlayTreasureSound("Buy");
        Hide(region);
        return;
    }
    ShowTreasurePrompt(*this, price < 0 ? "已满级" : "金币不足", 2.0f);
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::ToolAttribute, "Treasures.ToolAttribute") {
    type.Field("attributeName", &Treasures::ToolAttribute::attributeName)
        .Field("value", &Treasures::ToolAttribute::value);
}

// toolType and level together form the key under which ToolFactory files the asset.
ENGINE_TYPE(Treasures::TreasureToolSO, "Treasures.TreasureToolSO") {
    type.Base<engine::Asset>()
        .Field("level", &Treasures::TreasureToolSO::level)
        .Field("toolType", &Treasures::TreasureToolSO::toolType)
        .Field("toolModel", &Treasures::TreasureToolSO::toolModel)
        .Field("attributes", &Treasures::TreasureToolSO::attributes);
}

ENGINE_TYPE(Treasures::ToolFactory, "Treasures.ToolFactory") {
    type.Base<engine::Component>().Field("toolList", &Treasures::ToolFactory::toolList);
}

// The attribute values are not registered, as they are rebuilt from currentTool.
ENGINE_TYPE(Treasures::TreasureTool, "Treasures.TreasureTool") {
    type.Base<engine::Component>()
        .Field("currentTool", &Treasures::TreasureTool::currentTool)
        .Field("slots", &Treasures::TreasureTool::slots);
}

ENGINE_TYPE(Treasures::TreasureToolManager, "Treasures.TreasureToolManager") {
    type.Base<engine::Component>().Field("toolList", &Treasures::TreasureToolManager::toolList);
}

ENGINE_TYPE(Treasures::ShopMessage, "Treasures.ShopMessage") {
    type.Base<engine::Component>()
        .Field("priceText", &Treasures::ShopMessage::priceText)
        .Field("checkedSprite", &Treasures::ShopMessage::checkedSprite);
}

// The level and the signs are left out: Refresh reads the one from the tool, and OnCreate collects
// the other.
ENGINE_TYPE(Treasures::ShopRegion, "Treasures.ShopRegion") {
    type.Base<engine::Component>()
        .Field("treasureTool", &Treasures::ShopRegion::treasureTool)
        .Field("prices", &Treasures::ShopRegion::prices);
}

ENGINE_TYPE(Treasures::ShopSystem, "Treasures.ShopSystem") {
    type.Base<engine::Component>().Field("toolList", &Treasures::ShopSystem::toolList);
}

ENGINE_TYPE(Treasures::PurchaseButton, "Treasures.PurchaseButton") {
    type.Base<engine::Component>()
        .Field("descriptionText", &Treasures::PurchaseButton::descriptionText)
        .Field("currentRegion", &Treasures::PurchaseButton::currentRegion)
        .Field("button", &Treasures::PurchaseButton::button)
        .Method("OnPurchaseButtonClicked", &Treasures::PurchaseButton::OnPurchaseButtonClicked);
}
