/*
 * Registers the run game's tail classes with the engine through the shared field templates of
 * tails.h.
 */
#include "games/run/tails.h"

#include "engine/types.h"

ENGINE_TYPE(Runs::TailManager, "Runs.TailManager") {
    Runs::TailManagerFields(type);
}

ENGINE_TYPE(Runs::RunTail, "Runs.RunTail") {
    Runs::TailModelFields(type);
}

// The tails list is not registered, as OnCreate rebuilds it from the children.
ENGINE_TYPE(Runs::RunTails, "Runs.RunTails") {
    Runs::TailHolderFields(type);
}

ENGINE_TYPE(Runs::TailSet, "Runs.TailSet") {
    Runs::TailSetFields(type);
}

ENGINE_TYPE(Runs::EquipTailButton, "Runs.EquipTailButton") {
    Runs::EquipTailButtonFields(type);
}

ENGINE_TYPE(Runs::PurchaseTailButton, "Runs.PurchaseTailButton") {
    Runs::PurchaseTailButtonFields(type);
}
