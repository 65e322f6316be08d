#pragma once
// The UI system: layout, hit testing, pointer events, desktop input and
// drawing of the canvases, world texts and the developer overlay.
//
// One per world, made on demand (UiSystem::For(world); every Canvas makes
// sure it exists). At the start of each frame it lays the canvases out and
// delivers the pointer events queued since the last frame, so handlers run
// inside the frame like every other component call. Everything but Draw works
// without a window or GL (headless runs and tests inject pointer events).
//
// The platform layer:
//   - passes each SDL event to engine::ui::HandleSdlEvent (sdl_input.h);
//   - calls Draw(width, height) once per frame after the 3D view, with the GL
//     context current (the overlay pass);
//   - gives the camera projection with SetWorldToScreen (world texts,
//     WorldToCanvas).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// One element in draw order, as the last layout pass found it.
struct DrawNode {
    Entity* entity = nullptr;
    Canvas* canvas = nullptr;  // its root canvas
    Graphic* graphic = nullptr;  // the drawn graphic (nullptr: none)
    glm::vec2 min{0.0f}, max{0.0f};  // local rectangle
    Affine2 toCanvas;
    Affine2 fromCanvas;             // its inverse (when invertible)
    bool invertible = false;
    float canvasScale = 1.0f;       // the root canvas's scale factor
    float alpha = 1.0f;             // canvas groups
    bool raycast = false;           // a live raycast target (false when a modal window blocks it)
    bool modal = false;             // an open modal window (ui.Modal)
    bool blocksPlayerInput = false; // ... that stops the character's controls
    std::size_t subtreeEnd = 0;     // index past its last descendant in Nodes()
};

class UiSystem : public System {
public:
    UiSystem();
    ~UiSystem() override;

    // The world's UI system, added when missing.
    static UiSystem& For(World& world);
    static UiSystem* Find(World* world);

    // ---- frame -------------------------------------------------------------
    void BeginFrame(World& world) override;
    void SceneUnloading(World& world) override;

    // ---- pointer input (queued; delivered at the start of the next frame) ----
    // Screen points: pixels, bottom-left origin, y up.
    void PointerDown(glm::vec2 screen, int pointerId = kMouseLeft);
    void PointerMove(glm::vec2 screen, int pointerId = kMouseLeft);
    void PointerUp(glm::vec2 screen, int pointerId = kMouseLeft);
    // Camera look from the mouse in pixels (right-button drags), y up.
    void AddLookDelta(glm::vec2 pixels) { lookPixels_ += pixels; }

    // Distance in pixels a press must move before it becomes a drag.
    float dragThreshold = 10.0f;

    // ---- layout and hit testing (now) ---------------------------------------
    void Layout();
    const std::vector<DrawNode>& Nodes() const { return nodes_; }
    // Objects of the raycast targets under the point, topmost first.
    std::vector<Entity*> RaycastAll(glm::vec2 screen);
    Entity* Raycast(glm::vec2 screen);
    bool IsOverUi(glm::vec2 screen) { return Raycast(screen) != nullptr; }
    // True while the pointer is down on the UI or over it (mouse).
    bool IsPointerOverUi(int pointerId = kMouseLeft) const;
    // The topmost open modal window as the last layout found it (nullptr: none).
    Entity* TopModal() const { return topModal_.Get(); }

    // ---- world projection -----------------------------------------------------
    // world -> (screen x, screen y, depth): screen points (bottom-left origin),
    // depth < 0 behind the camera; nullopt when there is no camera.
    using WorldToScreenFn = std::function<std::optional<glm::vec3>(const glm::vec3&)>;
    void SetWorldToScreen(WorldToScreenFn f) { worldToScreen_ = std::move(f); }
    std::optional<glm::vec3> WorldToScreen(const glm::vec3& world) const;
    std::optional<glm::vec2> WorldToCanvas(const Canvas& canvas, const glm::vec3& world) const;

    // ---- drawing (GL context current) -----------------------------------------
    void Draw(int width, int height);
    bool devOverlay = false;  // F3 toggles it; setting "devOverlay" starts it shown
    // Frees the GL and ImGui resources (before the GL context goes away).
    void ShutdownGraphics();

private:
    struct PointerState {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool down = false;
        bool look = false;  // a press outside the UI: a camera drag
        bool dragging = false;
        bool eligibleForClick = false;
        Ref<Entity> pressed;
        Ref<Entity> drag;
        Ref<Entity> hovered;
        int clickCount = 0;
        bool overUi = false;
    };
    struct QueuedPointer {
        enum Kind { Down, Move, Up } kind;
        glm::vec2 position;
        int pointerId;
    };
    void Deliver(const QueuedPointer& q);
    PointerEventData EventFor(int pointerId, const PointerState& s) const;
    void UpdateHover(PointerState& s, int pointerId, Entity* hit);

    void ApplyModal();

    std::vector<DrawNode> nodes_;
    Ref<Entity> topModal_;
    bool modalBlocksPlayer_ = false;
    std::uint64_t pass_ = 0;
    std::vector<QueuedPointer> queue_;
    std::map<int, PointerState> pointers_;
    glm::vec2 lookPixels_{0.0f};
    WorldToScreenFn worldToScreen_;
    float mouseAxisScale_ = 0.1f;
    bool mouseAxisScaleRead_ = false;

    struct Graphics;  // ImGui context, fonts, textures (draw.cpp)
    std::unique_ptr<Graphics> graphics_;
    friend struct GraphicsAccess;
};

}  // namespace engine::ui
