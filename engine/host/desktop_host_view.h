#pragma once
// What the desktop stand-in host shows: the rewarded-video overlay (a
// countdown with a close button; closing early gives no reward), the banner
// and native-ad placeholders (each with a close button; none when the
// setting "desktopAdPlaceholders" is off) and the privacy-policy,
// customer-service and more-games pages.
//
// It is a world service: each frame (at its start and before drawing) it mirrors
// the DesktopHost's state onto ui.* elements below a persistent overlay
// canvas "DesktopHostOverlay" (sort order kSortOrder, above the game's UI).
// With another host installed (a ScriptedHost in tests) it hides everything.
// The game executable attaches it to every world; tests call Attach.

#include <string>

#include <glm/glm.hpp>

#include "engine/world.h"

namespace engine {

class DesktopHost;
class Entity;

class DesktopHostView : public System {
  public:
    static constexpr int kSortOrder = 30000;
    // The native stand-in: a strip at the top edge, in canvas units (1920 x 1080 reference).
    static constexpr glm::vec2 kNativeSize{1000.0f, 120.0f};
    static constexpr const char* kOverlayName = "DesktopHostOverlay";

    // Adds the view to `world` once; returns it.
    static DesktopHostView& Attach(World& world);
    static DesktopHostView* Find(World& world);

    void BeginFrame(World& world) override;
    // Again before drawing, so a close button's effect shows in the same frame.
    void Frame(World& world) override;
    // Mirrors the host now (BeginFrame does this every frame).
    void Sync(World& world);

    // The overlay's parts (nullptr before the first sync with a desktop host).
    Entity* Overlay() const { return overlay_.Get(); }
    Entity* VideoPanel() const;
    Entity* BannerPanel() const;
    Entity* NativePanel() const;
    Entity* PagePanel() const;
    // "<part>/Close" of a part: the button that closes it.
    static Entity* CloseButton(Entity* part);
    // The countdown line of the video overlay ("" when none plays).
    std::string VideoText() const;
    // The open page's title and body lines.
    std::string PageText() const;

  private:
    void Build(World& world);
    Ref<Entity> overlay_;
};

}  // namespace engine
