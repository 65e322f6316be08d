#pragma once
// A small lane world: the run managers with the lane manager under the save
// manager, a player stand-in (tagged "Player", a capsule, the sink value and
// the struggle), the two lane channels, and lanes made on request: a region
// from z0 to z0 + length with start, middle and end points and a restart point
// 1.2 before it.

#include <memory>
#include <string>

#include "core/events/event_so.h"
#include "engine/physics/physics.h"
#include "games/run/hazards.h"
#include "games/run/sinking.h"
#include "games/run/struggle_ui.h"
#include "run_fixture.h"

namespace runtest {

class LanesFixture : public RunFixture {
  protected:
    std::shared_ptr<EventSystems::EventSO> start = std::make_shared<EventSystems::EventSO>();
    std::shared_ptr<EventSystems::EventSO> end = std::make_shared<EventSystems::EventSO>();
    // These pointers own nothing: they stay null until Build or Player fills them, and they are
    // dead once the world that holds the entities is gone.
    Runs::LevelManager* manager = nullptr;
    engine::Entity* player = nullptr;
    engine::CharacterController* capsule = nullptr;
    Runs::SinkValue* sink = nullptr;
    Runs::PlayerStruggle* struggle = nullptr;

    // Handles to the parts of one lane, filled while MakeLane runs; they do not keep the lane
    // alive.
    struct Lane {
        Runs::SinkingLevel* level = nullptr;
        Runs::SinkingRagion* region = nullptr;
        Runs::SinkSpeedController* controller = nullptr;
        engine::Entity* restart = nullptr;
    };

    // The managers; with `withSave` the save manager over them and the lane manager.
    void Build(bool withSave = true) {
        managers = Make("RunManagers", [&](engine::Entity& e) {
            attribute = e.AddComponent<Runs::SpeedAttribute>();
            points = e.AddComponent<Runs::SpeedValue>();
            respawn = e.AddComponent<Runs::RespawnSystem>();
            respawn->speedAttribute = attribute;
            respawn->speedValue = points;
            e.AddComponent<Runs::SpeedDataMap>();
            manager = e.AddComponent<Runs::LevelManager>();
            manager->onRunLevelStart = start;
            manager->onRunLevelEnd = end;
            // The save list takes an entity, here the one that carries the managers and the save
            // manager itself.
            if (withSave) e.AddComponent<Runs::RunSaveManager>()->saveList.emplace_back(&e);
        });
    }
    // A player stand-in at `at` (no rig: the tests move it by hand).
    void Player(glm::vec3 at = {0, 1, 0}) {
        player = Make("Player", [&](engine::Entity& e) {
            e.SetTag("Player");
            e.GetTransform().SetPosition(at);
            capsule = e.AddComponent<engine::CharacterController>();
            sink = e.AddComponent<Runs::SinkValue>();
            struggle = e.AddComponent<Runs::PlayerStruggle>();
        });
    }
    // Writes the position directly, so the player jumps to z without passing the points between; x
    // stays 0 and y stays 1, within the height of the region box.
    void PlaceZ(float z) { player->GetTransform().SetPosition({0, 1, z}); }

    // With z0 = 0 and the default length 11 the root stands at z 5.5, the start point at 0, the
    // end point at 11 and the restart point at -1.2.
    Lane MakeLane(int index, float z0, float length = 11.0f, int need = 200, float duration = 5.0f) {
        Lane lane;
        engine::Entity* root = Make("Lane" + std::to_string(index), [&](engine::Entity& e) {
            lane.level = e.AddComponent<Runs::SinkingLevel>();
            lane.level->levelIndex = index;
            lane.level->onRunLevelStart = start;
            lane.level->onRunLevelEnd = end;
            e.GetTransform().SetPosition({0, 0, z0 + length * 0.5f});
        });
        // The points are children of the root, so their positions are offsets from the lane's
        // middle and not world positions.
        auto point = [&](const char* name, glm::vec3 local) {
            return Make(name, [&](engine::Entity& e) { e.GetTransform().SetLocalPosition(local); }, root);
        };
        engine::Entity* s = point("StartPoint", {0, 0, -length * 0.5f});
        engine::Entity* m = point("MidPoint", {0, 0, 0});
        engine::Entity* e = point("EndPoint", {0, 0, length * 0.5f});
        lane.restart = point("RestartPoint", {0, 1, -length * 0.5f - 1.2f});
        lane.level->restartPoint = lane.restart;
        Make("Region", [&](engine::Entity& r) {
            // A height of 3 centred at 1.5 makes the trigger reach from y 0 to y 3, and its depth
            // is the lane length, so its ends lie at the start and end points.
            auto* box = r.AddComponent<engine::BoxCollider>();
            box->size = {9.2f, 3.0f, length};
            box->center = {0, 1.5f, 0};
            box->isTrigger = true;
            lane.region = r.AddComponent<Runs::SinkingRagion>();
            lane.region->onRunLevelStart = start;
            lane.region->onRunLevelEnd = end;
        }, root);
        lane.level->sinkingRagion = lane.region;
        Make("Controller", [&](engine::Entity& c) {
            lane.controller = c.AddComponent<Runs::SinkSpeedController>();
            lane.controller->startPoint = s;
            lane.controller->midPoint = m;
            lane.controller->endPoint = e;
            lane.controller->needSpeedValue = need;
            lane.controller->sinkDuration = duration;
            lane.controller->speedValue = points;
            // The controller starts switched off, so creating a lane does not by itself set its
            // sinking going.
            lane.controller->SetEnabled(false);
        }, root);
        lane.level->sinkSpeedController = lane.controller;
        return lane;
    }
    // Raises the channel by hand, so a test can enter a lane without moving the player through the
    // trigger.
    void Enter(const Lane& l) { start->Invoke<Runs::SinkingRagion*>(l.region); }
    void Leave(const Lane& l) { end->Invoke<Runs::SinkingRagion*>(l.region); }
};

}  // namespace runtest
