#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The coin tables of the card flop, the reward boxes, the online gift and the quick-click, as
// the plan manager holds them (assets/config/popups.json).
struct PopupTables {
    std::vector<int32_t> GoldArr;       // one amount per reward box
    std::vector<int32_t> _FlopGoldArr;  // the card flop draws three of these
    int32_t _StarReward = 0;            // online gift: banked at the first start
    int32_t _AddReward = 10;            // online gift: coins per step
    float _AddTime = 60.f;              // online gift: seconds per step
    int32_t _QClickReward = 50;
};

// Reads the tables; `boxes` is the number of reward boxes the table must cover. Throws
// Engine::ConfigError naming the file (as displayName, by default its path), the field and the fault.
PopupTables LoadPopupTables(const std::string& path, int boxes = 9);
PopupTables LoadPopupTables(const std::string& path, const std::string& displayName, int boxes = 9);
