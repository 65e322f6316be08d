#pragma once
// GuideArrow: a trail of arrows on the ground from startPoint (the player) to a
// target, with a distance label ("12m") and a destination label over the target.
//
// ShowGuide(target) shows it, HideGuide() hides it (the target is kept),
// SetTarget(target) only changes the target. The maxArrowCount arrows are made
// once, as children of this object, from arrowTemplate; afterwards they are only
// switched on and off. Every frame while showing: n = floor(distance /
// arrowSpacing) clamped to minArrowCount..maxArrowCount arrows, evenly spaced
// with the last on the target, turned (smoothly) toward the target and laid
// flat (a 90 degree turn about their own x axis). The labels sit 50 and 30
// screen pixels above the target as the main camera sees it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

class GuideArrow : public engine::Component {
  public:
    static inline engine::Ref<GuideArrow> instance;  // the guide created last

    engine::Ref<engine::Entity> arrowTemplate;
    engine::Ref<engine::Entity> startPoint;
    float arrowSpacing = 1.5f;
    float rotationSmoothSpeed = 5.0f;
    float nearThreshold = 2.0f;
    int minArrowCount = 3;
    int maxArrowCount = 15;
    std::vector<engine::Ref<engine::Entity>> arrows;
    std::vector<glm::quat> arrowRotations;
    engine::Ref<engine::Entity> targetTransform;
    bool isShowing = false;
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<engine::ui::Text> destinationText;

    static GuideArrow* Instance() { return instance.Get(); }

    void OnCreate() override;
    void OnUpdate() override;

    void ShowGuide(engine::Entity* target);
    void HideGuide();
    void SetTarget(engine::Entity* target) { targetTransform.Reset(target); }

    // The arrow count for a distance (the rule above).
    int ArrowCountFor(float distance) const;
    // "2m" for 2.5, "4m" for 3.5: the nearest metre, halves to even.
    static std::string DistanceLabel(float distance);

  private:
    void CreateArrows();
    void UpdateArrows(float dt);
    void UpdateTexts();
};
