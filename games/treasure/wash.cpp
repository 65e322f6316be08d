/*
 * Carries a dug-up treasure through its wash, from the press at the table to a washed copy in the
 * hand. The button takes the treasure out of the hand slot and passes it to WashSystem, which
 * switches camera and locks and then raises OnStartWash; the table slot, the spray points and the
 * input reader set themselves up on that event. During the wash, input turns a pivot that holds
 * the treasure and moves the spray, while SprayLight damages the stones it overlaps at a fixed
 * interval. The last broken stone makes the crust show the treasure through DisplayTreasure, and
 * EndWash swaps the unwashed item for a washed one. Listeners keep the WashSystem they joined in
 * subscribed_, so that they join once and leave the same object.
 */
#include "games/treasure/wash.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "character/motion/motion.h"
#include "core/tools/audio_manager.h"
#include "core/tools/transform_extension.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/camera_views.h"
#include "engine/render/material_fade.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/reveal.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_math.h"
#include "shell/generals/box_point_object.h"
#include "shell/generals/shake.h"

namespace Treasures {

namespace {

constexpr const char* kNothingToWash = "挖到宝藏来这里清洗哦！";
constexpr const char* kNoSpray = "喷壶没有清洗力，先去升级喷壶吧！";

// Deactivates the entity before asking the world to destroy it, so it is already inactive whenever
// the destruction takes effect. A null entity is ignored.
void DestroyNowish(engine::Component& owner, engine::Entity* e) {
    if (!e) return;
    e->SetActive(false);
    if (engine::World* w = WorldOf(owner)) w->Destroy(e);
}

template <class T>
T* FindBelow(engine::Entity* e) {
    return e ? e->GetComponentInChildren<T>(true) : nullptr;
}

// Moves and turns `bottle` so that its hand point lands on `anchor`.
void HoldAt(SprayBottle* bottle, engine::Entity* anchor) {
    if (!bottle || !anchor) return;
    engine::Entity* point = bottle->handPoint.Get();
    const engine::Transform& a = anchor->GetTransform();
    // With a separate hand point the whole bottle is shifted and turned until that point matches
    // the anchor. If the hand point is missing or is the bottle itself, the bottle's own origin
    // goes onto the anchor instead.
    if (point && point != bottle->GetEntity())
        Tools::TransformExtension::MoveAncestorSoDescendantMatches(&bottle->GetEntity()->GetTransform(),
                                                                   &point->GetTransform(), a.Position(), a.Rotation());
    else {
        bottle->GetEntity()->GetTransform().SetPosition(a.Position());
        bottle->GetEntity()->GetTransform().SetRotation(a.Rotation());
    }
}

// Switches the bottle's spray entity. A SprayLight on that entity starts cleaning in OnEnable and
// stops in OnDisable, so this switch is all the callers need.
void ShowSpray(SprayBottle* bottle, bool on) {
    if (!bottle) return;
    if (engine::Entity* s = bottle->spray.Get()) s->SetActive(on);
}

}  // namespace

// Asks the tool manager afresh on each call. StartWashButton uses it to refuse a wash at zero or
// below, and SprayLight copies it as its damage.
float SprayStrength() {
    return TreasureToolManager::ToolValue(ToolType::SprayBottle, AttributeName::SprayBottle_Strength);
}

// ---- WashSystem --------------------------------------------------------------------

void WashSystem::StartWash(Treasure* treasure) {
    // Set ahead of everything else, so code reached from the locks or the event already gets true
    // from Washing().
    washing_ = true;
    // A live view is shown whatever its priority: the view is live only while washing.
    if (engine::CameraView* v = washCamera.Get()) {
        v->priority = kWashPriority;
        v->SetEnabled(true);
    }
    // The two groups work in opposition: lockObjects is locked and unlockObjects is free during a
    // wash, and EndWash swaps them back.
    lockObjects.Lock();
    unlockObjects.Unlock();
    // Raised last, so that listeners find camera and locks in their wash state. A crust with no
    // live stone left finishes inside this call, through WashTableSlot::AddItem and PlaceOnTable,
    // possibly before other listeners have had their turn.
    OnStartWash(treasure);
}

// Mirrors StartWash and tells the listeners last. With a null treasure, WashTableSlot::RemoveItem
// clears the table but leaves inventory and hand as they are.
void WashSystem::EndWash(Treasure* treasure) {
    washing_ = false;
    if (engine::CameraView* v = washCamera.Get()) {
        v->priority = 0;
        v->SetEnabled(false);
    }
    lockObjects.Unlock();
    unlockObjects.Lock();
    OnEndWash(treasure);
}

// ---- WashTableRegion ---------------------------------------------------------------

void WashTableRegion::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
    WashSystem* wash = WashSystem::Instance();
    // The start button stays hidden when the player enters the region during a wash, so this path
    // offers no second start.
    if (wash && wash->Washing()) return;
    if (engine::Entity* b = button.Get()) b->SetActive(true);
}

// Hides the button whenever the player leaves, with no check for a running wash.
void WashTableRegion::OnTriggerExit(engine::Collider& other) {
    if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
    if (engine::Entity* b = button.Get()) b->SetActive(false);
}

// ---- StartWashButton ---------------------------------------------------------------

void StartWashButton::OnCreate() {
    // A button assigned beforehand wins; otherwise the one on this entity is used.
    if (!button.Get()) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    Bind();
}

void StartWashButton::InitUI() { Bind(); }

// Can run repeatedly, since both OnCreate and InitUI call it: the listener added last time is
// removed first, which keeps one click from starting two washes.
void StartWashButton::Bind() {
    engine::ui::Button* b = button.Get();
    if (!b) return;
    b->onClick.RemoveListener(clickId_);
    // The listener captures a Ref instead of a raw this, and does nothing once that Ref no longer
    // resolves.
    engine::Ref<StartWashButton> self(this);
    clickId_ = b->onClick.AddListener([self] {
        if (StartWashButton* s = self.Get()) s->OnClick();
    });
}

void StartWashButton::OnClick() {
    HandItemSlot* hand = handItemSlot.Get();
    Treasure* held = hand ? hand->currentTreasure.Get() : nullptr;
    WashSystem* wash = WashSystem::Instance();
    // An empty hand, an already washed treasure and a missing WashSystem all end in the same
    // prompt. Past this test hand cannot be null, because held came from it.
    if (!held || held->isWashed() || !wash) {
        ShowTreasurePrompt(*this, kNothingToWash, 2.0f);
    } else if (SprayStrength() <= 0.0f) {
        // A spray that cleans nothing would leave the player stuck in the wash view.
        ShowTreasurePrompt(*this, kNoSpray, 2.0f);
    } else {
        // The argument is evaluated first, so the treasure has left the hand slot before any
        // OnStartWash listener parents it to the table.
        wash->StartWash(hand->UnequipTreasure());
    }
    // Hides after a refusal too. WashTableRegion shows it again when the player next enters
    // outside a wash.
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

// ---- WashTableSlot -----------------------------------------------------------------

void WashTableSlot::OnCreate() {
    // Records the camera's offset from the table before any wash moves the camera. AddItem uses
    // only its direction and works out the distance anew for each treasure.
    if (engine::Entity* cam = slotCamera.Get())
        cameraOrgDirection = cam->GetTransform().Position() - GetEntity()->GetTransform().Position();
}

void WashTableSlot::OnStart() {
    if (subscribed_.Get()) return;
    if (WashSystem* w = WashSystem::Instance()) {
        w->OnStartWash.Add(this, &WashTableSlot::AddItem);
        w->OnEndWash.Add(this, &WashTableSlot::RemoveItem);
        subscribed_.Reset(w);
    }
}

void WashTableSlot::OnDestroy() {
    if (WashSystem* w = subscribed_.Get()) {
        w->OnStartWash.Remove(this, &WashTableSlot::AddItem);
        w->OnEndWash.Remove(this, &WashTableSlot::RemoveItem);
    }
}

// Puts the treasure's middle on a new pivot above the table, aims the slot camera at it and
// prepares the stones. Later turns act on the pivot, so the treasure spins about its middle and
// not about its own origin.
void WashTableSlot::AddItem(Treasure* treasure) {
    engine::World* w = WorldOf(*this);
    if (!treasure || !treasure->GetEntity() || !w) return;
    engine::Entity* table = GetEntity();
    engine::Entity* te = treasure->GetEntity();
    // The treasure leaves its previous parent here, so destroying the old pivot further down
    // cannot take it along. It is aligned with the table before its points are measured, because
    // the turn moves them.
    te->SetParent(table, true);
    te->GetTransform().SetRotation(table->GetTransform().Rotation());
    engine::Entity* lower = treasure->lowerPoint();
    engine::Entity* upper = treasure->upperPoint();
    // A missing point falls back to the treasure's origin. With both missing the measured length
    // is 0 and the pivot sits 0.3 above the table.
    const glm::vec3 L = lower ? lower->GetTransform().Position() : te->GetTransform().Position();
    const glm::vec3 U = upper ? upper->GetTransform().Position() : te->GetTransform().Position();
    // Looked up by name first, so a treasure that already has the child does not gain a second
    // one.
    engine::Entity* point = te->FindChild("TreasurePoint");
    if (!point) point = w->CreateEntity("TreasurePoint", te);
    point->GetTransform().SetPosition((U + L) * 0.5f);
    point->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (engine::Entity* old = treasureCenter.Get()) DestroyNowish(*this, old);
    engine::Entity* pivot = w->CreateEntity("TreasureCenter", table);
    // Height grows with the distance between the two points. For points 1 apart the pivot is 0.7 +
    // 0.3 = 1.0 up; if they stand vertically, the lower one ends 0.5 above the table's origin.
    pivot->GetTransform().SetPosition(table->GetTransform().Position() +
                                      glm::vec3(0, glm::length(U - L) * 0.7f + 0.3f, 0));
    pivot->GetTransform().SetRotation(table->GetTransform().Rotation());
    treasureCenter.Reset(pivot);
    te->SetParent(pivot, true);
    // Moves the treasure, not the point: the midpoint child lands on the pivot and the treasure
    // follows with its offset.
    Tools::TransformExtension::MoveAncestorSoDescendantMatches(&te->GetTransform(), &point->GetTransform(),
                                                               pivot->GetTransform().Position());
    if (engine::Entity* cam = slotCamera.Get()) {
        // The length used for framing when there is no box with both long points. It puts the
        // camera 1 * 2 + 1 = 3 units from the pivot; a treasure 2.5 long gets 6.
        float longest = 1.0f;
        if (auto* box = te->GetComponentInChildren<Generals::BoxPointObject>(true))
            if (box->longPoint1.Get() && box->longPoint2.Get())
                longest = glm::length(box->longPoint1->GetTransform().Position() -
                                      box->longPoint2->GetTransform().Position());
        // Normalising a zero vector would give NaNs, which happens when no camera was set in
        // OnCreate or it stood at the table's origin. The fallback looks from about 30 degrees
        // above the horizontal.
        const glm::vec3 dir = glm::length(cameraOrgDirection) > 1e-5f ? glm::normalize(cameraOrgDirection)
                                                                      : glm::vec3(0, 0.5f, 0.866f);
        cam->GetTransform().SetPosition(pivot->GetTransform().Position() + dir * (longest * 2.0f + 1.0f));
        cam->GetTransform().LookAt(pivot->GetTransform().Position());
    }
    // Removes the shake from the treasure as a whole; PlaceOnTable gives each live stone its own,
    // so a hit shakes just that stone.
    if (auto* shake = te->GetComponent<Generals::ShakeObject>()) w->Destroy(shake);
    lockRotation = false;
    // Has to be last: with no live stone it finishes at once and displays the treasure, which must
    // already be centred and framed. The pivot is also the point that broken stones fly away from.
    if (TreasureStoneParent* crust = treasure->stoneParent.Get()) crust->PlaceOnTable(pivot);
}

void WashTableSlot::RemoveItem(Treasure* treasure) {
    // Finish clears stoneParent, so a crust is found here only if the wash ended with stones left.
    // Its table parts are then taken off.
    if (treasure)
        if (TreasureStoneParent* crust = treasure->stoneParent.Get()) crust->RemoveFromTable();
    engine::World* w = WorldOf(*this);
    // Read before the pivot is destroyed, since the treasure may still hang below it.
    const TreasureType kind = treasure ? treasure->treasureType() : TreasureType::None;
    Inventory* inv = w ? w->FindObjectOfType<Inventory>() : nullptr;
    if (inv && kind != TreasureType::None) {
        // The swap works by kind: one unwashed item out, one washed item in. If none could be
        // removed, a warning is logged and the washed one is still added.
        if (!inv->RemoveItem(kind, false))
            engine::LogWarningF("WashTable: failed to remove unwashed item of type {}", NameOf(kind));
        inv->AddItem(kind, true);
        // The hand is filled by kind with the washed flag set, not with the treasure object that
        // was on the table.
        if (EquipController* eq = EquipController::Instance())
            if (HandItemSlot* hand = eq->handSlot.Get()) hand->EquipTreasure(kind, true);
    }
    if (engine::Entity* pivot = treasureCenter.Get()) DestroyNowish(*this, pivot);
    treasureCenter.Reset();
}

void WashTableSlot::RotateTreasureCenter(float dx, float dy) {
    engine::Entity* pivot = treasureCenter.Get();
    if (!pivot || lockRotation) return;
    engine::Transform& t = pivot->GetTransform();
    // Multiplying from the left turns about the world's vertical axis, however the treasure is
    // tilted. The sign is reversed, so dx = 10 turns it by -10 degrees.
    t.SetRotation(glm::angleAxis(glm::radians(-dx), glm::vec3(0, 1, 0)) * t.Rotation());
    // Right() is read after the first turn, so the tilt follows the pivot's new sideways axis.
    // Swapping the two lines would change the result when both inputs are non-zero.
    t.SetRotation(glm::angleAxis(glm::radians(dy), t.Right()) * t.Rotation());
}

// ---- WashSprayPointController ------------------------------------------------------

void WashSprayPointController::OnCreate() {
    // Both forms are needed: the world position is where each wash starts, and the local z keeps
    // the point in one plane while it moves.
    originalPosition = GetEntity()->GetTransform().Position();
    originalLocalPosition = GetEntity()->GetTransform().LocalPosition();
}

void WashSprayPointController::InitUI() {
    if (subscribed_.Get()) return;
    if (WashSystem* w = WashSystem::Instance()) {
        w->OnStartWash.Add(this, &WashSprayPointController::OnStartWash);
        subscribed_.Reset(w);
    }
}

void WashSprayPointController::OnDestroy() {
    if (WashSystem* w = subscribed_.Get()) w->OnStartWash.Remove(this, &WashSprayPointController::OnStartWash);
}

void WashSprayPointController::OnStartWash(Treasure*) {
    if (!sprayBottle.Get()) sprayBottle.Reset(FindBelow<SprayBottle>(GetEntity()));
    // The bottle is fitted to this point before the point returns to its start position, so a
    // bottle parented below it travels along and stays aligned.
    HoldAt(sprayBottle.Get(), GetEntity());
    GetEntity()->GetTransform().SetPosition(originalPosition);
}

// Treats x and y as speeds from -1 to 1 and scales them by frame time. With a velocity of 2 and a
// frame of 0.02 s, full input moves the point 0.04 in local units.
void WashSprayPointController::MoveSprayPoint(float x, float y) {
    engine::Transform& t = GetEntity()->GetTransform();
    glm::vec3 p = t.LocalPosition();
    const float dt = engine::Time().deltaTime;
    // In each range x is the lower and y the upper limit; std::clamp requires them in that order.
    p.x = std::clamp(p.x + x * moveVelocity.x * dt, horizontal.x, horizontal.y);
    p.y = std::clamp(p.y + y * moveVelocity.y * dt, vertical.x, vertical.y);
    p.z = originalLocalPosition.z;
    t.SetLocalPosition(p);
}

void WashSprayPointController::StartSpray() { ShowSpray(sprayBottle.Get(), true); }
void WashSprayPointController::StopSpray() { ShowSpray(sprayBottle.Get(), false); }

// ---- SprayPointByButton ------------------------------------------------------------

void SprayPointByButton::InitUI() {
    originalLocalPosition = GetEntity()->GetTransform().LocalPosition();
    mainCamera.Reset(engine::Camera::Main());
    if (subscribed_.Get()) return;
    if (WashSystem* w = WashSystem::Instance()) {
        w->OnStartWash.Add(this, &SprayPointByButton::OnStartWash);
        subscribed_.Reset(w);
    }
}

void SprayPointByButton::OnDestroy() {
    if (WashSystem* w = subscribed_.Get()) w->OnStartWash.Remove(this, &SprayPointByButton::OnStartWash);
}

void SprayPointByButton::OnStartWash(Treasure*) {
    if (!sprayBottle.Get()) sprayBottle.Reset(FindBelow<SprayBottle>(GetEntity()));
    HoldAt(sprayBottle.Get(), GetEntity());
    if (!mainCamera.Get()) mainCamera.Reset(engine::Camera::Main());
    if (engine::Camera* cam = mainCamera.Get())
        if (SprayBottle* b = sprayBottle.Get(); b && b->handPoint.Get()) {
            const engine::Transform& ct = cam->GetEntity()->GetTransform();
            // Depth along the view direction, not straight-line distance: a hand point 3 ahead and
            // 4 to the side gives 3, not 5. The floor of 0.01 keeps it positive.
            handPointDistance =
                std::max(0.01f, glm::dot(b->handPoint->GetTransform().Position() - ct.Position(), ct.Forward()));
        }
}

// Moves the bottle so that its hand point appears under a screen position. The pointer ray is cut
// with a plane through the hand point that faces the camera, which keeps the current depth. A null
// camera means the cached one, then the main one.
void SprayPointByButton::MoveSprayPoint(float screenX, float screenY, engine::Camera* camera) {
    if (!camera) camera = mainCamera.Get() ? mainCamera.Get() : engine::Camera::Main();
    SprayBottle* bottle = sprayBottle.Get();
    if (!bottle || !camera || !bottle->handPoint.Get()) return;
    engine::Entity* hp = bottle->handPoint.Get();
    const engine::Transform& ct = camera->GetEntity()->GetTransform();
    const glm::vec3 hand = hp->GetTransform().Position();
    const glm::vec3 normal = ct.Forward();
    const engine::Ray ray = camera->ScreenPointToRay({screenX, screenY});
    glm::vec3 target;
    const float denom = glm::dot(ray.direction, normal);
    // Stays negative when the ray runs parallel to the plane. A plane behind the ray's origin
    // gives a negative value too, and both cases take the viewport route below.
    float dist = -1.0f;
    if (std::fabs(denom) > 1e-6f) dist = glm::dot(hand - ray.origin, normal) / denom;
    if (dist >= 0.0f) {
        target = ray.GetPoint(dist);
    } else {
        // At least 1, so the divisions below are defined even if the screen reports a size of
        // zero.
        const float w = static_cast<float>(std::max(1, engine::Screen::Width()));
        const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
        float depth = glm::dot(hand - ct.Position(), normal);
        // A hand point level with or behind the camera has no usable depth, so its plain distance
        // stands in.
        if (depth <= 0.0f) depth = glm::length(hand - ct.Position());
        depth = std::max(depth, 0.01f);
        target = camera->ViewportToWorldPoint(
            {std::clamp(screenX / w, 0.0f, 1.0f), std::clamp(screenY / h, 0.0f, 1.0f), depth});
    }
    engine::Entity* be = bottle->GetEntity();
    engine::Entity* parent = be->Parent();
    // Both points go into the space of the bottle's parent, because the difference is added to a
    // local position.
    const glm::vec3 t = parent ? parent->GetTransform().InverseTransformPoint(target) : target;
    const glm::vec3 hl = parent ? parent->GetTransform().InverseTransformPoint(hand) : hand;
    glm::vec3 lp = be->GetTransform().LocalPosition();
    // Only the difference is applied, so the bottle keeps its offset from the hand point. A hand
    // at local (1, 1) and a target at (1.5, 0.8) shift the bottle by (0.5, -0.2), and local z is
    // unchanged.
    lp.x += t.x - hl.x;
    lp.y += t.y - hl.y;
    be->GetTransform().SetLocalPosition(lp);
}

void SprayPointByButton::StartSpray() { ShowSpray(sprayBottle.Get(), true); }
void SprayPointByButton::StopSpray() { ShowSpray(sprayBottle.Get(), false); }

// ---- SprayControlButton ------------------------------------------------------------

void SprayControlButton::OnCreate() {
    if (!rt.Get()) rt.Reset(GetEntity()->GetComponent<engine::ui::RectTransform>());
    if (engine::ui::RectTransform* r = rt.Get()) {
        // The resting place; OnEnable puts the button back here each time it is enabled, wherever
        // the last drag left it.
        originalLocalPosition = r->anchoredPosition;
        if (!canvas.Get()) canvas.Reset(r->RootCanvas());
    }
    if (engine::ui::Canvas* c = canvas.Get())
        if (!canvasRect.Get()) canvasRect.Reset(c->GetEntity()->GetComponent<engine::ui::RectTransform>());
}

void SprayControlButton::OnEnable() {
    if (engine::ui::RectTransform* r = rt.Get()) r->anchoredPosition = originalLocalPosition;
}

// Converts the pointer to the parent's local space so it can be compared with anchoredPosition.
// Without a parent rect the raw screen position is used, and a failed conversion gives (0, 0).
glm::vec2 SprayControlButton::PointerInParent(const engine::ui::PointerEventData& e) const {
    engine::Entity* parent = GetEntity()->Parent();
    auto* prt = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!prt) return e.position;
    return prt->ScreenToLocal(e.position).value_or(glm::vec2(0.0f));
}

// Runs on press and again when a drag begins. Repeating it is harmless: the spray entity is just
// set active again and the offset is measured anew from the current positions.
void SprayControlButton::Begin(const engine::ui::PointerEventData& e) {
    if (SprayPointByButton* s = sprayPoint.Get()) s->StartSpray();
    // Keeps the button from jumping to the pointer. Pressed at x = 130 with the button at 100, the
    // offset is 30, so a drag to 150 puts it at 120.
    if (engine::ui::RectTransform* r = rt.Get()) pointerOffset = PointerInParent(e) - r->anchoredPosition;
}

void SprayControlButton::OnPointerDown(engine::ui::PointerEventData& e) { Begin(e); }
void SprayControlButton::OnBeginDrag(engine::ui::PointerEventData& e) { Begin(e); }

void SprayControlButton::OnDrag(engine::ui::PointerEventData& e) {
    engine::ui::RectTransform* r = rt.Get();
    if (!r) return;
    glm::vec2 p = PointerInParent(e) - pointerOffset;
    engine::Entity* parent = GetEntity()->Parent();
    if (auto* prt = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr) {
        // Keep the whole button inside its parent.
        const glm::vec4 pr = prt->Rect();
        const glm::vec2 size = r->Size();
        // The margin on each side depends on the pivot. A parent from -200 to 200 and a button 80
        // wide with its pivot at 0.5 allow -160 to 160.
        const float minX = pr.x + size.x * r->pivot.x, maxX = pr.x + pr.z - size.x * (1.0f - r->pivot.x);
        const float minY = pr.y + size.y * r->pivot.y, maxY = pr.y + pr.w - size.y * (1.0f - r->pivot.y);
        // A button larger than its parent makes the lower limit exceed the upper, for which
        // std::clamp is undefined; that axis is then left free.
        p.x = minX <= maxX ? std::clamp(p.x, minX, maxX) : p.x;
        p.y = minY <= maxY ? std::clamp(p.y, minY, maxY) : p.y;
    }
    r->anchoredPosition = p;
    if (SprayPointByButton* s = sprayPoint.Get()) {
        // Corners are read after the new position is set, so the spray follows the limited button
        // and not the pointer. Two opposite corners average to the centre, whatever the pivot.
        auto c = r->ScreenCorners();
        const glm::vec2 screen = (c[0] + c[2]) * 0.5f;
        s->MoveSprayPoint(screen.x, screen.y, nullptr);
    }
}

// Release and end of drag both stop the spray, so a press without a drag ends too. A second stop
// changes nothing.
void SprayControlButton::OnPointerUp(engine::ui::PointerEventData&) {
    if (SprayPointByButton* s = sprayPoint.Get()) s->StopSpray();
}
void SprayControlButton::OnEndDrag(engine::ui::PointerEventData&) {
    if (SprayPointByButton* s = sprayPoint.Get()) s->StopSpray();
}

// ---- SprayLight --------------------------------------------------------------------

void SprayLight::OnCreate() {
    if (!raycastBox.Get()) raycastBox.Reset(GetEntity()->GetComponent<Characters::RaycastBox>());
    overlapsBuffer.assign(8, nullptr);
    mainCamera.Reset(engine::Camera::Main());
}

void SprayLight::OnEnable() {
    // The strength is copied once per activation, so a tool upgrade counts from the next time the
    // spray is switched on.
    damage = SprayStrength();
    if (!running_) cleanRoutine = StartRoutine(CleanLoop());
    PlayTreasureSound("SprayWater");
}

void SprayLight::OnDisable() {
    StopRoutine(cleanRoutine);
    // CleanLoop has no exit that clears this flag. Left true, it would keep the next OnEnable from
    // starting the loop.
    running_ = false;
    // Also while the scene goes: look the sounds up, never make a manager for them.
    if (engine::World* w = WorldOf(*this))
        if (auto* a = w->FindObjectOfType<Tools::AudioManager>()) a->StopAudio("SprayWater");
}

engine::Routine SprayLight::CleanLoop() {
    running_ = true;
    while (true) {
        // Cleans before the first wait, so even a short burst of spray gets one step in.
        CleanStep();
        co_await engine::WaitSeconds(cleanWait);
    }
}

// One cleaning pass: collects the stones inside the box, damages them, then turns the light to
// suit the camera.
void SprayLight::CleanStep() {
    if (damage <= 0.0f) return;
    Characters::RaycastBox* box = raycastBox.Get();
    if (!box) return;
    if (overlapsBuffer.empty()) overlapsBuffer.assign(8, nullptr);
    int n = box->GetOverlapsNonAlloc(std::span<engine::Collider*>(overlapsBuffer));
    // A completely full buffer may have cut off further colliders, so it doubles and asks again:
    // 8, 16, 32, until a slot stays free. The larger buffer is kept for later passes.
    while (n == static_cast<int>(overlapsBuffer.size())) {
        overlapsBuffer.assign(overlapsBuffer.size() * 2, nullptr);
        n = box->GetOverlapsNonAlloc(std::span<engine::Collider*>(overlapsBuffer));
    }
    // A stone's damage can destroy colliders: take the stones first.
    std::vector<engine::Ref<TreasureStone>> hit;
    // A stone is found only on the collider's own entity. There is one entry per collider, so a
    // stone with two overlapped colliders is damaged twice in a pass.
    for (int i = 0; i < n; ++i)
        if (engine::Collider* c = overlapsBuffer[static_cast<std::size_t>(i)])
            if (TreasureStone* s = c->GetEntity()->GetComponent<TreasureStone>()) hit.emplace_back(s);
    // Each Ref is resolved again just before use, because an earlier hit in this loop may have
    // removed the stone. A tenth of the strength applies per hit: with strength 5, a stone of 10
    // HP needs 20 hits.
    for (auto& s : hit)
        if (TreasureStone* stone = s.Get()) stone->TakeDamage(damage * 0.1f);
    if (!mainCamera.Get()) mainCamera.Reset(engine::Camera::Main());
    if (engine::Camera* cam = mainCamera.Get()) {
        const engine::Transform& ct = cam->GetEntity()->GetTransform();
        engine::Transform& t = GetEntity()->GetTransform();
        const glm::vec3 toward = t.Position() - ct.Position();
        // Adding two unit vectors gives the direction halfway between the line from camera to
        // spray and the camera's view. With a zero sum the rotation is left alone, as there is
        // nothing to normalise.
        const glm::vec3 sum = (glm::length(toward) > 1e-5f ? glm::normalize(toward) : glm::vec3(0.0f)) + ct.Forward();
        // Turns the local up axis onto that halfway direction; the identity factor adds no
        // rotation.
        if (glm::length(sum) > 1e-5f)
            t.SetRotation(FromTo(glm::vec3(0, 1, 0), glm::normalize(sum)) * glm::quat(1, 0, 0, 0));
    }
}

// ---- TreasureStone -----------------------------------------------------------------

void TreasureStone::TakeDamage(float amount) {
    // A breaking stone ignores further hits, so it starts one destroy routine and counts once
    // toward the crust.
    if (amount <= 0.0f || isDestroying) return;
    currentHP -= amount;
    if (Generals::ShakeObject* s = shakeObject.Get()) s->ShakeFor(0.2f);
    if (currentHP <= 0.0f) {
        currentHP = 0.0f;
        // Started before the event because Finish, reached through it for the last stone, looks
        // for isDestroying to decide which stones to move out of the crust. The routine sets that
        // flag as its first step.
        destroyCoroutine = StartRoutine(DestroySequence());
        OnStoneDestroyed(this);
    }
}

// Lets a broken stone drift outward while it fades, then destroys its entity.
engine::Routine TreasureStone::DestroySequence() {
    isDestroying = true;
    engine::World* w = WorldOf(*this);
    engine::Entity* self = GetEntity();
    PlayTreasureSound("FootStep1");
    if (Generals::ShakeObject* s = shakeObject.Get()) {
        s->StopShake();
        if (w) w->Destroy(s);
    }
    shakeObject.Reset();
    for (engine::Collider* c : self->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    // With no renderer there is nothing to fade, so the stone goes at once.
    if (self->GetComponentsInChildren<engine::Renderer>(true).empty()) {
        if (w) w->Destroy(self);
        co_return;
    }
    if (destroyedMaterial)
        for (engine::Renderer* r : self->GetComponentsInChildren<engine::Renderer>(true))
            r->SetMaterial(destroyedMaterial->Clone());
    auto* fade = self->GetComponent<engine::MaterialFade>();
    if (!fade) fade = self->AddComponent<engine::MaterialFade>();
    fade->FadeTo(0.0f, destroyFadeDuration);
    const glm::vec3 start = self->GetTransform().Position();
    glm::vec3 dir = self->GetTransform().Forward();
    // Stones fly away from the pivot given by PlaceOnTable. One without a centre, or less than
    // 0.001 from it, uses its forward direction, as so short a vector gives no dependable heading.
    if (engine::Entity* c = currentCenter.Get()) {
        const glm::vec3 d = start - c->GetTransform().Position();
        if (glm::length(d) >= 0.001f) dir = d;
    }
    dir = glm::normalize(dir);
    const glm::vec3 target = start + dir * destroyMoveDistance;
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, which also avoids dividing by it. Otherwise the
    // travel is linear: 0.25 s into a 0.5 s fade the stone is halfway.
    while (elapsed < destroyFadeDuration) {
        const float t = std::clamp(elapsed / destroyFadeDuration, 0.0f, 1.0f);
        self->GetTransform().SetPosition(start + (target - start) * t);
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
    // The loop's last frame usually stops short of t = 1, so the end state is set outright before
    // the entity is destroyed.
    fade->FadeTo(0.0f, 0.0f);
    self->GetTransform().SetPosition(target);
    if (w) w->Destroy(self);
}

// ---- TreasureStoneParent -----------------------------------------------------------

void TreasureStoneParent::OnCreate() {
    // The stones gathered here are the total that OnStone counts against. The list keeps its
    // length when stones are destroyed; their entries merely stop resolving.
    treasureStones.clear();
    for (TreasureStone* s : GetEntity()->GetComponentsInChildren<TreasureStone>(true)) {
        treasureStones.emplace_back(s);
        s->OnStoneDestroyed.Add(this, &TreasureStoneParent::OnStone);
    }
}

// Readies the remaining stones for spraying: each gets the centre to fly from, a shake and a mesh
// collider that the spray's box can hit. Parts already present are kept, not doubled.
void TreasureStoneParent::PlaceOnTable(engine::Entity* pivot) {
    int live = 0;
    for (auto& ref : treasureStones) {
        TreasureStone* s = ref.Get();
        if (!s || s->isDestroying) continue;
        ++live;
        s->currentCenter.Reset(pivot);
        engine::Entity* e = s->GetEntity();
        if (!s->shakeObject.Get()) s->shakeObject.Reset(e->AddComponent<Generals::ShakeObject>());
        if (!e->GetComponent<engine::MeshCollider>()) e->AddComponent<engine::MeshCollider>();
    }
    // Nothing to spray off: the treasure is washed as it stands.
    if (live == 0) Finish();
}

// Takes off the shakes and mesh colliders when a wash ends with stones left. Stone HP and
// destroyedCount stay as they are, so this crust would resume where it stopped.
void TreasureStoneParent::RemoveFromTable() {
    engine::World* w = WorldOf(*this);
    for (auto& ref : treasureStones) {
        TreasureStone* s = ref.Get();
        if (!s || !w) continue;
        if (Generals::ShakeObject* sh = s->shakeObject.Get()) {
            sh->StopShake();
            w->Destroy(sh);
        }
        s->shakeObject.Reset();
        if (auto* mc = s->GetEntity()->GetComponent<engine::MeshCollider>()) w->Destroy(mc);
    }
}

void TreasureStoneParent::OnStone(TreasureStone*) {
    ++destroyedCount;
    // Compares with the number found at creation: with 5 stones, the fifth break finishes the
    // crust, even if some broke in an earlier wash.
    if (destroyedCount >= static_cast<int>(treasureStones.size())) Finish();
}

void TreasureStoneParent::Finish() {
    // Both OnStone and PlaceOnTable can lead here; the flag makes the display happen once.
    if (finished_) return;
    finished_ = true;
    // Looked up and displayed while the crust is still attached, because the treasure is found
    // through the crust's parents.
    Treasure* treasure = GetEntity()->GetComponentInParent<Treasure>(true);
    if (treasure)
        if (DisplayTreasure* d = DisplayTreasure::Instance()) d->Display(treasure);
    if (engine::World* w = WorldOf(*this)) {
        // The flying stones finish their fade outside the crust.
        engine::Entity* holder = GetEntity()->Parent();
        for (auto& ref : treasureStones)
            if (TreasureStone* s = ref.Get(); s && s->isDestroying) s->GetEntity()->SetParent(holder, true);
        w->Destroy(GetEntity());
    }
    // Tells WashTableSlot::RemoveItem that no crust is left to strip.
    if (treasure) treasure->stoneParent.Reset();
}

// ---- WashInput ---------------------------------------------------------------------

void WashInput::OnCreate() {
    // A WashSystem has to exist by now for the wash events to reach this component.
    if (WashSystem* w = WashSystem::Instance(); w && !subscribed_.Get()) {
        w->OnStartWash.Add(this, &WashInput::OnStartWash);
        w->OnEndWash.Add(this, &WashInput::OnEndWash);
        subscribed_.Reset(w);
    }
    if (!characterInput.Get()) characterInput.Reset(GetEntity()->GetComponent<Characters::CharacterInput>());
}

void WashInput::OnDestroy() {
    if (WashSystem* w = subscribed_.Get()) {
        w->OnStartWash.Remove(this, &WashInput::OnStartWash);
        w->OnEndWash.Remove(this, &WashInput::OnEndWash);
    }
}

void WashInput::OnStartWash(Treasure*) {
    washing = true;
    prevSprayPressed = false;
    // Taking the current mouse position and clearing rightHeld_ keeps movement made before the
    // wash from turning the treasure.
    lastMouse_ = engine::Input::MousePosition();
    rightHeld_ = false;
}

void WashInput::OnEndWash(Treasure*) {
    washing = false;
    // A wash can end with the fire button still down, so the spray is stopped here; washing is
    // already false and the input methods would return early.
    if (prevSprayPressed) {
        if (WashSprayPointController* c = washSprayPointController.Get()) c->StopSpray();
        prevSprayPressed = false;
    }
}

// Applies sensitivity and inversion, then turns the pivot by that many degrees. An input of 2 with
// sensitivity 1.5 and inversion gives -3.
void WashInput::Turn(float x, float y, glm::vec2 sensitivity) {
    float dx = x * sensitivity.x * (invertX ? -1.0f : 1.0f);
    float dy = y * sensitivity.y * (invertY ? -1.0f : 1.0f);
    if (dx == 0.0f && dy == 0.0f) return;
    if (WashTableSlot* t = washTableSlot.Get()) t->RotateTreasureCenter(dx, dy);
}

// Acts on changes only: pressed, pressed, released gives one start, nothing, then one stop.
void WashInput::Spray(bool pressed) {
    WashSprayPointController* c = washSprayPointController.Get();
    if (pressed && !prevSprayPressed) {
        if (c) c->StartSpray();
    } else if (!pressed && prevSprayPressed) {
        if (c) c->StopSpray();
    }
    prevSprayPressed = pressed;
}

void WashInput::HoldStill() {
    // The move axes aim the spray now: the character stays where it is.
    if (Characters::CharacterInput* in = characterInput.Get()) in->input = Characters::CMoveInput{};
}

void WashInput::InputFromKeyboard() {
    if (!washing) return;
    // Turning: the right mouse button dragged, or Q/E and R/F.
    const glm::vec2 mouse = engine::Input::MousePosition();
    const bool right = engine::Input::GetMouseButton(1);
    glm::vec2 drag(0.0f);
    // Counts only if the button was already held at the previous call, so the first frame of a
    // press never jumps. A move of 30 pixels becomes 3 before sensitivity.
    if (right && rightHeld_) drag = (mouse - lastMouse_) * 0.1f;
    rightHeld_ = right;
    lastMouse_ = mouse;
    const float keysX = (engine::Input::GetKey("e") ? 1.0f : 0.0f) - (engine::Input::GetKey("q") ? 1.0f : 0.0f);
    const float keysY = (engine::Input::GetKey("r") ? 1.0f : 0.0f) - (engine::Input::GetKey("f") ? 1.0f : 0.0f);
    // Keys turn at 120 degrees per second before sensitivity, whatever the frame rate; opposite
    // keys held together cancel out.
    const float keyTurn = 120.0f * engine::Time().deltaTime;
    Turn(drag.x + keysX * keyTurn, drag.y + keysY * keyTurn, KeyboardSensitivity);
    if (WashSprayPointController* c = washSprayPointController.Get())
        c->MoveSprayPoint(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"));
    Spray(engine::Input::GetButton("Fire1"));
    HoldStill();
}

// Leaves the aim alone: on a touch screen SprayControlButton moves the bottle by dragging. The
// treasure still turns and Fire1 still switches the spray.
void WashInput::InputFromPhone() {
    if (!washing) return;
    // A drag on the screen's look area (or a scripted one) turns the treasure.
    Turn(engine::Input::GetAxis(engine::InputSource::Touch, "Mouse X") +
             engine::Input::GetAxis(engine::InputSource::Script, "Mouse X"),
         engine::Input::GetAxis(engine::InputSource::Touch, "Mouse Y") +
             engine::Input::GetAxis(engine::InputSource::Script, "Mouse Y"),
         PhoneSensitivity);
    Spray(engine::Input::GetButton("Fire1"));
    HoldStill();
}

// Passing false releases a held spray, so it does not run on while input is blocked. If the button
// is still down afterwards, the next normal call counts as a new press.
void WashInput::InputBlocked() {
    if (!washing) return;
    Spray(false);
    HoldStill();
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::WashSystem, "Treasures.WashSystem") {
    type.Base<engine::Component>()
        .Field("washCamera", &Treasures::WashSystem::washCamera)
        .Field("lockObjects", &Treasures::WashSystem::lockObjects)
        .Field("unlockObjects", &Treasures::WashSystem::unlockObjects);
}

ENGINE_TYPE(Treasures::WashTableRegion, "Treasures.WashTableRegion") {
    type.Base<engine::Component>().Field("button", &Treasures::WashTableRegion::button);
}

ENGINE_TYPE(Treasures::StartWashButton, "Treasures.StartWashButton") {
    type.Base<engine::Component>()
        .Field("button", &Treasures::StartWashButton::button)
        .Field("handItemSlot", &Treasures::StartWashButton::handItemSlot);
}

// Only the camera is registered; the pivot and the camera direction are worked out at run time.
ENGINE_TYPE(Treasures::WashTableSlot, "Treasures.WashTableSlot") {
    type.Base<engine::Component>().Field("slotCamera", &Treasures::WashTableSlot::slotCamera);
}

ENGINE_TYPE(Treasures::WashSprayPointController, "Treasures.WashSprayPointController") {
    using W = Treasures::WashSprayPointController;
    type.Base<engine::Component>()
        .Field("sprayBottle", &W::sprayBottle)
        .Field("moveVelocity", &W::moveVelocity)
        .Field("vertical", &W::vertical)
        .Field("horizontal", &W::horizontal);
}

ENGINE_TYPE(Treasures::SprayPointByButton, "Treasures.SprayPointByButton") {
    type.Base<engine::Component>().Field("sprayBottle", &Treasures::SprayPointByButton::sprayBottle);
}

// The rect, canvas and canvas rect are not registered, because OnCreate finds them from this
// entity and its root canvas.
ENGINE_TYPE(Treasures::SprayControlButton, "Treasures.SprayControlButton") {
    type.Base<engine::Component>().Field("sprayPoint", &Treasures::SprayControlButton::sprayPoint);
}

ENGINE_TYPE(Treasures::SprayBottle, "Treasures.SprayBottle") {
    type.Base<engine::Component>()
        .Field("handPoint", &Treasures::SprayBottle::handPoint)
        .Field("spray", &Treasures::SprayBottle::spray);
}

// The damage is not registered, since OnEnable overwrites it with the tool's strength.
ENGINE_TYPE(Treasures::SprayLight, "Treasures.SprayLight") {
    type.Base<engine::Component>().Field("raycastBox", &Treasures::SprayLight::raycastBox);
}

ENGINE_TYPE(Treasures::WashInput, "Treasures.WashInput") {
    using W = Treasures::WashInput;
    type.Base<engine::Component>()
        .Field("washTableSlot", &W::washTableSlot)
        .Field("washSprayPointController", &W::washSprayPointController)
        .Field("invertX", &W::invertX)
        .Field("invertY", &W::invertY)
        .Field("KeyboardSensitivity", &W::KeyboardSensitivity)
        .Field("PhoneSensitivity", &W::PhoneSensitivity)
        .Field("characterInput", &W::characterInput);
}
