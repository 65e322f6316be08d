/*
 * Flattens the canvases of the current world into one list of nodes in draw order and plays queued
 * pointer events against it. BeginFrame drains the queue through Deliver, which lays out again
 * before each event, so a hit test sees what earlier handlers changed. Parents stand before their
 * children in the list, so hit tests read it backwards to meet the topmost element first. Press,
 * drag and hover state is kept per pointer id between frames, while mouse movement from presses
 * outside the UI is summed up and published as axes once a frame.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/sdl_input.h"

namespace engine::ui {

namespace {

template <class I>
bool HasHandler(const Entity& e) {
    // Asks for active components only, so an object whose sole handler is disabled is passed over
    // and FindHandler goes on to its parent.
    for (const auto& c : e.Components())
        if (!c->IsDestroying() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The object itself or its nearest ancestor with an active handler.
template <class I>
Entity* FindHandler(Entity* from) {
    for (Entity* e = from; e; e = e->Parent())
        if (e->ActiveInHierarchy() && HasHandler<I>(*e)) return e;
    return nullptr;
}

// Runs the handler on every active component of the object that has it.
template <class I, class F>
void Execute(Entity* e, F&& f) {
    if (!e || !e->ActiveInHierarchy()) return;
    auto comps = e->Components();  // a handler may add or remove components
    for (auto& c : comps) {
        // Checked for each component in turn, because a handler called earlier in this loop may
        // have disabled or destroyed a later one.
        if (c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        auto* h = dynamic_cast<I*>(c.get());
        if (!h) continue;
        if (World* w = c->GetWorld())
            w->Guard(*c, "pointer event", [&] { f(*h); });
        else
            f(*h);
    }
}

// A canvas drawn as a layer of its own: a root canvas, or a nested one with
// `overrideSorting` (laid out in its parent's rectangle, drawn by its own order).
struct Layer {
    Entity* entity = nullptr;
    Canvas* root = nullptr;
    int sortOrder = 0;
    glm::vec2 pmin{0.0f}, pmax{0.0f};
    Affine2 parentToCanvas;
    GroupState group;
    bool isRoot = true;
};

// The active, enabled nested canvas on the object that draws in its own layer.
const Canvas* OwnLayerCanvas(const Entity& e) {
    // The first live, enabled canvas decides: without `overrideSorting` the search ends and the
    // object stays in its parent's layer.
    for (const auto& c : e.Components())
        if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && !cv->IsDestroying() && cv->Enabled())
            return cv->overrideSorting ? cv : nullptr;
    return nullptr;
}

// Walks depth first and writes each object before its children, so a subtree is one unbroken range
// of `out`, apart from nested layers, which get blocks of their own.
struct Walker {
    std::vector<DrawNode>& out;
    Canvas* root;
    float scale;
    std::vector<Layer>* layers = nullptr;  // nested canvases found on the way
    void Walk(Entity& e, glm::vec2 pmin, glm::vec2 pmax, const Affine2& parentToCanvas, GroupState g, bool isRoot,
              bool layerStart = false) {
        if (!e.ActiveInHierarchy()) return;
        // `layerStart` marks the object a layer begins with. Without it a nested canvas would
        // queue itself again on its own walk, without end.
        if (!isRoot && !layerStart && layers)
            if (const Canvas* own = OwnLayerCanvas(e)) {
                // The group state is taken before this object's own canvas groups are applied; the
                // later walk applies them, so alpha is not multiplied in twice.
                layers->push_back({&e, root, own->sortOrder, pmin, pmax, parentToCanvas, g, false});
                return;
            }
        DrawNode n;
        n.entity = &e;
        n.canvas = root;
        n.canvasScale = scale;
        // One pass over the components: rectangle, canvas groups, graphic.
        RectTransform* rt = nullptr;
        for (const auto& c : e.Components()) {
            Component* comp = c.get();
            if (comp->IsDestroying()) continue;
            if (!rt)
                if (auto* r = dynamic_cast<RectTransform*>(comp)) {
                    rt = r;
                    continue;
                }
            if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
                if (!cg->Enabled()) continue;
                // Drops what came from the ancestors and also from groups earlier on this same
                // object, so component order matters here.
                if (cg->ignoreParentGroups) g = GroupState{};
                // Groups multiply: an incoming alpha of 0.5 and an own alpha of 0.8 give 0.4 for
                // this object and its children.
                g.alpha *= std::clamp(cg->alpha, 0.0f, 1.0f);
                g.interactable = g.interactable && cg->interactable;
                g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
                continue;
            }
            if (!n.graphic)
                if (auto* gr = dynamic_cast<Graphic*>(comp); gr && gr->Enabled()) {
                    n.graphic = gr;
                    continue;
                }
            if (auto* m = dynamic_cast<Modal*>(comp); m && m->Enabled()) {
                n.modal = true;
                n.blocksPlayerInput = n.blocksPlayerInput || m->blocksPlayerInput;
            }
        }
        if (isRoot) {
            n.min = glm::vec2(0.0f);
            n.max = root->CanvasSize();
            n.toCanvas = Affine2{};
        } else if (rt) {
            RectLayout l = LayoutRect(rt->Spec(), pmin, pmax);
            n.min = l.min;
            n.max = l.max;
            n.toCanvas = parentToCanvas * l.toParent;
        } else {
            // An object without a rectangle passes its parent's on, so children below it are still
            // laid out.
            n.min = pmin;
            n.max = pmax;
            n.toCanvas = parentToCanvas;
        }
        // A transform without an inverse, such as a scale of 0, leaves `invertible` false: the
        // node stays in the list but can't be hit.
        if (auto inv = n.toCanvas.Inverse()) {
            n.fromCanvas = *inv;
            n.invertible = true;
        }
        n.alpha = g.alpha;
        // Alpha has no say here: an element faded to 0 still takes hits unless a group stops
        // blocking raycasts.
        n.raycast = n.graphic && n.graphic->raycastTarget && g.blocksRaycasts;
        // Kept as an index because the recursion below grows `out`, which may move the nodes and
        // break a reference.
        const std::size_t index = out.size();
        out.push_back(n);
        glm::vec2 mn = n.min, mx = n.max;
        Affine2 t = n.toCanvas;
        for (std::size_t i = 0; i < e.Children().size(); ++i) {
            auto child = e.Children()[i];
            Walk(*child, mn, mx, t, g, false);
        }
        // For a root at 0 with children at 1 and 2 and a grandchild at 3 under the second, the
        // ends are 4, 2, 4 and 4.
        out[index].subtreeEnd = out.size();
    }
};


}  // namespace



UiSystem& UiSystem::For(World& world) {
    if (auto* s = world.GetSystem<UiSystem>()) return *s;
    return *world.AddSystem(std::make_unique<UiSystem>());
}

UiSystem* UiSystem::Find(World* world) { return world ? world->GetSystem<UiSystem>() : nullptr; }

// ---- layout and hit testing ---------------------------------------------------------

void UiSystem::Layout() {
    std::size_t before = nodes_.size();
    // Pointers and indices into the old list die here. Handlers can cause this too, since Raycast
    // lays out, so Deliver keeps entities and not nodes across calls.
    nodes_.clear();
    nodes_.reserve(before);
    ++pass_;
    World* w = World::Current();
    // Without a current world the list stays empty and hit tests find nothing.
    if (!w) return;
    std::vector<Layer> layers;
    for (Canvas* c : w->FindObjectsOfType<Canvas>(false))
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) {
            Layer l;
            l.entity = c->GetEntity();
            l.root = c;
            l.sortOrder = c->sortOrder;
            layers.push_back(l);
        }
    // Each layer walks into a block of its own (nested layers found on the way
    // are added behind); the blocks are then drawn by sort order, equal orders
    // in the order they were found (a nested layer after its parent's).
    std::vector<std::vector<DrawNode>> blocks;
    // The size is read on each turn because walks append the nested layers they find, which then
    // get their turn here.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer l = layers[i];  // a copy: the walk may add layers
        blocks.emplace_back();
        Walker wk{blocks.back(), l.root, l.root->ScaleFactor(), &layers};
        wk.Walk(*l.entity, l.pmin, l.pmax, l.parentToCanvas, l.group, l.isRoot, true);
    }
    std::vector<std::size_t> order(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sort orders 5, 0, 0 draw as layers 1, 2, 0. A nested layer with a lower order than its
    // parent's therefore lands beneath it.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return layers[a].sortOrder < layers[b].sortOrder; });
    for (std::size_t i : order) {
        const std::size_t offset = nodes_.size();
        for (DrawNode& n : blocks[i]) {
            // Ends were counted within the block: an end of 4 in a block placed at offset 10
            // becomes 14.
            n.subtreeEnd += offset;
            nodes_.push_back(n);
        }
    }
    // Must follow the merge, as the topmost window is only known in the final draw order.
    ApplyModal();
}

// The topmost open modal window keeps the pointer to itself: every raycast
// target outside it goes dead, on any canvas but those above modals.
void UiSystem::ApplyModal() {
    topModal_ = nullptr;
    modalBlocksPlayer_ = false;
    // The list's size stands for "no modal found".
    std::size_t top = nodes_.size();
    for (std::size_t i = nodes_.size(); i-- > 0;)
        if (nodes_[i].modal) {
            top = i;
            break;
        }
    if (top == nodes_.size()) return;
    const DrawNode& m = nodes_[top];
    topModal_ = m.entity;
    // Any open modal may stop the player's controls, even one lying under the topmost.
    for (const DrawNode& n : nodes_)
        if (n.modal && n.blocksPlayerInput) modalBlocksPlayer_ = true;
    const std::size_t end = m.subtreeEnd;
    auto inWindow = [&](const Entity* e) {  // a nested layer of the window lies outside its range
        for (; e; e = e->Parent())
            if (e == m.entity) return true;
        return false;
    };
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (i >= top && i < end) continue;
        DrawNode& n = nodes_[i];
        // Flags are only turned off, and the next layout builds them anew, so closing the window
        // needs no undo step.
        if (n.raycast && !(n.canvas && n.canvas->aboveModals) && !inWindow(n.entity)) n.raycast = false;
    }
}

namespace {
bool NodeContains(const DrawNode& n, glm::vec2 screen) {
    if (!n.invertible) return false;
    // Pixels become canvas units, then local ones, so rotated elements are tested against their
    // plain rectangle. At scale 2 the pixel (200, 100) is canvas point (100, 50). Edges count as
    // inside.
    glm::vec2 p = n.fromCanvas.Apply(screen / n.canvasScale);
    return p.x >= n.min.x && p.x <= n.max.x && p.y >= n.min.y && p.y <= n.max.y;
}
}  // namespace

std::vector<Entity*> UiSystem::RaycastAll(glm::vec2 screen) {
    Layout();
    std::vector<Entity*> out;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->raycast && NodeContains(*it, screen)) out.push_back(it->entity);
    return out;
}

Entity* UiSystem::Raycast(glm::vec2 screen) {
    Layout();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->raycast && NodeContains(*it, screen)) return it->entity;
    return nullptr;
}

// Answers from the last delivered events without a new layout. A press that began on the UI counts
// until its release, even when dragged off; a camera drag counts only while over an element.
bool UiSystem::IsPointerOverUi(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    const PointerState& s = it->second;
    return (s.down && !s.look) || s.hovered.Get() != nullptr || s.overUi;
}

// ---- pointer events --------------------------------------------------------------------

void UiSystem::PointerDown(glm::vec2 screen, int id) { queue_.push_back({QueuedPointer::Down, screen, id}); }
void UiSystem::PointerMove(glm::vec2 screen, int id) { queue_.push_back({QueuedPointer::Move, screen, id}); }
void UiSystem::PointerUp(glm::vec2 screen, int id) { queue_.push_back({QueuedPointer::Up, screen, id}); }

// A snapshot of the pointer's state; callers fill in `delta` and `raycastHit` themselves.
PointerEventData UiSystem::EventFor(int id, const PointerState& s) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = s.position;
    e.pressPosition = s.pressPosition;
    e.dragging = s.dragging;
    e.pressed = s.pressed.Get();
    e.dragTarget = s.drag.Get();
    e.clickCount = s.clickCount;
    return e;
}

void UiSystem::UpdateHover(PointerState& s, int id, Entity* hit) {
    // Hover belongs to the nearest ancestor with an enter handler, so moving between two children
    // of one such object sends nothing. Exit handlers are called only on an object that was
    // entered this way.
    Entity* now = hit ? FindHandler<IPointerEnter>(hit) : nullptr;
    Entity* before = s.hovered.Get();
    if (now == before) return;
    PointerEventData e = EventFor(id, s);
    e.raycastHit = hit;
    if (before) Execute<IPointerExit>(before, [&](IPointerExit& h) { h.OnPointerExit(e); });
    // Set between the two calls: the exit handler still finds the old object as hovered, the enter
    // handler the new one.
    s.hovered = now;
    if (now) Execute<IPointerEnter>(now, [&](IPointerEnter& h) { h.OnPointerEnter(e); });
}

// Handles one event to its end. An unknown pointer id gets a fresh entry, and state is looked up
// again after handlers have run.
void UiSystem::Deliver(const QueuedPointer& q) {
    PointerState& s = pointers_[q.pointerId];
    Layout();
    if (q.kind == QueuedPointer::Down) {
        if (s.down) {
            // A second press without a release (a lost event): finish the first.
            QueuedPointer up{QueuedPointer::Up, s.position, q.pointerId};
            Deliver(up);
        }
        // The nested release erases the entry of any pointer but the left mouse button, so `s` may
        // be dangling by now.
        PointerState& st = pointers_[q.pointerId];
        st.position = st.pressPosition = q.position;
        st.down = true;
        st.dragging = false;
        Entity* hit = nullptr;
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
            if (it->raycast && NodeContains(*it, q.position)) {
                hit = it->entity;
                break;
            }
        st.overUi = hit != nullptr;
        // Only the left mouse pointer hovers; other pointers get no enter calls.
        if (q.pointerId == kMouseLeft) UpdateHover(st, q.pointerId, hit);
        if (!hit && topModal_.Get()) {
            // Outside an open modal window: nobody gets the press, the camera stays.
            st.overUi = true;
            st.look = false;
            st.pressed = nullptr;
            st.drag = nullptr;
            return;
        }
        if (!hit) {
            st.look = true;
            st.pressed = nullptr;
            st.drag = nullptr;
            return;
        }
        st.look = false;
        PointerEventData e = EventFor(q.pointerId, st);
        e.raycastHit = hit;
        Entity* down = FindHandler<IPointerDown>(hit);
        if (down) Execute<IPointerDown>(down, [&](IPointerDown& h) { h.OnPointerDown(e); });
        // The press goes to one object, and a click needs the same object at release. If a child
        // has only a click handler and its parent a down handler, the parent takes the press and
        // the child gets no click.
        Entity* press = down ? down : FindHandler<IPointerClick>(hit);
        PointerState& s2 = pointers_[q.pointerId];
        s2.pressed = press;
        s2.eligibleForClick = press != nullptr;
        // Looked up apart from the press, so a button inside a draggable panel can be pressed
        // while the panel waits for a drag.
        s2.drag = FindHandler<IDrag>(hit);
        ++s2.clickCount;
        return;
    }

    // Move (an up first moves to its position).
    glm::vec2 delta = q.position - s.position;
    // A move of zero length still counts, since the layout may have changed under a resting
    // pointer. A release elsewhere first passes through here, so the drag gets its last step.
    if (q.kind == QueuedPointer::Move || delta != glm::vec2(0.0f)) {
        s.position = q.position;
        Entity* hit = nullptr;
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
            if (it->raycast && NodeContains(*it, q.position)) {
                hit = it->entity;
                break;
            }
        s.overUi = hit != nullptr;
        if (q.pointerId == kMouseLeft) UpdateHover(s, q.pointerId, hit);
        PointerState& st = pointers_[q.pointerId];
        if (st.down && st.look) {
            if (q.pointerId == kMouseLeft) lookPixels_ += delta;
        } else if (st.down && st.drag.Get()) {
            // Measured from the press point, not per move: with a threshold of 10, steps of 4, 4
            // and 4 in a line start the drag on the third, and its `delta` is 4, not 12.
            if (!st.dragging && glm::length(st.position - st.pressPosition) >= dragThreshold) {
                st.dragging = true;
                PointerEventData e = EventFor(q.pointerId, st);
                e.delta = delta;
                e.raycastHit = hit;
                Entity* dragTarget = st.drag.Get();
                Execute<IBeginDrag>(dragTarget, [&](IBeginDrag& h) { h.OnBeginDrag(e); });
                PointerState& s3 = pointers_[q.pointerId];
                Entity* pressed = s3.pressed.Get();
                // If one object takes both press and drag, its press lives on, and a release over
                // it still clicks.
                if (pressed && pressed != dragTarget) {
                    // The drag takes the pointer over: the press ends without a click.
                    Execute<IPointerUp>(pressed, [&](IPointerUp& h) { h.OnPointerUp(e); });
                    // Cleared so that the release doesn't send a second pointer up.
                    s3.pressed = nullptr;
                    s3.eligibleForClick = false;
                }
            }
            PointerState& s4 = pointers_[q.pointerId];
            // The move that begins a drag also reaches OnDrag at once, with the same `delta`.
            if (s4.dragging) {
                PointerEventData e = EventFor(q.pointerId, s4);
                e.delta = delta;
                e.raycastHit = hit;
                Execute<IDrag>(s4.drag.Get(), [&](IDrag& h) { h.OnDrag(e); });
            }
        }
    }
    if (q.kind != QueuedPointer::Up) return;

    PointerState& st = pointers_[q.pointerId];
    // A release without a press, for example after SceneUnloading cleared it, calls no handlers.
    if (!st.down) return;
    Entity* hit = nullptr;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->raycast && NodeContains(*it, q.position)) {
            hit = it->entity;
            break;
        }
    // Taken before the state is cleared, so the handlers still learn what was pressed and dragged.
    PointerEventData e = EventFor(q.pointerId, st);
    e.raycastHit = hit;
    Entity* pressed = st.pressed.Get();
    bool eligible = st.eligibleForClick;
    Entity* drag = st.dragging ? st.drag.Get() : nullptr;
    // Cleared before any handler runs, so one that asks about the pointer finds it already
    // released. The calls then come in the order up, click, end of drag.
    st.down = false;
    st.look = false;
    st.dragging = false;
    st.pressed = nullptr;
    st.drag = nullptr;
    if (pressed) {
        Execute<IPointerUp>(pressed, [&](IPointerUp& h) { h.OnPointerUp(e); });
        Entity* click = hit ? FindHandler<IPointerClick>(hit) : nullptr;
        if (eligible && click == pressed)
            Execute<IPointerClick>(click, [&](IPointerClick& h) { h.OnPointerClick(e); });
    }
    if (drag) {
        e.dragging = true;
        Execute<IEndDrag>(drag, [&](IEndDrag& h) { h.OnEndDrag(e); });
    }
    if (q.pointerId != kMouseLeft) {
        PointerState& s5 = pointers_[q.pointerId];
        if (Entity* h = s5.hovered.Get()) Execute<IPointerExit>(h, [&](IPointerExit& x) { x.OnPointerExit(e); });
        // The next press with this id starts from a clean entry; references to the old one must
        // not be used after this.
        pointers_.erase(q.pointerId);
    }
}

// ---- frame ------------------------------------------------------------------------------

void UiSystem::BeginFrame(World&) {
    DesktopInputFrame();
    // Events queued by a handler land in the emptied `queue_` and wait for the next frame, and the
    // loop's own list can't change under it.
    auto queue = std::move(queue_);
    queue_.clear();
    for (const auto& q : queue) Deliver(q);
    // Laid out once more so that the modal state used below reflects what the last handlers did.
    Layout();
    // The setting is read once and then kept, so later changes to it don't reach this system.
    if (!mouseAxisScaleRead_) {
        mouseAxisScale_ = Settings::GetFloat("mouseAxisScale", 0.1f);
        mouseAxisScaleRead_ = true;
    }
    Input::SetPlayerInputBlocked(modalBlocksPlayer_);
    // 25 pixels at a scale of 0.1 give 2.5. Written every frame, so the axis falls back to 0 when
    // the mouse rests.
    Input::SetAxis(InputSource::Keyboard, "Mouse X", lookPixels_.x * mouseAxisScale_);
    Input::SetAxis(InputSource::Keyboard, "Mouse Y", lookPixels_.y * mouseAxisScale_);
    lookPixels_ = glm::vec2(0.0f);
    if (Input::GetKeyDown("f3")) devOverlay = !devOverlay;
}

// Lets go of every press, drag and hover without calling handlers, and frees the player's controls
// that a modal may have held.
void UiSystem::SceneUnloading(World&) {
    Input::SetPlayerInputBlocked(false);
    for (auto& [id, s] : pointers_) {
        s.down = s.look = s.dragging = false;
        s.pressed = s.drag = s.hovered = nullptr;
    }
}

// ---- world projection ------------------------------------------------------------------------

std::optional<glm::vec3> UiSystem::WorldToScreen(const glm::vec3& world) const {
    if (!worldToScreen_) return std::nullopt;
    return worldToScreen_(world);
}

std::optional<glm::vec2> UiSystem::WorldToCanvas(const Canvas& canvas, const glm::vec3& world) const {
    auto s = WorldToScreen(world);
    // A point behind the camera has no sensible place on the canvas; a depth of exactly 0 still
    // passes.
    if (!s || s->z < 0.0f) return std::nullopt;
    return canvas.ScreenToCanvas(glm::vec2(*s));
}

}  // namespace engine::ui
