/*
 * Registers the label component with the type registry under its type name, so that its fields and
 * two setters can be reached by name.
 */
#include "engine/ui/world_text.h"

#include "engine/types.h"

ENGINE_TYPE(engine::ui::WorldText, "ui.WorldText") {
    using engine::ui::WorldText;
    type.Base<engine::Component>()
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("characterSize", &WorldText::characterSize)
        .Field("anchor", &WorldText::anchor)
        .Field("richText", &WorldText::richText)
        .Method("SetText", &WorldText::SetText)
        .Method("SetColor", &WorldText::SetColor);
}
