#pragma once
// Test::TestText: a developer component that shows the equipped tool's index
// every frame. Developer scenes only; no player scene holds it.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "games/slide/tools.h"

namespace Test {

class TestText : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<Slides::PlayerUnlock> unlock;

    void OnUpdate() override;
};

}  // namespace Test
