/*
 * Turns the text-based description of an animator controller into index-based tables that can be
 * played without name lookups. Get compiles on first use: parameters come first, then each layer
 * with its states, channels and transitions, which refer to the parameters by index. Faulty
 * entries are logged and then dropped or given a default, so the tables hold only valid indices,
 * positive state lengths and finite numbers. The Find methods search those tables, and the indices
 * they return refer to the compiled order, which can differ from the asset's order where entries
 * were dropped.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/log.h"
#include "engine/types.h"

namespace engine {

// kind is text here and becomes an AnimParamKind only in Compiler::Params; the same goes for a
// channel's property and wave and a layer's blending.
ENGINE_TYPE(AnimParameter, "Anim.Parameter") {
    type.Field("name", &AnimParameter::name)
        .Field("kind", &AnimParameter::kind)
        .Field("value", &AnimParameter::value);
}

ENGINE_TYPE(AnimChannel, "Anim.Channel") {
    type.Field("part", &AnimChannel::part)
        .Field("property", &AnimChannel::property)
        .Field("wave", &AnimChannel::wave)
        .Field("offset", &AnimChannel::offset)
        .Field("offsetBy", &AnimChannel::offsetBy)
        .Field("offsetScale", &AnimChannel::offsetScale)
        .Field("amplitude", &AnimChannel::amplitude)
        .Field("amplitudeBy", &AnimChannel::amplitudeBy)
        .Field("amplitudeScale", &AnimChannel::amplitudeScale)
        .Field("phase", &AnimChannel::phase)
        .Field("harmonic", &AnimChannel::harmonic);
}

ENGINE_TYPE(AnimState, "Anim.State") {
    type.Field("name", &AnimState::name)
        .Field("length", &AnimState::length)
        .Field("loop", &AnimState::loop)
        .Field("rate", &AnimState::rate)
        .Field("rateBy", &AnimState::rateBy)
        .Field("rateScale", &AnimState::rateScale)
        .Field("channels", &AnimState::channels);
}

// from, to and when are text too: state names, and conditions in the small syntax that
// ParseCondition reads.
ENGINE_TYPE(AnimTransition, "Anim.Transition") {
    type.Field("from", &AnimTransition::from)
        .Field("to", &AnimTransition::to)
        .Field("when", &AnimTransition::when)
        .Field("exitTime", &AnimTransition::exitTime)
        .Field("duration", &AnimTransition::duration);
}

ENGINE_TYPE(AnimLayer, "Anim.Layer") {
    type.Field("name", &AnimLayer::name)
        .Field("weight", &AnimLayer::weight)
        .Field("blending", &AnimLayer::blending)
        .Field("defaultState", &AnimLayer::defaultState)
        .Field("states", &AnimLayer::states)
        .Field("transitions", &AnimLayer::transitions);
}

ENGINE_TYPE(AnimatorController, "Anim.AnimatorController") {
    type.Base<Asset>()
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
}

ENGINE_TYPE(AnimatorAvatar, "Anim.Avatar") {
    type.Base<Asset>()
        .Field("parts", &AnimatorAvatar::parts)
        .Field("positionScale", &AnimatorAvatar::positionScale);
}

// Gives the same words that Params accepts as kinds, for use in messages. The question mark covers
// a value outside the enum.
const char* AnimParamKindName(AnimParamKind kind) {
    switch (kind) {
        case AnimParamKind::Float:
            return "float";
        case AnimParamKind::Int:
            return "int";
        case AnimParamKind::Bool:
            return "bool";
        case AnimParamKind::Trigger:
            return "trigger";
    }
    return "?";
}

namespace {

// Replaces NaN and infinity without a warning, so that later arithmetic stays finite.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// The cast matters because isspace is undefined for negative char values, which bytes above 127
// can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be one finite number: 2.5 with spaces around it passes, while 3x and inf
// fail. On failure out may already have been written, so callers use it only after true.
bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    if (s.empty()) return false;
    // from_chars does not accept a leading plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// Holds the asset being read and the tables being filled, both by reference, for the length of one
// Compile. Params must run before Layers, because the lookups for channels, rates and conditions
// search out.params.
struct Compiler {
    const AnimatorController& asset;
    AnimatorController::Compiled& out;

    void Warn(const std::string& message) const {
        LogWarningF("AnimatorController: {}: {}", asset.Label(), message);
    }

    int Param(std::string_view name) const {
        for (std::size_t i = 0; i < out.params.size(); ++i)
            if (out.params[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // An optional parameter reference of a channel or state: must be a number.
    int NumberParam(const std::string& name, const std::string& where) const {
        // An empty name means no parameter was asked for and gives no warning. The same -1 after a
        // warning makes the animator read 0, so only the scaled term is lost and the channel or
        // state stays.
        if (name.empty()) return -1;
        int p = Param(name);
        if (p < 0) {
            Warn(where + ": no parameter '" + name + "'");
            return -1;
        }
        AnimParamKind k = out.params[p].kind;
        if (k != AnimParamKind::Float && k != AnimParamKind::Int) {
            Warn(where + ": parameter '" + name + "' is a " + AnimParamKindName(k) + ", not a number");
            return -1;
        }
        return p;
    }

    // Gives each part name one index, in order of first use, and shares it across all layers. Two
    // layers that move the same part therefore meet in the same pose slot.
    int Part(const std::string& name) {
        auto it = std::find(out.parts.begin(), out.parts.end(), name);
        if (it != out.parts.end()) return static_cast<int>(it - out.parts.begin());
        out.parts.push_back(name);
        return static_cast<int>(out.parts.size()) - 1;
    }

    void Params() {
        for (const auto& p : asset.parameters) {
            AnimParamKind kind;
            if (p.kind == "float")
                kind = AnimParamKind::Float;
            else if (p.kind == "int")
                kind = AnimParamKind::Int;
            else if (p.kind == "bool")
                kind = AnimParamKind::Bool;
            else if (p.kind == "trigger")
                kind = AnimParamKind::Trigger;
            else {
                Warn("parameter '" + p.name + "' has unknown kind '" + p.kind + "'");
                // Skipped before the duplicate test, so an entry with a bad kind does not block a
                // later valid one of the same name.
                continue;
            }
            if (p.name.empty()) {
                Warn("a parameter has no name");
                continue;
            }
            if (Param(p.name) >= 0) {
                Warn("parameter '" + p.name + "' declared twice; the first one counts");
                continue;
            }
            // Start values follow the same rules as values set at run time: an int of 2.6 becomes
            // 3, and a bool or trigger of 0.3 becomes 1.
            float v = Finite(p.value, 0.0f);
            if (kind == AnimParamKind::Int) v = std::round(v);
            if (kind == AnimParamKind::Bool || kind == AnimParamKind::Trigger) v = v != 0.0f ? 1.0f : 0.0f;
            out.params.push_back({p.name, kind, v});
        }
    }

    // False drops this channel alone; the state keeps its others. Part, property and wave are
    // required, while bad numbers take defaults.
    bool Channel(const AnimChannel& c, const std::string& where, AnimatorController::Channel& ch) {
        static const std::pair<const char*, AnimProperty> props[] = {
            {"rotX", AnimProperty::RotX}, {"rotY", AnimProperty::RotY}, {"rotZ", AnimProperty::RotZ},
            {"posX", AnimProperty::PosX}, {"posY", AnimProperty::PosY}, {"posZ", AnimProperty::PosZ}};
        static const std::pair<const char*, AnimWave> waves[] = {
            {"sin", AnimWave::Sin}, {"cos", AnimWave::Cos},   {"abs", AnimWave::Abs},
            {"bob", AnimWave::Bob}, {"ramp", AnimWave::Ramp}, {"const", AnimWave::Const}};
        if (c.part.empty()) {
            Warn(where + ": a channel has no part");
            return false;
        }
        bool found = false;
        for (auto& [n, p] : props)
            if (c.property == n) ch.property = p, found = true;
        if (!found) {
            Warn(where + ": unknown property '" + c.property + "'");
            return false;
        }
        found = false;
        for (auto& [n, w] : waves)
            if (c.wave == n) ch.wave = w, found = true;
        if (!found) {
            Warn(where + ": unknown wave '" + c.wave + "'");
            return false;
        }
        // Registered only after the checks above, so a rejected channel leaves no unused name in
        // the part list.
        ch.part = Part(c.part);
        ch.offset = Finite(c.offset, 0.0f);
        ch.offsetScale = Finite(c.offsetScale, 0.0f);
        ch.amplitude = Finite(c.amplitude, 0.0f);
        ch.amplitudeScale = Finite(c.amplitudeScale, 0.0f);
        ch.phase = Finite(c.phase, 0.0f);
        // Falls back to 1 rather than 0, which keeps the wave running once per cycle.
        ch.harmonic = Finite(c.harmonic, 1.0f);
        ch.offsetBy = NumberParam(c.offsetBy, where);
        ch.amplitudeBy = NumberParam(c.amplitudeBy, where);
        return true;
    }

    // Reads either a comparison such as Speed >= 0.5 or a lone name with an optional exclamation
    // mark in front. On failure c stays as it was and error holds the reason, to which the caller
    // adds the transition.
    bool ParseCondition(std::string_view text, AnimatorController::Condition& c, std::string& error) const {
        std::string_view s = Trim(text);
        // Two-character operators come first. If > were tried before >=, Speed>=2 would split into
        // Speed and =2, and the number would not parse. Testing != here also keeps it apart from
        // the leading negation below.
        static const std::pair<const char*, AnimOp> ops[] = {
            {">=", AnimOp::GreaterEqual}, {"<=", AnimOp::LessEqual}, {"==", AnimOp::Equal},
            {"!=", AnimOp::NotEqual},     {">", AnimOp::Greater},    {"<", AnimOp::Less}};
        for (auto& [sym, op] : ops) {
            auto at = s.find(sym);
            if (at == std::string_view::npos) continue;
            std::string name(Trim(s.substr(0, at)));
            int p = Param(name);
            if (p < 0) {
                error = "no parameter '" + name + "'";
                return false;
            }
            AnimParamKind k = out.params[p].kind;
            if (k != AnimParamKind::Float && k != AnimParamKind::Int) {
                error = "'" + name + "' is a " + AnimParamKindName(k) + " and can't be compared";
                return false;
            }
            float v = 0;
            // The number starts after the full operator, so two characters are skipped for >= and
            // one for >.
            if (!ParseFloat(s.substr(at + std::char_traits<char>::length(sym)), v)) {
                error = "no number after '" + std::string(sym) + "'";
                return false;
            }
            c = {p, op, v};
            return true;
        }
        bool negated = !s.empty() && s.front() == '!';
        if (negated) s = Trim(s.substr(1));
        int p = Param(s);
        if (p < 0) {
            error = "no parameter '" + std::string(s) + "'";
            return false;
        }
        AnimParamKind k = out.params[p].kind;
        // A trigger condition can only ask for the set state, which is also the form that uses the
        // trigger up when the transition fires.
        if (k == AnimParamKind::Trigger && negated) {
            error = "a trigger can't be negated";
            return false;
        }
        if (k == AnimParamKind::Float || k == AnimParamKind::Int) {
            // A bare number parameter: true while not zero.
            c = {p, negated ? AnimOp::Equal : AnimOp::NotEqual, 0.0f};
            return true;
        }
        // Only bools and triggers reach this point.
        c = {p, negated ? AnimOp::IsClear : AnimOp::IsSet, 0.0f};
        return true;
    }

    // Compiles the layers in asset order. Within a layer the states come before the default state
    // and the transitions, since both are looked up among the states that were accepted.
    void Layers() {
        for (std::size_t li = 0; li < asset.layers.size(); ++li) {
            const AnimLayer& l = asset.layers[li];
            AnimatorController::Layer layer;
            // An unnamed layer is numbered by its place in the asset, counting from 0, so the
            // second one becomes Layer1.
            layer.name = l.name.empty() ? "Layer" + std::to_string(li) : l.name;
            layer.weight = std::clamp(Finite(l.weight, 1.0f), 0.0f, 1.0f);
            if (l.blending == "additive")
                layer.additive = true;
            else {
                layer.additive = false;
                if (l.blending != "override")
                    Warn("layer '" + layer.name + "': unknown blending '" + l.blending + "'");
            }
            for (const auto& s : l.states) {
                std::string where = "state '" + layer.name + "/" + s.name + "'";
                // The star is reserved for the any-state source of a transition, so no state may
                // use it as a name.
                if (s.name.empty() || s.name == "*") {
                    Warn("layer '" + layer.name + "': a state needs a name");
                    continue;
                }
                bool dup = false;
                for (const auto& other : layer.states) dup = dup || other.name == s.name;
                if (dup) {
                    Warn(where + " declared twice; the first one counts");
                    continue;
                }
                AnimatorController::State st;
                st.name = s.name;
                st.length = Finite(s.length, 1.0f);
                // The animator divides by the length to count cycles, so zero and negative lengths
                // become 1.
                if (st.length <= 0.0f) {
                    Warn(where + ": length must be above 0");
                    st.length = 1.0f;
                }
                st.loop = s.loop;
                // The rate may be negative here; the animator limits the sum of rate and scaled
                // parameter instead.
                st.rate = Finite(s.rate, 1.0f);
                st.rateScale = Finite(s.rateScale, 0.0f);
                st.rateBy = NumberParam(s.rateBy, where);
                for (const auto& c : s.channels) {
                    AnimatorController::Channel ch{};
                    if (Channel(c, where, ch)) st.channels.push_back(ch);
                }
                layer.states.push_back(std::move(st));
            }
            if (layer.states.empty()) {
                Warn("layer '" + layer.name + "' has no states");
                // Playback needs a current state, so a layer without one is left out and the
                // layers after it move down one index.
                continue;
            }
            // The first accepted state is the default when none is named or the named one does not
            // exist.
            layer.defaultState = 0;
            if (!l.defaultState.empty()) {
                int found = -1;
                for (std::size_t i = 0; i < layer.states.size(); ++i)
                    if (layer.states[i].name == l.defaultState) found = static_cast<int>(i);
                if (found < 0)
                    Warn("layer '" + layer.name + "': no default state '" + l.defaultState + "'");
                else
                    layer.defaultState = found;
            }
            auto stateIndex = [&](const std::string& name) {
                for (std::size_t i = 0; i < layer.states.size(); ++i)
                    if (layer.states[i].name == name) return static_cast<int>(i);
                // Not found is -2 because -1 in a transition's from already means any state.
                return -2;
            };
            for (const auto& t : l.transitions) {
                std::string where =
                    "layer '" + layer.name + "': transition '" + t.from + "' -> '" + t.to + "'";
                AnimatorController::Transition tr{};
                tr.from = t.from == "*" ? -1 : stateIndex(t.from);
                tr.to = stateIndex(t.to);
                // A star as the target ends up here too, since no state can have that name.
                if (tr.from == -2 || tr.to < 0) {
                    Warn(where + ": no such state");
                    continue;
                }
                bool ok = true;
                for (const auto& w : t.when) {
                    AnimatorController::Condition c{};
                    std::string error;
                    if (!ParseCondition(w, c, error)) {
                        Warn(where + ": condition '" + w + "': " + error);
                        // One unreadable condition drops the whole transition; leaving out just
                        // the condition would let it fire more often than declared.
                        ok = false;
                        break;
                    }
                    tr.conditions.push_back(c);
                }
                if (!ok) continue;
                // A negative exit time means none is set, and the animator then skips the time
                // test.
                tr.exitTime = Finite(t.exitTime, -1.0f);
                tr.duration = std::max(0.0f, Finite(t.duration, 0.0f));
                if (tr.conditions.empty() && tr.exitTime < 0.0f) {
                    // With neither a condition nor an exit time, an any-state transition would be
                    // free to fire on each step from any other state.
                    if (tr.from < 0) {
                        Warn(where + ": an any-state transition needs a condition");
                        continue;
                    }
                    tr.exitTime = 1.0f;  // a bare transition leaves when one cycle is done
                }
                // Kept in asset order, which is the priority order: the animator takes the first
                // transition that fits among those of equal rank.
                layer.transitions.push_back(std::move(tr));
            }
            out.layers.push_back(std::move(layer));
        }
    }
};

}  // namespace

// Fills a new table set and installs it only when complete. A reference taken from Get before this
// call belongs to the earlier set and must not be used afterwards.
void AnimatorController::Compile() {
    auto c = std::make_shared<Compiled>();
    Compiler compiler{*this, *c};
    compiler.Params();
    compiler.Layers();
    compiled_ = std::move(c);
}

// The first call compiles and logs the warnings; later calls return the same tables. Changes to
// the asset's fields after that take effect only through another Compile.
const AnimatorController::Compiled& AnimatorController::Get() const {
    if (!compiled_) const_cast<AnimatorController*>(this)->Compile();
    return *compiled_;
}

// The index is also the position in the animator's own list of values, which is built in the same
// order.
int AnimatorController::FindParameter(std::string_view name) const {
    const auto& p = Get().params;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].name == name) return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates, so the first layer with the name is found.
int AnimatorController::FindLayer(std::string_view name) const {
    const auto& l = Get().layers;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    const auto& l = Get().layers;
    // Any layer number is accepted, and one out of range gives -1 just like an unknown state.
    // Animator::Play relies on this instead of checking the layer itself.
    if (layer < 0 || layer >= static_cast<int>(l.size())) return -1;
    const auto& s = l[layer].states;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].name == name) return static_cast<int>(i);
    return -1;
}

// Identifies the controller in warnings and in the animator's warn-once keys, with a fixed text
// when there is no asset path.
std::string AnimatorController::Label() const {
    return AssetPath().empty() ? "(inline)" : AssetPath();
}

}  // namespace engine
