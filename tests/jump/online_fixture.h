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
#include "jump_world.h"
#include "online_test.h"

namespace jonlinetest {

namespace fs = std::filesystem;

using jumptest::kCoinId;

class JumpWorldFixture : public jumptest::JumpWorld {
  protected:
    std::shared_ptr<Items::ItemSO> coin;

    // The scene's item registry with the coin.
    void Items() {
        coin = MakeCoin();
        Make("Items",
             [&](engine::Entity& e) { e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(coin); });
    }
    engine::Entity* Player() {
        return Make("Player", [&](engine::Entity& e) { e.AddComponent<Items::Inventory>(); });
    }
};

using onlinetest::SlotSpec;

class JumpOnlineFixture
    : public onlinetest::OnlineFixture<JumpWorldFixture, Jumps::JumpOnLineManager, Jumps::JumpOnlineSlot> {
  protected:
    Jumps::JumpOnlinePanel* panel = nullptr;
    Items::Inventory* inventory = nullptr;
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
            Jumps::JumpOnlineSlot* slot = AddSlot(parent, i, specs[i]);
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
};

}  // namespace jonlinetest
