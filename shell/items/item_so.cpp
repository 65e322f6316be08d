/*
 * Registers the item asset's data fields with the engine's type system by name; the accessors are
 * inline in the header and are not registered here.
 */
#include "shell/items/item_so.h"

#include "engine/types.h"

ENGINE_TYPE(Items::ItemSO, "Items.ItemSO") {
    type.Base<engine::Asset>()
        .Field("id", &Items::ItemSO::id)
        .Field("displayName", &Items::ItemSO::displayName)
        .Field("description", &Items::ItemSO::description)
        .Field("icon", &Items::ItemSO::icon)
        .Field("tags", &Items::ItemSO::tags)
        .Field("maxStack", &Items::ItemSO::maxStack)
        .Field("worldTemplate", &Items::ItemSO::worldTemplate);
}
