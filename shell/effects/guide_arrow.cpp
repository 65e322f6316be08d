/*
 * ShowGuide stores the target and builds the arrow pool when it is empty; from then on OnUpdate
 * places the arrows first and the labels second, as long as the guide is showing and the target
 * exists. The lists arrows and arrowRotations run in parallel by index, and the second keeps each
 * arrow's smoothed rotation from one frame to the next. Positions are recomputed from scratch
 * every frame, so only the turning lags behind a moving target.
 */
#include "shell/effects/guide_arrow.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

namespace {

glm::quat LookRotation(const glm::vec3& dir) {
    // Normalizing a zero vector would give NaN, so a direction too short to use yields the
    // identity rotation.
    if (glm::length(dir) < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Within about 0.8 degrees of vertical the direction is nearly parallel to the up vector and
    // the two no longer span a plane, so the z axis stands in as up.
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = glm::vec3(0, 0, f.y > 0 ? -1 : 1);
    return glm::quatLookAtLH(f, up);
}

glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;  // the short way round
    // Blends the components and rescales to unit length: t = 0 keeps a, t = 1 gives b.
    glm::quat q = a * (1.0f - t) + b * t;
    const float len = glm::length(q);
    return len > 1e-8f ? q / len : b;
}

// Moves a UI element so that its pivot sits on a point given in canvas units.
void PlaceAtCanvasPoint(engine::ui::RectTransform& rt, glm::vec2 canvasPoint) {
    glm::vec2 pmin, pmax;
    engine::ui::Affine2 parentToCanvas;
    if (!rt.ParentRect(pmin, pmax, parentToCanvas)) return;
    auto inverse = parentToCanvas.Inverse();
    if (!inverse) return;
    const glm::vec2 current = rt.LocalToCanvas().Apply(glm::vec2(0.0f));
    // The offset is converted as a vector, without the parent's translation. Under a parent scaled
    // by 2, a gap of 10 canvas units moves anchoredPosition by 5.
    rt.anchoredPosition += inverse->ApplyVector(canvasPoint - current);
}

void PlaceAboveScreenPoint(engine::ui::Text* text, glm::vec2 screen, float pixelsAbove) {
    if (!text) return;
    auto* rt = text->GetEntity()->GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    engine::ui::Canvas* canvas = rt->RootCanvas();
    if (!canvas) return;
    // The gap is added in screen pixels before the conversion, so it looks the same at any canvas
    // scale.
    PlaceAtCanvasPoint(*rt, canvas->ScreenToCanvas(screen + glm::vec2(0.0f, pixelsAbove)));
}

}  // namespace

void GuideArrow::OnCreate() {
    instance.Reset(this);
}

int GuideArrow::ArrowCountFor(float distance) const {
    const int lo = std::max(0, minArrowCount);
    // A maximum below the minimum is raised to it, so the range is never inverted. With the
    // default values, 2 m gives floor(1.33) = 1 and so 3 arrows, 10 m gives 6, and 60 m gives 40
    // and so 15.
    const int hi = std::max(lo, maxArrowCount);
    const float raw = arrowSpacing > 0.0f ? std::floor(distance / arrowSpacing) : float(hi);
    if (!(raw >= float(lo))) return lo;  // also NaN
    // Compared as floats, so a huge or infinite quotient never reaches the int cast, where it
    // would be undefined.
    if (raw >= float(hi)) return hi;
    return int(raw);
}

std::string GuideArrow::DistanceLabel(float distance) {
    const int saved = std::fegetround();
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for other code.
    std::fesetround(FE_TONEAREST);
    const double metres = std::nearbyint(double(distance));
    std::fesetround(saved);
    return std::to_string(static_cast<long long>(metres)) + "m";
}

void GuideArrow::ShowGuide(engine::Entity* target) {
    targetTransform.Reset(target);
    isShowing = true;
    if (auto* t = distanceText.Get()) t->GetEntity()->SetActive(true);
    if (auto* t = destinationText.Get()) t->GetEntity()->SetActive(true);
    // If creation failed for want of a template the list is still empty, and the next ShowGuide
    // tries again.
    if (arrows.empty()) CreateArrows();
}

void GuideArrow::HideGuide() {
    isShowing = false;
    // Clearing the flag only stops the updates; the arrows would stay visible where they were
    // without being switched off.
    for (auto& a : arrows)
        if (auto* e = a.Get()) e->SetActive(false);
    if (auto* t = distanceText.Get()) t->GetEntity()->SetActive(false);
    if (auto* t = destinationText.Get()) t->GetEntity()->SetActive(false);
}

void GuideArrow::CreateArrows() {
    engine::Entity* tpl = arrowTemplate.Get();
    engine::World* world = GetWorld();
    if (!tpl || !world) {
        engine::LogError("GuideArrow: no arrow template on '" + Name() + "'");
        return;
    }
    for (int i = 0; i < maxArrowCount; ++i) {
        engine::Entity* arrow = world->Instantiate(*tpl, GetEntity());
        if (!arrow) continue;
        // Stays off until UpdateArrows has placed it, so it never shows at the template's
        // position.
        arrow->SetActive(false);
        arrows.emplace_back(arrow);
        arrowRotations.emplace_back(1, 0, 0, 0);
    }
}

void GuideArrow::OnUpdate() {
    if (!isShowing || !targetTransform.Get()) return;
    UpdateArrows(engine::Time().deltaTime);
    UpdateTexts();
}

void GuideArrow::UpdateArrows(float dt) {
    engine::Entity* start = startPoint.Get();
    engine::Entity* target = targetTransform.Get();
    if (!start || !target) return;
    const glm::vec3 s = start->GetTransform().Position();
    const glm::vec3 t = target->GetTransform().Position();
    const float d = glm::length(t - s);
    // With start and target on the same point there is no direction; zero keeps the arrows at the
    // start and makes LookRotation return the identity.
    const glm::vec3 dir = d > 0.00001f ? (t - s) / d : glm::vec3(0.0f);
    const int n = ArrowCountFor(d);
    // At speed 5 and 60 frames a second each frame covers about 8% of the remaining turn. The
    // clamp stops a long frame from overshooting: from 0.2 s on, the arrow snaps to its goal.
    const float blend = std::clamp(dt * rotationSmoothSpeed, 0.0f, 1.0f);
    const glm::quat lay = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    if (arrowRotations.size() < arrows.size()) arrowRotations.resize(arrows.size(), glm::quat(1, 0, 0, 0));
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        engine::Entity* arrow = arrows[i].Get();
        if (!arrow) continue;
        // This also guards the division below: when n is 0 every arrow is skipped here.
        if (int(i) >= n) {
            arrow->SetActive(false);
            continue;
        }
        // Counting from i + 1 leaves the start point free. For d = 6 and n = 4 the arrows stand
        // 1.5, 3, 4.5 and 6 from the start.
        const glm::vec3 p = s + dir * d * float(i + 1) / float(n);
        auto& tr = arrow->GetTransform();
        tr.SetPosition(p);
        // The last arrow sits on the target, where t - p is about zero and has no direction, so
        // arrows near the target use the direction of the whole trail.
        const glm::quat look = glm::length(t - p) < nearThreshold ? LookRotation(dir) : LookRotation(t - p);
        // The product applies lay first, in the arrow's own axes, and then look; swapping them
        // would tip the arrow about the world x axis.
        arrowRotations[i] = Nlerp(arrowRotations[i], look * lay, blend);
        tr.SetRotation(arrowRotations[i]);
        tr.SetLocalScale(glm::vec3(1.0f));
        arrow->SetActive(true);
    }
}

void GuideArrow::UpdateTexts() {
    engine::ui::Text* distance = distanceText.Get();
    engine::ui::Text* destination = destinationText.Get();
    engine::Entity* start = startPoint.Get();
    engine::Entity* target = targetTransform.Get();
    if (!distance || !destination || !start || !target) return;
    const glm::vec3 t = target->GetTransform().Position();
    distance->SetText(DistanceLabel(glm::length(t - start->GetTransform().Position())));
    engine::Camera* cam = engine::Camera::Main();
    // The distance text is already updated by now; without a main camera only the placing of the
    // labels is skipped.
    if (!cam) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(t);
    PlaceAboveScreenPoint(distance, glm::vec2(screen), 50.0f);
    PlaceAboveScreenPoint(destination, glm::vec2(screen), 30.0f);
}

ENGINE_TYPE(GuideArrow, "GuideArrow") {
    type.Base<engine::Component>()
        .Field("arrowTemplate", &GuideArrow::arrowTemplate)
        .Field("startPoint", &GuideArrow::startPoint)
        .Field("arrowSpacing", &GuideArrow::arrowSpacing)
        .Field("rotationSmoothSpeed", &GuideArrow::rotationSmoothSpeed)
        .Field("nearThreshold", &GuideArrow::nearThreshold)
        .Field("minArrowCount", &GuideArrow::minArrowCount)
        .Field("maxArrowCount", &GuideArrow::maxArrowCount)
        .Field("targetTransform", &GuideArrow::targetTransform)
        .Field("isShowing", &GuideArrow::isShowing)
        .Field("distanceText", &GuideArrow::distanceText)
        .Field("destinationText", &GuideArrow::destinationText)
        .Method("HideGuide", &GuideArrow::HideGuide);
}
