/*
 * Registers the run scene's online classes with the engine under their "Runs." names. The blocks
 * write no field names of their own: each passes its type builder to one shared Online function,
 * so changing such a function changes the registered fields of every type that is passed to it.
 */
#include "games/run/online.h"

#include "engine/types.h"
#include "shell/online/online_fields.h"

ENGINE_TYPE(Runs::RunOnLineTime, "Runs.RunOnLineTime") {
    Online::ClockFields(type);
}

ENGINE_TYPE(Runs::RunSpeedPotion, "Runs.RunSpeedPotion") {
    Online::AttributePotionFields(type);
}

ENGINE_TYPE(Runs::RunAdBuff, "Runs.RunAdBuff") {
    Online::AttributeAdDoubleFields(type);
}

ENGINE_TYPE(Runs::DoubleSpeedPanel, "Runs.DoubleSpeedPanel") {
    Online::DoublePanelFields(type);
}

ENGINE_TYPE(Runs::RunMorePotionSlot, "Runs.RunMorePotionSlot") {
    Online::AttributePotionOfferFields(type);
}

ENGINE_TYPE(Runs::RunOnlineSlot, "Runs.RunOnlineSlot") {
    Online::SlotFields(type);
}

ENGINE_TYPE(Runs::RunOnlinePanel, "Runs.RunOnlinePanel") {
    Online::PanelFields(type);
}

ENGINE_TYPE(Runs::RunOnlineRedPointTrigger, "Runs.RunOnlineRedPointTrigger") {
    Online::RedPointFields(type);
}

ENGINE_TYPE(Runs::RunPassTime, "Runs.RunPassTime") {
    Online::PassTimeFields(type);
}
