#pragma once
// The base of the Jump test worlds: a world test with an empty "Jump" scene,
// the game's save manager over objects of the test and its stored record, the
// money multiplier, and the coin item (as the scene registers it, and its
// count in an inventory and in the save).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/save/save_system.h"
#include "engine/entity.h"
#include "games/jump/jump_save.h"
#include "games/jump/multiplier.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "world_test.h"

namespace jumptest {

inline constexpr std::int64_t kCoinId = 1;

class JumpWorld : public gametest::WorldTest {
  protected:
    JumpWorld() : WorldTest("Jump") {}

    // A save manager over the given objects, in list order (it loads at the first frame).
    Jumps::JumpSaveManager* Manager(std::vector<engine::Entity*> saveList) {
        Jumps::JumpSaveManager* m = nullptr;
        Make("SaveManager", [&](engine::Entity& e) {
            m = e.AddComponent<Jumps::JumpSaveManager>();
            for (engine::Entity* s : saveList) m->saveList.emplace_back(s);
        });
        return m;
    }
    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(Jumps::kJumpSaveName); }

    Jumps::JumpMoneyMultiplier* Multiplier(float base = 1.0f) {
        Jumps::JumpMoneyMultiplier* m = nullptr;
        Make("Multiplier", [&](engine::Entity& e) {
            m = e.AddComponent<Jumps::JumpMoneyMultiplier>();
            m->orginalValue = base;
        });
        return m;
    }

    // The coin item as the scene's registry holds it.
    static std::shared_ptr<Items::ItemSO> MakeCoin() {
        auto coin = std::make_shared<Items::ItemSO>();
        coin->id = kCoinId;
        coin->displayName = "金币";
        coin->maxStack = 1000000000;
        return coin;
    }
    static std::int64_t Coins(const Items::Inventory& inv) { return inv.GetTotalQuantity(kCoinId); }
    // The stored total of an item (0 when nothing was written).
    static std::int64_t StoredQuantity(std::int64_t id) {
        auto j = Stored();
        if (!j) return 0;
        std::int64_t total = 0;
        for (const auto& s : (*j)["inventoryItems"])
            if (s["id"] == id) total += s["quantity"].get<std::int64_t>();
        return total;
    }
};

}  // namespace jumptest
