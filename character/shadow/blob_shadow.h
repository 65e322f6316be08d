#pragma once
// A soft round shadow on the ground under a character: its own object (a flat
// transparent quad drawn by its renderer) is put each frame where a ray down
// from the target first meets something that isn't the target's own, lying
// flat on it; it shrinks as the target rises and hides when no ground is
// within maxDistance. Registered as "Characters.BlobShadow".

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace Characters {

class BlobShadow : public engine::Component {
public:
    engine::Ref<engine::Entity> target;  // the character (its feet at its position)
    float size = 1.0f;                   // diameter on the ground, in metres
    float maxDistance = 30.0f;
    float fadeHeight = 6.0f;  // at this height above the ground it is at its smallest
    float lift = 0.03f;       // above the ground, against flicker

    void OnLateUpdate() override;

    bool Grounded() const { return grounded_; }

private:
    bool grounded_ = false;
};

}  // namespace Characters
