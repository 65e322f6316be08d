#pragma once
// A grid of plain coloured items for developer scenes (the UI test scene),
// and the layout that places the slots of a grid in rows.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/asset.h"
#include "engine/ui/graphic.h"
#include "ui/grid/grid_panel.h"

namespace UI::GridPanel {

class ColorItemSO : public engine::Asset {
  public:
    std::int64_t id = 0;
    std::string displayName;
    std::string description;
    glm::vec4 color{1.0f};
};

class ColorItemSlot : public SlotBase<ColorItemSO> {
  public:
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> label;
    void Refresh() override;
};

class ColorItemDisplay : public DisplayBase<ColorItemSO> {
  public:
    engine::Ref<engine::ui::Image> swatch;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> details;
    void Refresh(ISlot<ColorItemSO>* slot) override;
};

class ColorItemGrid : public GridPanel<ColorItemSO> {
  public:
    bool selectFirst = true;  // turn the first slot's toggle on once built
    void InitUI() override;
};

// Places the active children of its object in rows from the top-left corner:
// cellSize each, spacing between, `columns` per row (at least 1).
class SlotGridLayout : public engine::Component {
  public:
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{10.0f, 10.0f};
    int columns = 4;
    void OnCreate() override { Arrange(); }
    void OnLateUpdate() override { Arrange(); }
    void Arrange();
};

}  // namespace UI::GridPanel
