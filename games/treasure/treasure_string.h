#pragma once
// The Treasure game's event-bus names. Listeners register when their UI is
// initialised and remove themselves when destroyed; leaving the scene clears
// the whole bus.

namespace Treasures {

struct TreasureString {
    // Payload: the CrackTrigger.
    static constexpr const char* OnPlayerEnterCrackTrigger = "OnPlayerEnterCrackTrigger";
    static constexpr const char* OnPlayerExitCrackTrigger = "OnPlayerExitCrackTrigger";
    // Payload: float, dig progress as a fraction of the need.
    static constexpr const char* OnDigValueChanged = "OnDigValueChanged";
    // Payload: bool, true when dug out, false when the progress fell back to 0.
    static constexpr const char* OnDigCompleted = "OnDigCompleted";
    // Payload: the ExhibitSlot.
    static constexpr const char* OnExhibitTriggerEnter = "OnExhibitTriggerEnter";
    static constexpr const char* OnExhibitTriggerExit = "OnExhibitTriggerExit";
    // Payload: the ShopRegion.
    static constexpr const char* OnPlayerEnterShopRegion = "OnPlayerEnterShopRegion";
    static constexpr const char* OnPlayerExitShopRegion = "OnPlayerExitShopRegion";
    // Payload: the UnlockExhibitRegion.
    static constexpr const char* OnPlayerEnterExhibitRegion = "OnPlayerEnterExhibitRegion";
    static constexpr const char* OnPlayerExitExhibitRegion = "OnPlayerExitExhibitRegion";
};

}  // namespace Treasures
