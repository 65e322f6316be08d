/*
 * Builds one tree of UI elements for the desktop host and copies the host's state onto it. State
 * flows one way, from host to elements, in Sync; the close buttons never touch the elements but
 * change the host, and the following Sync shows the result. Parts are found by child name, so the
 * names given in Build and those looked up elsewhere must match. The tree is built on the first
 * Sync that finds both a desktop host and an active scene.
 */
#include "engine/host/desktop_host_view.h"

#include <cmath>
#include <string>

#include "engine/entity.h"
#include "engine/host/desktop_host.h"
#include "engine/host/host.h"
#include "engine/platform/desktop.h"
#include "engine/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Null when another kind of host is installed. The raw pointer outlives the temporary handle
// because the installed slot holds its own reference; use it at once and don't store it, since
// SetHost may replace the host.
DesktopHost* Desktop() {
    return dynamic_cast<DesktopHost*>(GetHostShared().get());
}

Entity* Element(World& world, Entity* parent, std::string name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                glm::vec2 pivot, glm::vec2 size, glm::vec2 position) {
    Entity* e = world.CreateEntity(std::move(name), parent);
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return e;
}

Entity* Panel(World& world, Entity* parent, std::string name, glm::vec2 anchorMin, glm::vec2 anchorMax,
              glm::vec2 pivot, glm::vec2 size, glm::vec2 position, glm::vec4 color) {
    Entity* e = Element(world, parent, std::move(name), anchorMin, anchorMax, pivot, size, position);
    e->AddComponent<ui::Image>()->color = color;  // also keeps clicks off the game below
    return e;
}

// The default anchors {0,0} to {1,1} with size zero make the label fill its parent.
ui::Text* Label(World& world, Entity* parent, std::string name, std::string text, float fontSize,
                glm::vec2 anchorMin = {0, 0}, glm::vec2 anchorMax = {1, 1}, glm::vec2 size = {0, 0},
                glm::vec2 position = {0, 0}) {
    Entity* e = Element(world, parent, std::move(name), anchorMin, anchorMax, {0.5f, 0.5f}, size, position);
    auto* t = e->AddComponent<ui::Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    // The text takes no pointer hits, so a click on a button's caption reaches the button under
    // it.
    t->raycastTarget = false;
    return t;
}

// A close button in the part's top-right corner.
void CloseButtonFor(World& world, Entity* part, std::string caption, glm::vec2 size, void (*onClose)()) {
    // Anchor and pivot are both the top-right corner, and the offset moves the button 12 units
    // inwards. In the 1200 x 150 banner a 56 x 56 button spans 1132 to 1188 across and 82 to 138
    // up from the bottom-left corner.
    Entity* b =
        Panel(world, part, "Close", {1, 1}, {1, 1}, {1, 1}, size, {-12, -12}, {0.85f, 0.25f, 0.2f, 1});
    // onClose is a plain function pointer, so it can't capture a host. Each handler looks the host
    // up when clicked and does nothing if it is no longer a desktop host.
    b->AddComponent<ui::Button>()->onClick.AddListener([onClose] { onClose(); });
    Label(world, b, "Label", std::move(caption), 30);
}

std::string PageBody(DesktopHost::Page page) {
    switch (page) {
        case DesktopHost::Page::Privacy:
            return "（桌面版）手机宿主在此打开隐私政策页面。";
        case DesktopHost::Page::CustomerService: {
            const std::string mail = Settings::GetString("serviceEmail");
            return mail.empty() ? "（桌面版）手机宿主在此打开客服页面。" : "客服邮箱：" + mail;
        }
        case DesktopHost::Page::MoreGames:
            return "（桌面版）手机宿主在此打开更多游戏页面。";
        case DesktopHost::Page::None:
            break;
    }
    return {};
}

// Writes only when the text differs, so the repeated syncs don't set an unchanged text again. A
// missing part or child is passed over.
void SetText(Entity* part, const char* path, const std::string& text) {
    if (!part) return;
    if (Entity* e = part->FindChild(path))
        if (auto* t = e->GetComponent<ui::Text>(); t && t->text != text) t->SetText(text);
}

std::string TextOf(Entity* part, const char* path) {
    if (!part) return {};
    Entity* e = part->FindChild(path);
    auto* t = e ? e->GetComponent<ui::Text>() : nullptr;
    return t ? t->text : std::string();
}

// Accepts null, which lets Sync hide an overlay that was never built.
void SetShown(Entity* e, bool shown) {
    if (e && e->ActiveSelf() != shown) e->SetActive(shown);
}

// The game executable: every world shows the desktop host.
const int kWorldSetup = AddWorldSetup([](World& world) { DesktopHostView::Attach(world); });

}  // namespace

DesktopHostView& DesktopHostView::Attach(World& world) {
    // Looks for an existing view first, so a second Attach can't add a second overlay.
    if (auto* v = world.GetSystem<DesktopHostView>()) return *v;
    return *world.AddSystem(std::make_unique<DesktopHostView>());
}

DesktopHostView* DesktopHostView::Find(World& world) {
    return world.GetSystem<DesktopHostView>();
}

void DesktopHostView::BeginFrame(World& world) {
    Sync(world);
}

void DesktopHostView::Frame(World& world) {
    Sync(world);
}

// Leaves the parts as created; Sync, the caller, sets which are shown straight afterwards. The
// order of creation matters, because later parts lie over earlier ones.
void DesktopHostView::Build(World& world) {
    Entity* root = world.CreateEntity(kOverlayName);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortOrder = kSortOrder;
    // The stand-ins answer clicks over the game's windows; the two that cover
    // the screen (video, page) are modal windows themselves.
    canvas->aboveModals = true;
    world.MarkPersistent(root);
    overlay_ = root;

    Entity* banner = Panel(world, root, "Banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1200, 150}, {0, 0},
                           {0.25f, 0.25f, 0.3f, 0.92f});
    Label(world, banner, "Text", "横幅广告位（桌面替身）", 40);
    CloseButtonFor(world, banner, "×", {56, 56}, [] {
        if (auto* h = Desktop()) h->CloseBanner();
    });

    // A strip along the top edge: the game's windows keep their controls in
    // the middle of the screen, where the stand-in never lies over them.
    Entity* native = Panel(world, root, "Native", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kNativeSize.x, kNativeSize.y},
                           {0, 0}, {0.3f, 0.3f, 0.36f, 0.95f});
    Label(world, native, "Text", "原生广告位（桌面替身）", 40);
    CloseButtonFor(world, native, "×", {56, 56}, [] {
        if (auto* h = Desktop()) h->CloseNative();
    });

    // Anchored to all four corners with size zero, so the page covers the whole canvas at any
    // size.
    Entity* page =
        Panel(world, root, "Page", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.97f, 0.97f, 0.97f, 1});
    page->AddComponent<ui::Modal>();
    // A strip across the top, 140 high with its centre 90 below the edge, so it reaches from 20 to
    // 160 below it.
    Label(world, page, "Title", "", 60, {0, 1}, {1, 1}, {0, 140}, {0, -90})->color = {0.1f, 0.1f, 0.15f, 1};
    Label(world, page, "Body", "", 40)->color = {0.2f, 0.2f, 0.25f, 1};
    CloseButtonFor(world, page, "关闭", {200, 90}, [] {
        if (auto* h = Desktop()) h->ClosePage();
    });

    // Last: the video covers everything else.
    Entity* video = Panel(world, root, "Video", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                          {0.05f, 0.05f, 0.08f, 0.96f});
    video->AddComponent<ui::Modal>();
    Label(world, video, "Title", "激励视频（桌面替身）", 64, {0.5f, 0.5f}, {0.5f, 0.5f}, {1400, 120},
          {0, 120});
    Label(world, video, "Countdown", "", 48, {0.5f, 0.5f}, {0.5f, 0.5f}, {1400, 100}, {0, -20});
    CloseButtonFor(world, video, "关闭（无奖励）", {320, 90}, [] {
        if (auto* h = Desktop()) h->CloseVideo();
    });
}

void DesktopHostView::Sync(World& world) {
    DesktopHost* host = Desktop();
    if (!host) {
        SetShown(overlay_.Get(), false);
        return;
    }
    // Tests the reference rather than a "built" flag, so the overlay is made again if the
    // reference ever comes back null.
    if (!overlay_.Get()) {
        if (!world.ActiveScene()) return;  // built once the first scene is there
        Build(world);
    }
    Entity* root = overlay_.Get();
    SetShown(root, true);

    const auto& video = host->Video();
    SetShown(VideoPanel(), video.active);
    if (video.active) {
        // Rounded up so that the number doesn't reach 0 while time is left: 4.2 seconds reads 5
        // and 0.3 reads 1.
        const int left = static_cast<int>(std::ceil(video.secondsLeft));
        SetText(VideoPanel(), "Countdown", std::to_string(left) + " 秒后获得奖励");
    }
    SetShown(BannerPanel(), host->BannerVisible());
    SetShown(NativePanel(), host->NativeVisible());
    const auto page = host->OpenPage();
    SetShown(PagePanel(), page != DesktopHost::Page::None);
    // A closed page keeps its last texts in the hidden elements, which is why PageText checks that
    // the panel is shown before reading them.
    if (page != DesktopHost::Page::None) {
        SetText(PagePanel(), "Title", host->PageTitle());
        SetText(PagePanel(), "Body", PageBody(page));
    }
}

// Looked up by name on each call, with no pointer kept, so a rebuilt overlay needs no other
// update.
Entity* DesktopHostView::VideoPanel() const {
    return overlay_.Get() ? overlay_->FindChild("Video") : nullptr;
}
Entity* DesktopHostView::BannerPanel() const {
    return overlay_.Get() ? overlay_->FindChild("Banner") : nullptr;
}
Entity* DesktopHostView::NativePanel() const {
    return overlay_.Get() ? overlay_->FindChild("Native") : nullptr;
}
Entity* DesktopHostView::PagePanel() const {
    return overlay_.Get() ? overlay_->FindChild("Page") : nullptr;
}
Entity* DesktopHostView::CloseButton(Entity* part) {
    return part ? part->FindChild("Close") : nullptr;
}

std::string DesktopHostView::VideoText() const {
    Entity* v = VideoPanel();
    // Reads what the last Sync left on the elements, not the host itself, so a change in the host
    // shows here only after another Sync.
    return v && v->ActiveSelf() ? TextOf(v, "Countdown") : std::string();
}

std::string DesktopHostView::PageText() const {
    Entity* p = PagePanel();
    if (!p || !p->ActiveSelf()) return {};
    return TextOf(p, "Title") + "\n" + TextOf(p, "Body");
}

}  // namespace engine
