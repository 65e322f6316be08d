/*
 * Registers the four portal components under their scene names; each hands its type builder to the
 * matching field function, which lists the fields.
 */
#include "games/run/portals.h"

#include "engine/types.h"

ENGINE_TYPE(Runs::PortalManager, "Runs.PortalManager") {
    Runs::PortalManagerFields(type);
}

ENGINE_TYPE(Runs::PortalSet, "Runs.PortalSet") {
    Runs::PortalSetFields(type);
}

ENGINE_TYPE(Runs::PurchasePortalButton, "Runs.PurchasePortalButton") {
    Runs::PurchasePortalButtonFields(type);
}

ENGINE_TYPE(Runs::PortalButton, "Runs.PortalButton") {
    Runs::PortalButtonFields(type);
}
