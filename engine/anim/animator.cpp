/*
 * Plays a controller's states on the parts below an entity, one step per late frame. A step brings
 * the runtime in line with the controller, advances the layers' clocks, fires at most one
 * transition per layer, and then writes each bound part as its rest pose plus the blended offsets.
 * Parameters, layers and parts sit in arrays indexed like the compiled controller, so Sync has to
 * rebuild them after a controller change before an index is used. Binding also records the rest
 * poses, so posed parts must go back to rest before they are bound again.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"

namespace engine {

// controller, avatar and speed are listed as plain fields, so they can change without their
// setters; that is why Sync compares the controller on use and Advance limits the speed again.
ENGINE_TYPE(Animator, "Anim.Animator") {
    type.Base<Component>()
        .Field("controller", &Animator::controller)
        .Field("avatar", &Animator::avatar)
        .Field("speed", &Animator::speed)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("SetBool", &Animator::SetBool)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("GetFloat", &Animator::GetFloat)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("GetBool", &Animator::GetBool)
        .Method("SetLayerWeight", &Animator::SetLayerWeight)
        .Method("SetSpeed", &Animator::SetSpeed)
        .Method("Rebind", &Animator::Rebind);
}

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// p counts cycles, not radians. Over one cycle Sin and Cos run between -1 and 1, Abs makes two
// humps from 0 to 1, and Bob makes one: 0 at p = 0, 1 at 0.5 and 0 again at 1.
float Wave(AnimWave w, float p) {
    switch (w) {
        case AnimWave::Sin:
            return std::sin(kTwoPi * p);
        case AnimWave::Cos:
            return std::cos(kTwoPi * p);
        case AnimWave::Abs:
            return std::fabs(std::sin(kTwoPi * p));
        case AnimWave::Bob:
            return 0.5f * (1.0f - std::cos(kTwoPi * p));
        // Eases from 0 to 1 and holds the end values outside that range: p = 0.25 gives 0.0625 *
        // 2.5 = 0.156.
        case AnimWave::Ramp: {
            float t = std::clamp(p, 0.0f, 1.0f);
            return t * t * (3.0f - 2.0f * t);
        }
        case AnimWave::Const:
            return 1.0f;
    }
    return 0.0f;
}

bool IsNumber(AnimParamKind k) {
    return k == AnimParamKind::Float || k == AnimParamKind::Int;
}

// Depth-first by name below `root` (not root itself), active objects first.
Entity* FindByName(const Entity& root, std::string_view name, bool activeOnly) {
    for (const auto& child : root.Children()) {
        // An inactive child is skipped with everything below it.
        if (activeOnly && !child->ActiveInHierarchy()) continue;
        if (child->Name() == name) return child.get();
        if (Entity* e = FindByName(*child, name, activeOnly)) return e;
    }
    return nullptr;
}

}  // namespace

// ---- runtime ------------------------------------------------------------------

void Animator::Sync() {
    // runtimeBuilt_ is tested as well because a null controller equals the initial null
    // runtimeFor_.
    if (runtimeBuilt_ && runtimeFor_ == controller) return;
    // The controller changed under us (set from data, or first use).
    std::map<std::string, ParamValue> keep;
    // runtimeFor_ still holds the old controller, so its parameter names can be paired by index
    // with the old values. This must happen before ResetRuntime clears params_.
    if (runtimeFor_) {
        const auto& old = runtimeFor_->Get().params;
        for (std::size_t i = 0; i < old.size() && i < params_.size(); ++i) keep[old[i].name] = params_[i];
    }
    // Undo the old pose while the old bindings still exist; the next Bind would otherwise record
    // an animated pose as rest.
    RestoreRest();
    ResetRuntime(runtimeBuilt_ ? &keep : nullptr);
    runtimeFor_ = controller;
    runtimeBuilt_ = true;
    bound_ = false;
}

// Builds one value per compiled parameter and one state per compiled layer, in the same order. A
// kept value is used only when name and kind both match: a float of 3 is not carried into an int
// of the same name, which takes its declared value.
void Animator::ResetRuntime(const std::map<std::string, ParamValue>* keep) {
    params_.clear();
    layers_.clear();
    if (!controller) return;
    const auto& c = controller->Get();
    for (const auto& p : c.params) {
        ParamValue v{p.kind, p.value};
        if (keep)
            if (auto it = keep->find(p.name); it != keep->end() && it->second.kind == p.kind) v = it->second;
        params_.push_back(v);
    }
    for (const auto& l : c.layers) {
        LayerState s;
        s.current.state = l.defaultState;
        s.weight = l.weight;
        layers_.push_back(s);
    }
}

// Finds the entity for each part name and records its current local pose as rest. Does nothing
// until bound_ is cleared again.
void Animator::Bind() {
    if (bound_) return;
    // Set before the early return, so a missing controller is not retried on each call; a
    // controller change clears it in Sync.
    bound_ = true;
    parts_.clear();
    Entity* self = GetEntity();
    if (!controller || !self) return;
    for (const auto& name : controller->Get().parts) {
        Entity* e = nullptr;
        // The avatar's entry comes first. If it is absent or finds nothing, the search goes by
        // name, first among active objects and then among all.
        if (avatar)
            if (auto it = avatar->parts.find(name); it != avatar->parts.end())
                e = self->FindChild(it->second);
        if (!e) e = FindByName(*self, name, true);
        if (!e) e = FindByName(*self, name, false);
        Part part;
        if (e) {
            part.entity = Ref<Entity>(e);
            part.restPosition = e->GetTransform().LocalPosition();
            part.restRotation = e->GetTransform().LocalRotation();
        }
        // A part that was not found is stored with an empty entity, so that parts_[i] still
        // belongs to part name i.
        parts_.push_back(part);
    }
}

void Animator::RestoreRest() {
    if (!bound_) return;
    for (auto& p : parts_)
        if (Entity* e = p.entity.Get()) {
            e->GetTransform().SetLocalPosition(p.restPosition);
            e->GetTransform().SetLocalRotation(p.restRotation);
        }
}

// Sync handles a changed controller before the parts are looked up. Restoring before Bind keeps
// the current animation offset out of the new rest pose.
void Animator::Rebind() {
    Sync();
    RestoreRest();
    bound_ = false;
    Bind();
}

// runtimeFor_ still names the previous controller at the Sync call, which is how its values are
// carried over. Assigning the controller already in use resets nothing.
void Animator::SetController(AssetRef<AnimatorController> c) {
    controller = std::move(c);
    Sync();
}

void Animator::SetAvatar(AssetRef<AnimatorAvatar> a) {
    Sync();
    // Goes through the old bindings, before the new avatar can lead the same names to other
    // entities.
    RestoreRest();
    avatar = std::move(a);
    bound_ = false;
    Bind();
}

// Binds on demand, so a call before the first frame already records the rest poses. An unknown
// name and an unbound part both give nullptr.
Entity* Animator::BoundPart(std::string_view part) {
    Sync();
    Bind();
    if (!controller) return nullptr;
    const auto& names = controller->Get().parts;
    for (std::size_t i = 0; i < names.size() && i < parts_.size(); ++i)
        if (names[i] == part) return parts_[i].entity.Get();
    return nullptr;
}

// ---- parameters -----------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) LogWarning(message);
}

// The gate for all parameter setters and getters. Null means the name or kind did not fit: setters
// then do nothing and getters return 0 or false. The pointer leads into params_, so it must not be
// held across a call that may rebuild them.
Animator::ParamValue* Animator::Lookup(const std::string& name, AnimParamKind wanted, bool forGet) {
    Sync();
    if (!controller) {
        // The key leaves out the parameter name, so an animator without a controller warns once in
        // total.
        WarnOnce("\x01no-controller",
                 "Animator: '" + Name() + "' has no controller; parameter '" + name + "' ignored");
        return nullptr;
    }
    int index = controller->FindParameter(name);
    if (index < 0 || index >= static_cast<int>(params_.size())) {
        WarnOnce(controller->Label() + "|" + name, "Animator: '" + Name() + "' has no parameter '" + name +
                                                       "' (controller " + controller->Label() + ")");
        return nullptr;
    }
    ParamValue& v = params_[index];
    // Float and int fit each other both ways. A trigger can be read as a bool but not written as
    // one.
    bool fits = v.kind == wanted || (IsNumber(v.kind) && IsNumber(wanted)) ||
                (forGet && wanted == AnimParamKind::Bool && v.kind == AnimParamKind::Trigger);
    if (!fits) {
        WarnOnce(controller->Label() + "|" + name + "|" + AnimParamKindName(wanted),
                 "Animator: parameter '" + name + "' of '" + Name() + "' is a " + AnimParamKindName(v.kind) +
                     ", not a " + AnimParamKindName(wanted));
        return nullptr;
    }
    return &v;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (ParamValue* v = Lookup(name, AnimParamKind::Float, false)) {
        // NaN and infinity become 0, which keeps them out of conditions and poses. An int
        // parameter stays whole: 2.4 is stored as 2 and 2.5 as 3.
        if (!std::isfinite(value)) value = 0.0f;
        v->value = v->kind == AnimParamKind::Int ? std::round(value) : value;
    }
}

void Animator::SetInteger(const std::string& name, int value) {
    if (ParamValue* v = Lookup(name, AnimParamKind::Int, false)) v->value = static_cast<float>(value);
}

void Animator::SetBool(const std::string& name, bool value) {
    if (ParamValue* v = Lookup(name, AnimParamKind::Bool, false)) v->value = value ? 1.0f : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    if (ParamValue* v = Lookup(name, AnimParamKind::Trigger, false)) v->value = 1.0f;
}

void Animator::ResetTrigger(const std::string& name) {
    if (ParamValue* v = Lookup(name, AnimParamKind::Trigger, false)) v->value = 0.0f;
}

float Animator::GetFloat(const std::string& name) {
    ParamValue* v = Lookup(name, AnimParamKind::Float, true);
    return v ? v->value : 0.0f;
}

int Animator::GetInteger(const std::string& name) {
    ParamValue* v = Lookup(name, AnimParamKind::Int, true);
    return v ? static_cast<int>(std::lround(v->value)) : 0;
}

bool Animator::GetBool(const std::string& name) {
    ParamValue* v = Lookup(name, AnimParamKind::Bool, true);
    return v && v->value != 0.0f;
}

// Asks the controller directly, so unlike the getters it needs no Sync and gives no warning.
bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->FindParameter(name) >= 0;
}

// Index -1 stands for no parameter and reads as 0, so a scale term without a parameter drops out
// of its sum.
float Animator::Param(int index) const {
    return index >= 0 && index < static_cast<int>(params_.size()) ? params_[index].value : 0.0f;
}

// ---- layers and playback -----------------------------------------------------------

int Animator::LayerCount() const {
    return controller ? static_cast<int>(controller->Get().layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    return controller ? controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    // Even a const query may have to catch up with a changed controller, which resets the layers
    // and puts parts back to rest.
    const_cast<Animator*>(this)->Sync();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        WarnOnce("\x01layer|" + std::to_string(layer),
                 "Animator: '" + Name() + "' has no layer " + std::to_string(layer));
        return;
    }
    layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetSpeed(float s) {
    speed = std::isfinite(s) ? std::max(0.0f, s) : 1.0f;
}

std::string Animator::CurrentStateName(int layer) const {
    const_cast<Animator*>(this)->Sync();
    if (!controller || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return controller->Get().layers[layer].states[layers_[layer].current.state].name;
}

bool Animator::IsInState(std::string_view state, int layer) const {
    // CurrentStateName returns an empty string for a missing layer, so an empty argument would
    // otherwise match it.
    return !state.empty() && CurrentStateName(layer) == state;
}

float Animator::CurrentStateNormalizedTime(int layer) const {
    const_cast<Animator*>(this)->Sync();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    return static_cast<float>(layers_[layer].current.cycles);
}

bool Animator::IsInTransition(int layer) const {
    const_cast<Animator*>(this)->Sync();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].previous.has_value();
}

bool Animator::Play(std::string_view state, int layer) {
    Sync();
    int s = controller ? controller->FindState(layer, state) : -1;
    if (s < 0) {
        WarnOnce("\x01state|" + std::to_string(layer) + "|" + std::string(state),
                 "Animator: '" + Name() + "' has no state '" + std::string(state) + "' on layer " +
                     std::to_string(layer));
        return false;
    }
    // FindState has checked the layer index and Sync has matched layers_ to the same controller.
    // Playing the current state again restarts it at cycle 0.
    LayerState& l = layers_[layer];
    l.current = Playing{s, 0.0, 0.0f};
    l.previous.reset();
    return true;
}

// The parameter shifts the rate, and the sum is kept at 0 or above so that time never runs
// backwards. With rate 1, rateScale 0.5 and a parameter of 2 the rate is 2; a dt of 0.1 over a
// length of 0.5 then adds 0.4 cycles.
void Animator::AdvancePlaying(const AnimatorController::State& s, Playing& p, float dt) const {
    float rate = std::max(0.0f, s.rate + s.rateScale * Param(s.rateBy));
    p.cycles += static_cast<double>(dt) * rate / s.length;
    p.seconds += dt;
}

// An empty list holds at once, which leaves the exit time as the only gate.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        float v = Param(c.param);
        bool ok = false;
        switch (c.op) {
            case AnimOp::IsSet:
                ok = v != 0.0f;
                break;
            case AnimOp::IsClear:
                ok = v == 0.0f;
                break;
            case AnimOp::Greater:
                ok = v > c.value;
                break;
            case AnimOp::GreaterEqual:
                ok = v >= c.value;
                break;
            case AnimOp::Less:
                ok = v < c.value;
                break;
            case AnimOp::LessEqual:
                ok = v <= c.value;
                break;
            case AnimOp::Equal:
                ok = v == c.value;
                break;
            case AnimOp::NotEqual:
                ok = v != c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::StepLayer(int index, float dt) {
    const auto& layer = controller->Get().layers[index];
    LayerState& l = layers_[index];
    AdvancePlaying(layer.states[l.current.state], l.current, dt);
    // The outgoing state keeps playing while it fades, so its motion does not freeze.
    if (l.previous) {
        AdvancePlaying(layer.states[l.previous->state], *l.previous, dt);
        l.fade += dt;
        if (l.fade >= l.fadeLength) l.previous.reset();
    }
    // Any-state transitions first, then those of the current state; one per step.
    const AnimatorController::Transition* fire = nullptr;
    for (int pass = 0; pass < 2 && !fire; ++pass)
        for (const auto& t : layer.transitions) {
            // Pass 0 skips any-state transitions into the state already playing; with a condition
            // that stays true they would restart it on each step. Within a pass the first match in
            // controller order wins.
            if (pass == 0 ? t.from != -1 || t.to == l.current.state : t.from != l.current.state) continue;
            // Exit time counts cycles since entry, not within the present loop: at 0.75 a looping
            // state passes from 0.75 cycles onwards.
            if (t.exitTime >= 0.0f && l.current.cycles < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            fire = &t;
            break;
        }
    if (!fire) return;
    // Triggers are used up only by the transition that fires. Layers share the parameters and step
    // in index order, so a later layer no longer sees the trigger.
    for (const auto& c : fire->conditions)
        if (c.op == AnimOp::IsSet && params_[c.param].kind == AnimParamKind::Trigger)
            params_[c.param].value = 0.0f;
    if (fire->duration > 0.0f) {
        // Firing during a fade replaces the outgoing state: if A is fading to B and C is entered,
        // B fades to C and A drops out at once.
        l.previous = l.current;
        l.fade = 0.0f;
        l.fadeLength = fire->duration;
    } else {
        l.previous.reset();
    }
    l.current = Playing{fire->to, 0.0, 0.0f};
}

// Adds weighted channel values into the pose, so channels on one property, and both sides of a
// cross-fade, sum up. Offset 5 and amplitude 10 with Sin at a quarter cycle give 15, or 7.5 at
// weight 0.5.
void Animator::AddPose(const AnimatorController::State& s, const Playing& p, float weight,
                       std::vector<Offset>& pose, std::vector<float>& touched) const {
    // A one-shot state holds its end pose, although its cycle count keeps growing.
    float cycles = static_cast<float>(s.loop ? p.cycles : std::min(p.cycles, 1.0));
    for (const auto& ch : s.channels) {
        float amp = ch.amplitude + ch.amplitudeScale * Param(ch.amplitudeBy);
        float off = ch.offset + ch.offsetScale * Param(ch.offsetBy);
        float value = off + amp * Wave(ch.wave, ch.harmonic * cycles + ch.phase);
        Offset& o = pose[ch.part];
        switch (ch.property) {
            case AnimProperty::RotX:
                o.rot.x += weight * value;
                break;
            case AnimProperty::RotY:
                o.rot.y += weight * value;
                break;
            case AnimProperty::RotZ:
                o.rot.z += weight * value;
                break;
            case AnimProperty::PosX:
                o.pos.x += weight * value;
                break;
            case AnimProperty::PosY:
                o.pos.y += weight * value;
                break;
            case AnimProperty::PosZ:
                o.pos.z += weight * value;
                break;
        }
        touched[ch.part] = 1.0f;
    }
}

// Stacks the layers in order, starting from zero offsets. Each write begins at the rest pose, so
// offsets do not pile up over frames.
void Animator::WritePose() {
    Bind();
    const auto& c = controller->Get();
    const std::size_t n = c.parts.size();
    std::vector<Offset> final(n), layerPose(n);
    std::vector<float> touched(n);
    for (std::size_t li = 0; li < c.layers.size(); ++li) {
        const auto& layer = c.layers[li];
        const LayerState& l = layers_[li];
        std::fill(layerPose.begin(), layerPose.end(), Offset{});
        std::fill(touched.begin(), touched.end(), 0.0f);
        float in = 1.0f;
        // The two weights add up to 1. A part that only the new state moves fades in from zero: 20
        // degrees at a quarter of the fade gives 5.
        if (l.previous && l.fadeLength > 0.0f) {
            in = std::clamp(l.fade / l.fadeLength, 0.0f, 1.0f);
            AddPose(layer.states[l.previous->state], *l.previous, 1.0f - in, layerPose, touched);
        }
        AddPose(layer.states[l.current.state], l.current, in, layerPose, touched);
        const float w = l.weight;
        for (std::size_t p = 0; p < n; ++p) {
            // Without a channel in this layer the part keeps the lower layers' result; mixing in a
            // zero offset would pull it toward rest.
            if (touched[p] == 0.0f) continue;
            // With 40 degrees from below, 10 here and a weight of 0.5, additive gives 45 and
            // override gives 25.
            if (layer.additive) {
                final[p].rot += w * layerPose[p].rot;
                final[p].pos += w * layerPose[p].pos;
            } else {
                final[p].rot = glm::mix(final[p].rot, layerPose[p].rot, w);
                final[p].pos = glm::mix(final[p].pos, layerPose[p].pos, w);
            }
        }
    }
    const float posScale = avatar ? avatar->positionScale : 1.0f;
    for (std::size_t p = 0; p < n && p < parts_.size(); ++p) {
        Entity* e = parts_[p].entity.Get();
        if (!e) continue;
        // Only positions take the avatar's scale. The offset rotation stands on the right, so it
        // turns the part within its rest orientation.
        e->GetTransform().SetLocalPosition(parts_[p].restPosition + final[p].pos * posScale);
        e->GetTransform().SetLocalRotation(parts_[p].restRotation * EulerToQuat(final[p].rot));
    }
}

void Animator::Advance(float seconds) {
    Sync();
    if (!controller || layers_.empty()) return;
    float dt = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    dt *= std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f;
    // All layers step before the pose is written. A dt of 0 still tests the transitions.
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) StepLayer(i, dt);
    WritePose();
}

// Leaves the parts unbound, so children can still be placed before their rest poses are recorded.
void Animator::OnCreate() {
    Sync();
}

void Animator::OnLateUpdate() {
    Advance(Time().deltaTime);
}

// Drops the references without restoring, so the parts stay in their last pose.
void Animator::OnDestroy() {
    parts_.clear();
}

}  // namespace engine
