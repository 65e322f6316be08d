// Joins the UI system to the desktop runtime: every new world of the game
// gets a UI system drawn as an overlay of its render system, the main
// camera's projection for world texts, and the window's SDL events.

#include <SDL.h>

#include <optional>

#include "engine/platform/desktop.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/sdl_input.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

void SetUpWorld(World& world) {
    UiSystem& ui = UiSystem::For(world);
    ui.SetWorldToScreen([](const glm::vec3& p) -> std::optional<glm::vec3> {
        Camera* c = Camera::Main();
        if (!c) return std::nullopt;
        return c->WorldToScreenPoint(p);
    });
    if (auto* render = world.GetSystem<RenderSystem>()) {
        UiSystem* raw = &ui;
        render->AddOverlay([raw](int width, int height) { raw->Draw(width, height); });
    }
    if (Window* w = Window::Current(); w && w->Handle()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w->Handle(), &ww, &wh);
        SetWindowMetrics({ww, wh}, {w->Width(), w->Height()});
    }
}

const int kWorldSetup = AddWorldSetup(SetUpWorld);
const int kEvents = Window::AddEventListener([](const SDL_Event& e) { HandleSdlEvent(e); });

}  // namespace
}  // namespace engine::ui
