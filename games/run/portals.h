#pragma once
// Portals: shortcut buttons on the portal board, one per lane index. An entry
// is locked until the furthest lane index reaches it, can then be bought once
// for trophies, and afterwards teleports the player to the start of the next
// lane on every press. The rules are the portal templates of portal_bases.h;
// the lanes are reached through ILaneProgress (lane_points.h).

#include "games/run/cups.h"
#include "games/run/portal_bases.h"
#include "games/run/run_save.h"

namespace Runs {

class PortalManager : public PortalManagerBase<PortalManager, RunSaveData> {};

class PortalSet : public PortalSetBase<PortalManager> {};

class PurchasePortalButton : public PurchasePortalButtonBase<PortalManager, PortalSet, CupManager> {};

class PortalButton : public PortalButtonBase<PortalSet> {};

}  // namespace Runs
