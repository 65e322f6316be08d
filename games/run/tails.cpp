#include "games/run/tails.h"

#include "engine/types.h"

ENGINE_TYPE(Runs::TailManager, "Runs.TailManager") {
    using T = Runs::TailManager;
    type.Base<engine::Component>()
        .Field("unLockTails", &T::unLockTails)
        .Field("currentTailType", &T::currentTailType)
        .Method("EquipTail", &T::EquipTail)
        .Method("UnlockTail_Save", &T::UnlockTail_Save);
}

ENGINE_TYPE(Runs::RunTail, "Runs.RunTail") {
    type.Base<engine::Component>()
        .Field("tailType", &Runs::RunTail::tailType)
        .Field("tailValue", &Runs::RunTail::tailValue);
}

ENGINE_TYPE(Runs::RunTails, "Runs.RunTails") {
    type.Base<engine::Component>().Field("speedAttribute", &Runs::RunTails::speedAttribute);
}

ENGINE_TYPE(Runs::TailSet, "Runs.TailSet") {
    using T = Runs::TailSet;
    type.Base<engine::Component>()
        .Field("tailType", &T::tailType)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("equipButton", &T::equipButton)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Runs::EquipTailButton, "Runs.EquipTailButton") {
    using T = Runs::EquipTailButton;
    type.Base<engine::Component>()
        .Field("text", &T::text)
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Method("EquipTail_Save", &T::EquipTail_Save);
}

ENGINE_TYPE(Runs::PurchaseTailButton, "Runs.PurchaseTailButton") {
    using T = Runs::PurchaseTailButton;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Field("nameText", &T::nameText)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}
