/*
 * Runs the InitUI step for a tree of UI objects in two passes, first gathering the components and
 * then calling them.
 */
#include "ui/init/ui_init.h"

#include <vector>

#include "engine/entity.h"
#include "engine/types.h"

namespace UI {

void InitChildUI::OnCreate() {
    if (auto* e = GetEntity()) InitAll(*e);
}

void InitChildUI::InitAll(engine::Entity& root) {
    // Collect first: an InitUI may add objects, which then are not visited.
    std::vector<engine::Ref<engine::Component>> found;
    root.Visit(
        [&](engine::Entity& e) {
            for (const auto& c : e.Components())
                if (!c->IsDestroying() && dynamic_cast<IUIInit*>(c.get())) found.emplace_back(c.get());
        },
        true);
    // An InitUI may destroy a component that comes later in the list; its Ref is then empty and
    // the call is skipped.
    for (auto& ref : found)
        if (auto* c = ref.Get()) dynamic_cast<IUIInit*>(c)->InitUI();
}

}  // namespace UI

ENGINE_TYPE(UI::InitChildUI, "UI.InitChildUI") {
    type.Base<engine::Component>();
}
