#pragma once
// Generals::FloatingText floats a group of world texts by moveDisplament over
// `duration` seconds while fading them out, then hides its object and puts the
// texts back at their rest state (position and colours taken at the first
// Play, or again when the object was moved between two floats). A Play during
// a float starts again from the rest state.

#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/world_text.h"

namespace Generals {

class FloatingText : public engine::Component {
  public:
    // Fields, in declaration order.
    std::vector<engine::Ref<engine::ui::WorldText>> texts;
    float duration = 1.0f;
    glm::vec3 moveDisplament{0.0f, 0.2f, 0.0f};
    bool isWorldSpace = true;
    glm::vec3 originalPosition{0.0f};
    std::vector<glm::vec4> originalColors;
    bool hasSavedState = false;
    glm::vec3 sessionInitialPosition{0.0f};
    std::vector<glm::vec4> sessionInitialColors;
    bool hasSessionInitial = false;

    void Play();
    void Stop();
    void RestoreToInitialState();
    bool IsFloating() const { return static_cast<bool>(floatRoutine_); }

    void OnDisable() override { Stop(); }

  private:
    engine::Routine Float();
    glm::vec3 CurrentPosition() const;
    void SetPosition(const glm::vec3& p);
    void RecordRestState(const glm::vec3& p);
    void ApplyColors(const std::vector<glm::vec4>& colors, float alphaFactor);
    engine::RoutineHandle floatRoutine_;
};

}  // namespace Generals
