/*
 * Writes the monkey save on request and registers the monkey classes with the engine's type
 * system. The save record lists its own fields, while the component classes pass their type to the
 * field helpers of the templates they derive from. A field added to such a template's helper
 * therefore reaches the monkey class without an edit here.
 */
#include "games/run/monkey.h"

#include <exception>

#include "engine/log.h"
#include "engine/types.h"

namespace Monkeys {

void WriteMonkeySave(const char* who) {
    // Callers such as SaveAfterRespawn and SaveTails get no result back, so the log line is the
    // one sign of a failed write. An exception not derived from std::exception still passes
    // through to them.
    try {
        LoadSaveSystem::SaveSystem::Save<MonkeySaveData>(kMonkeySaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Monkeys

ENGINE_TYPE(Monkeys::MonkeySaveData, "Monkeys.MonkeySaveData") {
    using D = Monkeys::MonkeySaveData;
    // The quoted names are independent of the C++ members: renaming a member leaves its registered
    // name unchanged unless the string is edited too.
    type.Field("allSpeedValue", &D::allSpeedValue)
        .Field("respawnTimes", &D::respawnTimes)
        .Field("currentTailType", &D::currentTailType)
        .Field("unlockedTailTypes", &D::unlockedTailTypes);
}

ENGINE_TYPE(Monkeys::MonkeySaveManager, "Monkeys.MonkeySaveManager") {
    LoadSaveSystem::SaveManager<Monkeys::MonkeySaveData>::RegisterFields(type);
}

ENGINE_TYPE(Monkeys::MonkeySpeedAttribute, "Monkeys.MonkeySpeedAttribute") {
    Runs::SpeedAttributeFields(type);
}

ENGINE_TYPE(Monkeys::MonkeySpeedValue, "Monkeys.MonkeySpeedValue") {
    Runs::SpeedValueFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyAddSpeed, "Monkeys.MonkeyAddSpeed") {
    Runs::AddSpeedFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyRespawn, "Monkeys.MonkeyRespawn") {
    Runs::RespawnFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyTailManager, "Monkeys.MonkeyTailManager") {
    Runs::TailManagerFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyTail, "Monkeys.MonkeyTail") {
    Runs::TailModelFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyTails, "Monkeys.MonkeyTails") {
    Runs::TailHolderFields(type);
}

ENGINE_TYPE(Monkeys::MonkeySpeedGetAnime, "Monkeys.MonkeySpeedGetAnime") {
    Runs::GetSpeedValueSetFields(type);
}

// The text clamp comes from the ClampText override, so it is fixed by the class, not set per
// object.
ENGINE_TYPE(Monkeys::MonkeySpeedValueBar, "Monkeys.MonkeySpeedValueBar") {
    Runs::SpeedValueBarFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnBar, "Monkeys.MonkeyRespawnBar") {
    Runs::RespawnBarFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnRedPoint, "Monkeys.MonkeyRespawnRedPoint") {
    Runs::RespawnRedPointFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnButton, "Monkeys.MonkeyRespawnButton") {
    Runs::RespawnButtonFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyADRespawnBtn, "Monkeys.MonkeyADRespawnBtn") {
    Runs::AdRespawnButtonFields(type);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnMessage, "Monkeys.MonkeyRespawnMessage") {
    Runs::RespawnValueMessageFields(type);
}
