/*
 * Fills the slots and the detail display of a coloured-item grid from their item assets, and
 * places child objects in rows. ColorItemGrid::InitUI lets the base build, refresh and wire the
 * slots, then may switch one toggle on, and a slot's selection leads through the base to
 * ColorItemDisplay::Refresh. SlotGridLayout shares no state with the grid and works on the
 * children of its own object.
 */
#include "ui/grid/color_items.h"

#include <algorithm>

#include "engine/types.h"
#include "engine/ui/rect_transform.h"

namespace UI::GridPanel {

void ColorItemSlot::Refresh() {
    const auto& item = Data();
    // An empty slot is reset too, so it can't keep an earlier item's look: glm::vec4(0.5f) sets
    // all four components, giving a half-transparent grey.
    if (auto* i = icon.Get()) i->color = item ? item->color : glm::vec4(0.5f);
    if (auto* t = label.Get()) t->text = item ? item->displayName : std::string();
}

void ColorItemDisplay::Refresh(ISlot<ColorItemSO>* slot) {
    // The base stores the slot's item first, so CurrentData() below is already the new one. For a
    // null slot or an empty item it has cleared the data and closed the object, and the early
    // return leaves it closed.
    DisplayBase::Refresh(slot);
    const auto& item = CurrentData();
    if (!item) return;
    Open();
    if (auto* s = swatch.Get()) s->color = item->color;
    if (auto* t = title.Get()) t->text = item->displayName;
    if (auto* d = details.Get()) d->text = item->description;
}

void ColorItemGrid::InitUI() {
    // Must come first: Slots() reads the list that the base fills, and the listeners that lead to
    // the display are added there.
    GridPanel::InitUI();
    if (!selectFirst) return;
    for (auto* slot : Slots())
        if (auto* c = dynamic_cast<engine::Component*>(slot))
            if (auto* t = c->GetEntity()->GetComponent<engine::ui::Toggle>()) {
                t->SetIsOn(true);
                return;
            }
}

void SlotGridLayout::Arrange() {
    // A column count of zero would make the division and remainder below divide by zero.
    const int cols = std::max(1, columns);
    int i = 0;
    engine::Entity* self = GetEntity();
    for (std::size_t c = 0; c < self->ChildCount(); ++c) {
        engine::Entity* child = self->Child(c);
        // Skipped children don't advance i, so a hidden slot leaves no gap in the rows.
        if (!child->ActiveSelf()) continue;
        auto* rt = child->GetComponent<engine::ui::RectTransform>();
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f, 1.0f);
        rt->sizeDelta = cellSize;
        // Rows go down from the top-left anchor, hence the negative y. With the default sizes and
        // 4 columns, i = 5 is column 1, row 1, placed at (110, -110).
        rt->anchoredPosition = {static_cast<float>(i % cols) * (cellSize.x + spacing.x),
                                -static_cast<float>(i / cols) * (cellSize.y + spacing.y)};
        ++i;
    }
}

}  // namespace UI::GridPanel

using namespace UI::GridPanel;

ENGINE_TYPE(ColorItemSO, "UI.GridPanel.ColorItemSO") {
    type.Base<engine::Asset>()
        .Field("id", &ColorItemSO::id)
        .Field("displayName", &ColorItemSO::displayName)
        .Field("description", &ColorItemSO::description)
        .Field("color", &ColorItemSO::color);
}

ENGINE_TYPE(ColorItemSlot, "UI.GridPanel.ColorItemSlot") {
    type.Base<engine::Component>()
        .Field("toggle", &ColorItemSlot::toggle)
        .Field("Data", &ColorItemSlot::data)
        .Field("icon", &ColorItemSlot::icon)
        .Field("label", &ColorItemSlot::label);
}

ENGINE_TYPE(ColorItemDisplay, "UI.GridPanel.ColorItemDisplay") {
    type.Base<engine::Component>()
        .Field("currentData", &ColorItemDisplay::currentData)
        .Field("swatch", &ColorItemDisplay::swatch)
        .Field("title", &ColorItemDisplay::title)
        .Field("details", &ColorItemDisplay::details);
}

ENGINE_TYPE(ColorItemGrid, "UI.GridPanel.ColorItemGrid") {
    type.Base<engine::Component>()
        .Field("dataList", &ColorItemGrid::dataList)
        .Field("slotTemplate", &ColorItemGrid::slotTemplate)
        .Field("slotParent", &ColorItemGrid::slotParent)
        .Field("display", &ColorItemGrid::display)
        .Field("selectFirst", &ColorItemGrid::selectFirst)
        .Method("RefreshUI", &ColorItemGrid::RefreshUI);
}

ENGINE_TYPE(SlotGridLayout, "UI.GridPanel.SlotGridLayout") {
    type.Base<engine::Component>()
        .Field("cellSize", &SlotGridLayout::cellSize)
        .Field("spacing", &SlotGridLayout::spacing)
        .Field("columns", &SlotGridLayout::columns)
        .Method("Arrange", &SlotGridLayout::Arrange);
}
