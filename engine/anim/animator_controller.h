#pragma once
// Animator controllers: data assets (content/animation/*.json, type
// "Anim.AnimatorController") that turn parameters into procedural poses of a
// primitive model's named parts.
//
// A controller has parameters (float, int, bool, trigger) and layers. Each
// layer is a small state machine: states with a looping or one-shot cycle and
// channels that move one part each, transitions with conditions on the
// parameters. See engine/anim/README.md for the file format and the part
// naming convention ("Body", "Head", "ArmL", "ArmR", "LegL", "LegR").

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"

namespace engine {

enum class AnimParamKind { Float, Int, Bool, Trigger };
const char* AnimParamKindName(AnimParamKind kind);

struct AnimParameter {
    std::string name;
    std::string kind = "float";  // "float", "int", "bool" or "trigger"
    float value = 0.0f;          // the default (bools and triggers: non-zero = set)
};

// One moving value of one part:
//   offset + offsetScale * offsetBy  +  (amplitude + amplitudeScale * amplitudeBy) * wave(p)
// where p = harmonic * cycles + phase, `cycles` the state's cycle count so far
// (held at 1 at the end of a one-shot state).
struct AnimChannel {
    std::string part;               // "LegL"
    std::string property = "rotX";  // rotX rotY rotZ (degrees) or posX posY posZ (units)
    std::string wave = "sin";  // sin, cos, abs (|sin|), bob ((1-cos)/2), ramp (smoothstep 0..1), const (1)
    float offset = 0.0f;
    std::string offsetBy;  // parameter that shifts the offset (empty: none)
    float offsetScale = 0.0f;
    float amplitude = 0.0f;
    std::string amplitudeBy;  // parameter that grows the amplitude (empty: none)
    float amplitudeScale = 0.0f;
    float phase = 0.0f;     // in cycles: 0.5 swings opposite
    float harmonic = 1.0f;  // waves per cycle (2: a bob on every step of a stride)
};

struct AnimState {
    std::string name;
    float length = 1.0f;  // seconds of one cycle at rate 1
    bool loop = true;
    float rate = 1.0f;  // cycle speed: rate + rateScale * rateBy
    std::string rateBy;
    float rateScale = 0.0f;
    std::vector<AnimChannel> channels;
};

// Conditions are texts, all of which must hold: "Jump" (a set trigger or a
// true bool), "!IsGround" (a false bool), "Speed > 0.6", "Climb == 1"
// (operators > >= < <= == !=).
struct AnimTransition {
    std::string from;  // a state name, or "*" for any state but the target
    std::string to;
    std::vector<std::string> when;
    float exitTime = -1.0f;  // the source state's normalised time that must be reached (< 0: none)
    float duration = 0.15f;  // cross-fade, seconds
};

struct AnimLayer {
    std::string name;
    float weight = 1.0f;                // the starting weight; animators change it at run time
    std::string blending = "override";  // "override" (blend toward this layer) or "additive"
    std::string defaultState;           // empty: the first state
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
};

enum class AnimProperty { RotX, RotY, RotZ, PosX, PosY, PosZ };
enum class AnimWave { Sin, Cos, Abs, Bob, Ramp, Const };
enum class AnimOp { IsSet, IsClear, Greater, GreaterEqual, Less, LessEqual, Equal, NotEqual };

class AnimatorController : public Asset {
  public:
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    // ---- the checked form, built once from the fields ----------------------
    struct Param {
        std::string name;
        AnimParamKind kind;
        float value;
    };
    struct Channel {
        int part;
        AnimProperty property;
        AnimWave wave;
        float offset, offsetScale, amplitude, amplitudeScale, phase, harmonic;
        int offsetBy, amplitudeBy;  // parameter index or -1
    };
    struct State {
        std::string name;
        float length;
        bool loop;
        float rate, rateScale;
        int rateBy;
        std::vector<Channel> channels;
    };
    struct Condition {
        int param;
        AnimOp op;
        float value;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        float exitTime;
        float duration;
    };
    struct Layer {
        std::string name;
        float weight;
        bool additive;
        int defaultState;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };
    struct Compiled {
        std::vector<Param> params;
        std::vector<std::string> parts;  // every part name the channels move
        std::vector<Layer> layers;
    };

    // Checks the fields once (bad entries are one warning each and dropped).
    // Call Compile() again after changing the fields in code.
    const Compiled& Get() const;
    void Compile();
    void OnLoaded() override { Compile(); }

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    // A label for log lines: the asset path, or "(inline)".
    std::string Label() const;

  private:
    std::shared_ptr<Compiled> compiled_;
};

// Where an animator finds the parts of its model: part name -> path below the
// animator's object ("Body/ArmL"). Parts it doesn't list are found by name
// among the descendants. `positionScale` scales position channels (a small
// animal bobs less than a tall body).
class AnimatorAvatar : public Asset {
  public:
    std::map<std::string, std::string> parts;
    float positionScale = 1.0f;
};

}  // namespace engine
