#pragma once
// A Jump world with the online clock, the coin registry, a player inventory and
// a reward panel built from code or from the slot template and a reward list.
// Each test has a private data folder and preferences store.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/jump/jump_save.h"
#include "games/jump/multiplier.h"
#include "games/jump/online.h"
#include "games/jump/potions.h"
#include "shell/items/inventory.h"
#include "shell/items/item_factory.h"
#include "shell/items/item_so.h"
#include "ui/widgets/text_prompt.h"
#include "world_test.h"

namespace jonlinetest {

namespace fs = std::filesystem;

inline constexpr std::int64_t kCoinId = 1;

class JumpWorldFixture : public gametest::WorldTest {
  protected:
    JumpWorldFixture() : WorldTest("Jump") {}

    std::shared_ptr<Items::ItemSO> coin;    // A save manager over the given objects, in list order (it loads at the first frame).
    Jumps::JumpSaveManager* Manager(std::vector<engine::Entity*> saveList) {
        Jumps::JumpSaveManager* m = nullptr;
        Make("SaveManager", [&](engine::Entity& e) {
            m = e.AddComponent<Jumps::JumpSaveManager>();
            for (engine::Entity* s : saveList) m->saveList.emplace_back(s);
        });
        return m;
    }
    // The scene's item registry with the coin.
    void Items() {
        coin = std::make_shared<Items::ItemSO>();
        coin->id = kCoinId;
        coin->displayName = "金币";
        coin->maxStack = 1000000000;
        Make("Items",
             [&](engine::Entity& e) { e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(coin); });
    }
    engine::Entity* Player() {
        return Make("Player", [&](engine::Entity& e) { e.AddComponent<Items::Inventory>(); });
    }
    Jumps::JumpMoneyMultiplier* Multiplier() {
        Jumps::JumpMoneyMultiplier* m = nullptr;
        Make("Multiplier", [&](engine::Entity& e) {
            m = e.AddComponent<Jumps::JumpMoneyMultiplier>();
            m->orginalValue = 1.0f;
        });
        return m;
    }

    static std::optional<engine::Json> Stored() {
        return LoadSaveSystem::SaveSystem::ReadStored(Jumps::kJumpSaveName);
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
    void Frame(float dt = 1.0f / 60) { world->Step(dt); }
    void RunFor(float seconds) { world->RunFor(seconds); }
};

struct SlotSpec {
    std::int64_t required = 0;
    int coin = 0;
    bool potion = false;
};

class JumpOnlineFixture : public JumpWorldFixture {
  protected:
    Jumps::JumpOnLineManager* clock = nullptr;
    Jumps::JumpOnlinePanel* panel = nullptr;
    Items::Inventory* inventory = nullptr;
    std::vector<Jumps::JumpOnlineSlot*> slots;
    engine::Entity* clockObject = nullptr;
    engine::Entity* panelObject = nullptr;
    engine::Entity* player = nullptr;

    // The clock, the coin registry and the player with its inventory.
    void MakeBasics() {
        clockObject =
            Make("Online", [&](engine::Entity& e) { clock = e.AddComponent<Jumps::JumpOnLineManager>(); });
        Items();
        player = Player();
        inventory = player->GetComponent<Items::Inventory>();
    }

    // The panel with slots built from code, or (no specs) from `list` and the slot template.
    void MakePanel(const std::vector<SlotSpec>& specs,
                   std::shared_ptr<Jumps::JumpOnlineRewardList> list = {}) {
        slots.clear();
        panelObject = world->CreateEntity("OnlinePanel");
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<Jumps::JumpOnlinePanel>();
        engine::Entity* parent = world->CreateEntity("Slots", panelObject);
        panel->slotsParent = parent;
        panel->inventory = inventory;
        panel->itemData = coin;
        if (list) {
            panel->rewardList = list;
            panel->slotTemplate = engine::TemplateRef{"templates/jump_online_slot.json"};
        }
        for (std::size_t i = 0; i < specs.size(); ++i) {
            engine::Entity* s = world->CreateEntity("Slot" + std::to_string(i), parent);
            auto* slot = s->AddComponent<Jumps::JumpOnlineSlot>();
            slot->button = world->CreateEntity("Button", s)->AddComponent<engine::ui::Button>();
            slot->buttonText = world->CreateEntity("Label", s)->AddComponent<engine::ui::Text>();
            slot->rewardText = world->CreateEntity("Reward", s)->AddComponent<engine::ui::Text>();
            slot->requiredOnlineTime = specs[i].required;
            slot->coin = specs[i].coin;
            slot->potion = specs[i].potion;
            slot->inventory = inventory;
            slot->itemData = coin;
        }
        panelObject->SetActive(true);
        for (auto& ref : panel->onlineSlots()) slots.push_back(ref.Get());
    }

    UI::JumpTextPrompt* Prompt() {
        UI::JumpTextPrompt* prompt = nullptr;
        Make("Prompt", [&](engine::Entity& e) {
            prompt = e.AddComponent<UI::JumpTextPrompt>();
            prompt->text = e.AddComponent<engine::ui::Text>();
        });
        return prompt;
    }

    std::string Label(std::size_t i) const { return slots[i]->buttonText->text; }

    // Counts `seconds` of online time in quarter-second frames (a frame is at most 1/3 s).
    void Play(int seconds) {
        for (int i = 0; i < 4 * seconds; ++i) Frame(0.25f);
    }
    // The online clock jumps by `seconds` at once, then one frame runs.
    void Jump(int seconds) {
        clock->onlineTime += seconds;
        Frame(0.0f);
    }
};

}  // namespace jonlinetest
