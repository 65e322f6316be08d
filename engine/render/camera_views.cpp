#include "engine/render/camera_views.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/render/camera.h"
#include "engine/types.h"
#include "engine/world.h"

namespace engine {

ENGINE_TYPE(engine::CameraView, "Render.CameraView") {
    type.Base<Component>()
        .Field("priority", &CameraView::priority)
        .Field("fieldOfView", &CameraView::fieldOfView)
        .Field("blendIn", &CameraView::blendIn);
}

ENGINE_TYPE(engine::CameraBrain, "Render.CameraBrain") {
    type.Base<Component>().Field("defaultBlend", &CameraBrain::defaultBlend);
}

namespace {

std::uint64_t nextViewOrder = 1;

CameraPose PoseOf(const CameraView& v) {
    return {v.GetTransform().Position(), v.GetTransform().Rotation(), v.fieldOfView};
}

}  // namespace

void CameraView::OnCreate() {
    if (order_ == 0) order_ = nextViewOrder++;
}

CameraPose CameraBrain::Blend(const CameraPose& from, const CameraPose& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float e = t * t * (3.0f - 2.0f * t);
    CameraPose p;
    p.position = glm::mix(from.position, to.position, e);
    p.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, e));
    p.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * e;
    return p;
}

CameraView* CameraBrain::PickView() const {
    World* world = World::Current();
    if (!world) return nullptr;
    CameraView* best = nullptr;
    for (CameraView* v : world->FindObjectsOfType<CameraView>()) {
        if (!v->IsActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority || (v->priority == best->priority && v->Order() < best->Order()))
            best = v;
    }
    return best;
}

CameraView* CameraBrain::ActiveView() const { return showingOwn_ ? nullptr : shown_.Get(); }

float CameraBrain::BlendProgress() const {
    if (!blending_ || blendTime_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f);
}

void CameraBrain::OnLateUpdate() {
    Camera* camera = GetEntity()->GetComponent<Camera>();
    if (!camera) return;
    Transform& t = GetTransform();
    CameraPose current{t.Position(), t.Rotation(), camera->fieldOfView};
    // Whatever moved the camera since the brain last wrote it is its own pose
    // (the pose and the field of view each on their own: a rig may set only one).
    if (!wrote_ || current.position != written_.position || current.rotation != written_.rotation) {
        own_.position = current.position;
        own_.rotation = current.rotation;
    }
    if (!wrote_ || current.fieldOfView != written_.fieldOfView) own_.fieldOfView = current.fieldOfView;

    CameraView* pick = PickView();
    CameraView* was = showingOwn_ ? nullptr : shown_.Get();
    bool wasOwn = showingOwn_;
    if (!started_) {
        started_ = true;
        wasOwn = true;
        was = nullptr;
        showingOwn_ = true;
    }
    bool changed = (pick == nullptr) != wasOwn || (pick && pick != was);
    if (changed) {
        // Blend from what the camera shows now: the last pose written, else its own.
        from_ = wrote_ ? written_ : own_;
        float time = defaultBlend;
        if (pick && pick->blendIn >= 0.0f) time = pick->blendIn;
        else if (!pick && was && was->blendIn >= 0.0f) time = was->blendIn;
        blendTime_ = std::max(0.0f, time);
        blendElapsed_ = 0.0f;
        blending_ = blendTime_ > 0.0f;
        shown_ = pick;
        showingOwn_ = pick == nullptr;
    } else if (blending_) {
        blendElapsed_ += Time().deltaTime;
        if (blendElapsed_ >= blendTime_) blending_ = false;
    }

    CameraPose target = showingOwn_ ? own_ : PoseOf(*pick);
    CameraPose out = blending_ ? Blend(from_, target, BlendProgress()) : target;
    if (showingOwn_ && !blending_ && !wrote_) return;  // nothing to override
    t.SetPosition(out.position);
    t.SetRotation(out.rotation);
    camera->fieldOfView = out.fieldOfView;
    // As the transform reads it back (a parent's frame may round it).
    written_ = {t.Position(), t.Rotation(), camera->fieldOfView};
    // Back on the camera's own pose: from now on its controllers move it alone.
    wrote_ = !(showingOwn_ && !blending_);
}

}  // namespace engine
