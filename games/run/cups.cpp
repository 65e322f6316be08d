#include "games/run/cups.h"

#include <cstdint>
#include <limits>

#include "engine/log.h"
#include "engine/types.h"

namespace Runs {

namespace {

int Clamped(std::int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

void CupManager::AddCup(int amount) {
    cupCount = Clamped(static_cast<std::int64_t>(cupCount) + amount);
    Changed();
}

void CupManager::RemoveCup(int amount) {
    const std::int64_t left = static_cast<std::int64_t>(cupCount) - amount;
    cupCount = left > 0 ? Clamped(left) : 0;
    Changed();
}

void CupManager::Changed() {
    onCupCountChanged.Invoke(cupCount);
    WriteRunSave("CupManager");
}

RunSaveData CupManager::Save(RunSaveData data) {
    data.cups = cupCount;
    return data;
}

void CupManager::Load(const RunSaveData& data) {
    cupCount = data.cups;
    if (cupCount < 0) {
        engine::LogWarningF("CupManager: the saved cups were negative ({}); read as 0", cupCount);
        cupCount = 0;
    }
    onCupCountChanged.Invoke(cupCount);
}

}  // namespace Runs

ENGINE_TYPE(Runs::CupManager, "Runs.CupManager") {
    using C = Runs::CupManager;
    type.Base<engine::Component>()
        .Field("cupCount", &C::cupCount)
        .Method("AddCup", &C::AddCup)
        .Method("RemoveCup", &C::RemoveCup)
        .Method("Get1000Cup", &C::Get1000Cup);
}
