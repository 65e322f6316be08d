/*
 * Registers the reflected fields of the strength game's online-time types. Each block hands its
 * type record to a field helper shared under Online, so the strength classes list no fields of
 * their own here. The quoted string is the name each type is registered under, separate from the
 * C++ name.
 */
#include "games/strong/strong_online.h"

#include "engine/types.h"
#include "shell/online/online_fields.h"

ENGINE_TYPE(Strongs::StrongOnlineTime, "Strongs.StrongOnlineTime") {
    Online::ClockFields(type);
}

ENGINE_TYPE(Strongs::StrongPotion, "Strongs.StrongPotion") {
    Online::AttributePotionFields(type);
}

ENGINE_TYPE(Strongs::StrongAdBuff, "Strongs.StrongAdBuff") {
    Online::AttributeAdDoubleFields(type);
}

ENGINE_TYPE(Strongs::DoubleStrongPanel, "Strongs.DoubleStrongPanel") {
    Online::DoublePanelFields(type);
}

ENGINE_TYPE(Strongs::StrongMorePotionSlot, "Strongs.StrongMorePotionSlot") {
    Online::AttributePotionOfferFields(type);
}

ENGINE_TYPE(Strongs::StrongOnlineSlot, "Strongs.StrongOnlineSlot") {
    Online::SlotFields(type);
}

ENGINE_TYPE(Strongs::StrongOnlinePanel, "Strongs.StrongOnlinePanel") {
    Online::PanelFields(type);
}

ENGINE_TYPE(Strongs::StrongOnlineRedPoint, "Strongs.StrongOnlineRedPoint") {
    Online::RedPointFields(type);
}

ENGINE_TYPE(Strongs::StrongPassTime, "Strongs.StrongPassTime") {
    Online::PassTimeFields(type);
}
