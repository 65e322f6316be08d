/*
 * Gives the Market tests short calls that build goods, shelves, managers and a camera, and that
 * move time on. SetUp makes the floor and the root for goods, and a test then calls the builders
 * it needs. Managers() can come before or after the goods, but whatever uses `managers` has to
 * wait for it. Nothing moves by itself: Aim and Frames step the world, so results that need a
 * frame appear only after one of them.
 */
#pragma once
// A Market test world built in code: a private data folder, an empty scene, a
// floor, goods with their collider on a child (as in the shop) and shelves
// with slots, the managers the game's classes look up, and a camera.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"
#include "games/market/camera_event.h"
#include "games/market/hand.h"
#include "games/market/market_objects.h"
#include "games/market/market_types.h"
#include "games/market/shelves.h"
#include "world_test.h"

namespace markettest {

namespace fs = std::filesystem;

// Each call makes a new category, so goods and a shelf that belong together should share one
// result. Without a display name the subcategory is shown: Kind("Cola") displays "Cola".
inline std::shared_ptr<Markets::ItemCategory> Kind(const std::string& sub, const std::string& display = "") {
    auto k = std::make_shared<Markets::ItemCategory>();
    k->subCategory = sub;
    k->displayName = display.empty() ? sub : display;
    return k;
}

class MarketFixture : public gametest::WorldTest {
  protected:
    MarketFixture() : WorldTest("Market") {}

    engine::Entity* managers = nullptr;
    engine::Entity* goodsRoot = nullptr;

    void SetUp() override {
        // The base class goes first, because the floor and the goods root below need its world.
        WorldTest::SetUp();
        Make("Floor", [](engine::Entity& e) {
            // A box 1 high centred at -0.5 has its top at y = 0, the height at which Goods() puts
            // the bottom of an item.
            e.GetTransform().SetPosition({0, -0.5f, 0});
            e.AddComponent<engine::BoxCollider>()->size = glm::vec3(40, 1, 40);
        });
        goodsRoot = world->CreateEntity("Goods");
    }

    // The managers: score, hand (capacity 6), shelves, registry of `goodsRoot`.
    void Managers(int capacity = 6) {
        managers = Make("Managers", [&](engine::Entity& e) {
            e.AddComponent<Markets::ScoreSystem>();
            e.AddComponent<Markets::HandSlot>()->capacity = capacity;
            e.AddComponent<Markets::ContainerManager>();
            e.AddComponent<Markets::MarketObjManager>()->marketObjParent.Reset(goodsRoot);
        });
    }

    // Goods of `kind` lying with its bottom at `pos`, body collider on a child "Body".
    Markets::MarketObj* Goods(const std::shared_ptr<Markets::ItemCategory>& kind, glm::vec3 pos,
                              glm::vec3 size = {0.3f, 0.1f, 0.2f}, engine::Entity* parent = nullptr,
                              glm::quat rot = glm::quat(1, 0, 0, 0), bool active = true) {
        // Without a parent the goods goes under `goodsRoot`, where the registry looks; goods under
        // another root, such as a template, stay out of the registry.
        engine::Entity* g = world->CreateEntity(kind->subCategory, parent ? parent : goodsRoot);
        // Stays inactive while it is put together, so that it already has its category, body and
        // collider when it is switched on.
        g->SetActive(false);
        // The centre is raised by half the height: 0.05 for the default size. The rotation isn't
        // taken into account, so `pos` marks the bottom only for goods turned about the vertical
        // axis.
        g->GetTransform().SetPosition(pos + glm::vec3(0, size.y / 2, 0));
        g->GetTransform().SetRotation(rot);
        auto* m = g->AddComponent<Markets::MarketObj>();
        m->itemCategory = kind;
        engine::Entity* body = world->CreateEntity("Body", g);
        body->SetTag("MarketObject");
        // The size lies in the child's scale, and the collider keeps its default size, so both the
        // box and the visible mesh come out at `size`.
        body->GetTransform().SetLocalScale(size);
        body->AddComponent<engine::BoxCollider>();
        body->AddComponent<engine::MeshFilter>()->primitive = "Box";
        auto* r = body->AddComponent<engine::MeshRenderer>();
        // A material of its own for each goods, so recolouring one leaves the others as they are.
        auto mat = std::make_shared<engine::Material>();
        mat->color = glm::vec4(0.2f, 0.4f, 0.9f, 1.0f);
        r->SetMaterial(mat);
        if (active) g->SetActive(true);
        return m;
    }

    // A shelf of `kind` with `slots` slots 0.5 apart along x, its collider tagged "Container".
    Markets::MarketContainer* Shelf(const std::shared_ptr<Markets::ItemCategory>& kind, glm::vec3 pos, int slots) {
        engine::Entity* s = Make(
            "Shelf" + kind->subCategory,
            [&](engine::Entity& e) {
                e.SetTag("Container");
                e.GetTransform().SetPosition(pos);
                auto* box = e.AddComponent<engine::BoxCollider>();
                // Three slots give a box 2 wide, which reaches past the outer slots at -0.5 and
                // 0.5. Its centre is at half its height, so the shelf stands on `pos`.
                box->size = glm::vec3(slots * 0.5f + 0.5f, 1.5f, 0.6f);
                box->center = glm::vec3(0, 0.75f, 0);
                e.AddComponent<Markets::MarketContainer>()->itemCategory = kind;
                for (int i = 0; i < slots; ++i) {
                    engine::Entity* slot = world->CreateEntity("Slot" + std::to_string(i), &e);
                    // Centres the row on the shelf: 3 slots lie at -0.5, 0 and 0.5, and 5 slots
                    // run from -1 to 1.
                    slot->GetTransform().SetLocalPosition({(i - (slots - 1) / 2.0f) * 0.5f, 0.8f, 0});
                    slot->AddComponent<Markets::ContainerSlot>();
                }
            });
        return s->GetComponent<Markets::MarketContainer>();
    }

    // A camera at `at` looking along `forward`, with the aim ray on it.
    CameraEvent::CameraEventSender* Sender(glm::vec3 at, glm::vec3 forward) {
        // The camera is made before the sender, whose mainCamera isn't set here although Aim()
        // reads it.
        engine::Entity* cam = Make("Camera", [&](engine::Entity& e) {
            e.GetTransform().SetPosition(at);
            e.GetTransform().SetForward(forward);
            e.AddComponent<engine::Camera>();
        });
        // As a child of the camera, the cross moves and turns with it.
        engine::Entity* cross = world->CreateEntity("Cross", cam);
        engine::Entity* s = Make("Sender", [&](engine::Entity& e) {
            e.AddComponent<CameraEvent::CameraEventSender>()->cross.Reset(cross);
        });
        return s->GetComponent<CameraEvent::CameraEventSender>();
    }
    // `at` and `target` must differ, as a zero vector can't be normalized. The single step lets
    // the ray run, so listeners have been told of a change when this returns.
    void Aim(CameraEvent::CameraEventSender* s, glm::vec3 at, glm::vec3 target) {
        auto& t = s->mainCamera->GetEntity()->GetTransform();
        t.SetPosition(at);
        t.SetForward(glm::normalize(target - at));
        world->Step(1.0f / 50);
    }
    // Sixty frames make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
    }
};

// Records what a listener hears.
struct Heard : engine::Component, CameraEvent::ICameraListener {
    // A null entry means that the ray left its target and hit nothing. The pointers are not owned,
    // so they may be followed only while the goods exist.
    std::vector<engine::Collider*> targets;
    void OnCameraTargetChanged(engine::Collider* c) override { targets.push_back(c); }
};

}  // namespace markettest
