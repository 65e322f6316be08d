#pragma once
// DelayTrigger: raises onTrigger once a collider tagged triggerTag has stayed
// inside its trigger volume for delayTime game seconds. Each collider has its
// own delay; leaving stops it, and entering again starts a new one. Staying
// longer raises nothing more.
//
// onTrigger is wired in the scene like a button's onClick:
//   "onTrigger": [{"target": "@door", "method": "Open"}]

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/events.h"

class DelayTrigger : public engine::Component {
  public:
    float delayTime = 0.5f;
    engine::ui::UiEvent<> onTrigger;
    std::string triggerTag = "Player";
    std::vector<engine::Ref<engine::Collider>> triggerColliders;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The delays now running.
    std::size_t PendingCount() const { return delays_.size(); }

  private:
    bool Tagged(const engine::Collider& other) const;
    bool Inside(const engine::Collider* c) const;
    engine::Routine Delay(engine::Ref<engine::Collider> collider);
    void DropDelay(const engine::Collider* c, bool stop);

    std::vector<std::pair<engine::Ref<engine::Collider>, engine::RoutineHandle>> delays_;
};
