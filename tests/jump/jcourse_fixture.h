#pragma once
// A Jump test world for the course, coins, shoes and HUD: the jump rig's world
// (jcore_fixture.h) plus a registered coin item, inventories, trigger volumes
// and a save manager over the course's saveables.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "games/jump/coins.h"
#include "games/jump/course.h"
#include "games/jump/multiplier.h"
#include "jcore_fixture.h"
#include "shell/items/inventory.h"
#include "shell/items/item_factory.h"

namespace jcoursetest {

using jumptest::kCoinId;

class JumpCourseFixture : public jcoretest::JumpCoreFixture {
  protected:
    std::shared_ptr<Items::ItemSO> coin;
    Items::ItemFactory* items = nullptr;

    // The scene's item registry with the coin and the given items.
    Items::ItemFactory* Items(std::vector<std::shared_ptr<Items::ItemSO>> more = {}) {
        coin = MakeCoin();
        Make("Items", [&](engine::Entity& e) {
            items = e.AddComponent<Items::ItemFactory>();
            items->itemSOList.push_back(coin);
            for (auto& m : more) items->itemSOList.push_back(m);
        });
        return items;
    }

    // A bare player (tag "Player", a capsule controller) with an inventory.
    engine::Entity* Player(glm::vec3 pos = {0, 0, 0}) {
        return Make("Player", [&](engine::Entity& e) {
            e.SetTag("Player");
            e.GetTransform().SetPosition(pos);
            auto* c = e.AddComponent<engine::CharacterController>();
            c->center = {0, 0.7f, 0};
            e.AddComponent<Items::Inventory>();
        });
    }

    // A trigger box at `pos`; `setup` adds the component under test.
    engine::Entity* Trigger(const std::string& name, glm::vec3 pos, glm::vec3 size,
                            const std::function<void(engine::Entity&)>& setup = {}) {
        return Make(name, [&](engine::Entity& e) {
            e.GetTransform().SetPosition(pos);
            auto* b = e.AddComponent<engine::BoxCollider>();
            b->size = size;
            b->isTrigger = true;
            if (setup) setup(e);
        });
    }
};

}  // namespace jcoursetest
