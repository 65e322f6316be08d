#pragma once
// The strength game's tail board and portal board: the run game's tail and
// portal templates (games/run/tails.h, games/run/portal_bases.h) over the
// strength save record, the strength attribute and the strength cups.
//
//   StrongTailManager, StrongTail, StrongTailBuff, StrongTails,
//   STailSet, SEquipTailButton, SPurchaseTailButton       tails
//   StrongPortalManager, StrongPortalSet, SPurchasePortalButton, SPortalButton
//                                                         portals to level i + 1
//
// What differs from the run game: prices read "x" + the shortened number
// ("x1.50K"); buying a tail plays "Buy", equipping plays "Gain" after the
// save; the equip button is set up with the UI (and logs an entry it cannot
// find); portals lead to the reset point of the strength level i + 1
// (StrongLevelManager is the lanes' ILaneProgress).

#include <string>

#include "games/run/portal_bases.h"
#include "games/run/tails.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_types.h"
#include "games/strong/strong_value.h"
#include "ui/init/ui_init.h"

namespace Strongs {

// ---- tails ------------------------------------------------------------------------

class StrongTailManager : public Runs::TailManagerBase<StrongTailManager, StrongSaveData, TailType> {
  public:
    void SaveTails() { WriteStrongSave("StrongTailManager"); }
};

class StrongTail : public Runs::TailModelBase<TailType> {};

class StrongTailBuff : public Runs::TailBuffBase<StrongAttribute::Modifier> {
  public:
    StrongTailBuff() { valueType = AttributeName::Strong; }
};

class StrongTails : public Runs::TailHolderBase<StrongTailManager, StrongTail, StrongAttribute, StrongTailBuff> {};

class STailSet : public Runs::TailSetBase<StrongTailManager> {
  protected:
    std::string PriceLabel(int p) const override;
};

class SEquipTailButton : public Runs::EquipTailButtonBase<StrongTailManager, STailSet>, public UI::IUIInit {
  public:
    void InitUI() override;

  protected:
    void AfterEquip() override;
};

class SPurchaseTailButton : public Runs::PurchaseTailButtonBase<StrongTailManager, STailSet, StrongCupManager> {
  protected:
    void AfterPurchase() override;
};

// ---- portals ----------------------------------------------------------------------

class StrongPortalManager : public Runs::PortalManagerBase<StrongPortalManager, StrongSaveData> {};

class StrongPortalSet : public Runs::PortalSetBase<StrongPortalManager> {
  protected:
    std::string PriceLabel(int p) const override;
};

class SPurchasePortalButton : public Runs::PurchasePortalButtonBase<StrongPortalManager, StrongPortalSet, StrongCupManager> {};

class SPortalButton : public Runs::PortalButtonBase<StrongPortalSet> {
  protected:
    void OnTargetFound(int levelIndex) override;
};

}  // namespace Strongs
