#include "games/run/monkey.h"

#include <exception>

#include "engine/log.h"
#include "engine/types.h"

namespace Monkeys {

void WriteMonkeySave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<MonkeySaveData>(kMonkeySaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Monkeys

ENGINE_TYPE(Monkeys::MonkeySaveData, "Monkeys.MonkeySaveData") {
    using D = Monkeys::MonkeySaveData;
    type.Field("allSpeedValue", &D::allSpeedValue)
        .Field("respawnTimes", &D::respawnTimes)
        .Field("currentTailType", &D::currentTailType)
        .Field("unlockedTailTypes", &D::unlockedTailTypes);
}

ENGINE_TYPE(Monkeys::MonkeySaveManager, "Monkeys.MonkeySaveManager") {
    LoadSaveSystem::SaveManager<Monkeys::MonkeySaveData>::RegisterFields(type);
}

ENGINE_TYPE(Monkeys::MonkeySpeedAttribute, "Monkeys.MonkeySpeedAttribute") {
    using T = Monkeys::MonkeySpeedAttribute;
    type.Base<engine::Component>().Field("allowNegative", &T::allowNegative).Field("baseSpeed", &T::baseSpeed);
}

ENGINE_TYPE(Monkeys::MonkeySpeedValue, "Monkeys.MonkeySpeedValue") {
    using T = Monkeys::MonkeySpeedValue;
    type.Base<engine::Component>()
        .Field("allSpeedValue", &T::allSpeedValue)
        .Field("maxValueBase", &T::maxValueBase)
        .Field("lastLevel", &T::lastLevel)
        .Method("AddSpeedValue", &T::AddSpeedValue)
        .Method("Reset", &T::Reset);
}

ENGINE_TYPE(Monkeys::MonkeyAddSpeed, "Monkeys.MonkeyAddSpeed") {
    using T = Monkeys::MonkeyAddSpeed;
    type.Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("cStateMachine", &T::cStateMachine)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("interval", &T::interval)
        .Field("animator", &T::animator)
        .Method("StartAdd", &T::StartAdd)
        .Method("StopAdd", &T::StopAdd);
}

ENGINE_TYPE(Monkeys::MonkeyRespawn, "Monkeys.MonkeyRespawn") {
    using T = Monkeys::MonkeyRespawn;
    type.Base<engine::Component>()
        .Field("respawnTimes", &T::respawnTimes)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("speedValue", &T::speedValue)
        .Method("TryRespawn", &T::TryRespawn)
        .Method("TryRespawnWithoutReset", &T::TryRespawnWithoutReset);
}

ENGINE_TYPE(Monkeys::MonkeyTailManager, "Monkeys.MonkeyTailManager") {
    using T = Monkeys::MonkeyTailManager;
    type.Base<engine::Component>()
        .Field("unLockTails", &T::unLockTails)
        .Field("currentTailType", &T::currentTailType)
        .Method("EquipTail", &T::EquipTail)
        .Method("UnlockTail_Save", &T::UnlockTail_Save);
}

ENGINE_TYPE(Monkeys::MonkeyTail, "Monkeys.MonkeyTail") {
    type.Base<engine::Component>()
        .Field("tailType", &Monkeys::MonkeyTail::tailType)
        .Field("tailValue", &Monkeys::MonkeyTail::tailValue);
}

ENGINE_TYPE(Monkeys::MonkeyTails, "Monkeys.MonkeyTails") {
    type.Base<engine::Component>().Field("speedAttribute", &Monkeys::MonkeyTails::speedAttribute);
}

ENGINE_TYPE(Monkeys::MonkeySpeedGetAnime, "Monkeys.MonkeySpeedGetAnime") {
    using T = Monkeys::MonkeySpeedGetAnime;
    type.Base<engine::Component>().Field("speedValue", &T::speedValue).Field("nextIndex", &T::nextIndex);
}

ENGINE_TYPE(Monkeys::MonkeySpeedValueBar, "Monkeys.MonkeySpeedValueBar") {
    using T = Monkeys::MonkeySpeedValueBar;
    type.Base<engine::Component>()
        .Field("barFill", &T::barFill)
        .Field("barText", &T::barText)
        .Field("speedValue", &T::speedValue)
        .Field("levelText", &T::levelText);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnBar, "Monkeys.MonkeyRespawnBar") {
    using T = Monkeys::MonkeyRespawnBar;
    type.Base<engine::Component>()
        .Field("barfill", &T::barfill)
        .Field("respawnSystem", &T::respawnSystem)
        .Field("speedValue", &T::speedValue)
        .Field("levelProgressText", &T::levelProgressText)
        .Method("OnLevelChanged", &T::OnLevelChanged);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnRedPoint, "Monkeys.MonkeyRespawnRedPoint") {
    type.Base<engine::Component>().Field("respawnBar", &Monkeys::MonkeyRespawnRedPoint::respawnBar);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnButton, "Monkeys.MonkeyRespawnButton") {
    using T = Monkeys::MonkeyRespawnButton;
    type.Base<engine::Component>().Field("respawnSystem", &T::respawnSystem).Field("button", &T::button);
}

ENGINE_TYPE(Monkeys::MonkeyADRespawnBtn, "Monkeys.MonkeyADRespawnBtn") {
    using T = Monkeys::MonkeyADRespawnBtn;
    type.Base<engine::Component>()
        .Field("respawnSystem", &T::respawnSystem)
        .Field("respawnBar", &T::respawnBar)
        .Field("button", &T::button);
}

ENGINE_TYPE(Monkeys::MonkeyRespawnMessage, "Monkeys.MonkeyRespawnMessage") {
    using T = Monkeys::MonkeyRespawnMessage;
    type.Base<engine::Component>()
        .Field("pre", &T::pre)
        .Field("after", &T::after)
        .Field("respawnSystem", &T::respawnSystem)
        .Field("respawnTimesText", &T::respawnTimesText);
}
