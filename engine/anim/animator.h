#pragma once
// The animator: parameters set by game code drive a controller's procedural
// poses of the parts below the animator's object.
//
// Game code sets parameters by name (SetFloat("Speed", m), SetBool("Jump"),
// SetTrigger("Lift")...). A name the controller doesn't declare, or one of
// another kind, is one warning per animator and name and is otherwise
// ignored. A trigger stays set until a transition uses it (it is consumed
// once) or ResetTrigger clears it.
//
// The animator moves only the local transforms of its parts (children found by
// name or through the avatar), never its own object, so code may turn or move
// the animator's object freely. It steps in the late-frame call with the
// scaled frame time times `speed`, and works headless.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Entity;

class Animator : public Component {
  public:
    AssetRef<AnimatorController> controller;
    AssetRef<AnimatorAvatar> avatar;
    float speed = 1.0f;  // playback speed; 0 freezes the pose

    // ---- parameters --------------------------------------------------------
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    // Also true for a trigger that is set and not consumed yet.
    bool GetBool(const std::string& name);
    bool HasParameter(std::string_view name) const;

    // ---- layers ------------------------------------------------------------
    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    // 0..1; an index without a layer is one warning.
    void SetLayerWeight(int layer, float weight);

    // ---- playback ----------------------------------------------------------
    float Speed() const { return speed; }
    void SetSpeed(float s);
    // The state a layer is in (the target of a running cross-fade).
    std::string CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const;
    // Cycles done in the current state: 0 on entry, 1 after one length (it
    // keeps growing in looping states and past the end of one-shot ones).
    float CurrentStateNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Jumps to a state now (no cross-fade). False (with a warning) when absent.
    bool Play(std::string_view state, int layer = 0);

    // ---- controller and avatar --------------------------------------------
    // Swaps the controller: parts go back to their rest pose, each layer starts
    // in its default state, and parameter values whose name and kind the new
    // controller also declares are kept (the others take its defaults).
    void SetController(AssetRef<AnimatorController> c);
    const AssetRef<AnimatorController>& Controller() const { return controller; }
    // Swaps the avatar and binds the parts again.
    void SetAvatar(AssetRef<AnimatorAvatar> a);
    const AssetRef<AnimatorAvatar>& Avatar() const { return avatar; }
    // Puts the bound parts back to rest, then finds the parts again and takes
    // their current local poses as the rest poses (after a model swap).
    void Rebind();

    // Advances by `seconds` of game time (times `speed`) and writes the pose.
    // Called by the late-frame step; tests may call it directly.
    void Advance(float seconds);
    // The part an animated name is bound to (nullptr when the model lacks it).
    Entity* BoundPart(std::string_view part);

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

  private:
    struct ParamValue {
        AnimParamKind kind;
        float value;  // ints are whole numbers; bools and triggers 0 or 1
    };
    struct Playing {
        int state = -1;
        double cycles = 0.0;
        float seconds = 0.0f;
    };
    struct LayerState {
        Playing current;
        std::optional<Playing> previous;  // the state faded out of
        float fade = 0.0f;                // seconds into the cross-fade
        float fadeLength = 0.0f;
        float weight = 1.0f;
    };
    struct Offset {
        glm::vec3 rot{0.0f};  // Euler degrees
        glm::vec3 pos{0.0f};
    };
    struct Part {
        Ref<Entity> entity;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Ensures the runtime matches `controller` (after a field change from data).
    void Sync();
    void ResetRuntime(const std::map<std::string, ParamValue>* keep);
    void Bind();
    void RestoreRest();
    ParamValue* Lookup(const std::string& name, AnimParamKind wanted, bool forGet);
    void WarnOnce(const std::string& key, const std::string& message);
    float Param(int index) const;
    void AdvancePlaying(const AnimatorController::State& s, Playing& p, float dt) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void StepLayer(int index, float dt);
    void AddPose(const AnimatorController::State& s, const Playing& p, float weight,
                 std::vector<Offset>& pose, std::vector<float>& touched) const;
    void WritePose();

    std::shared_ptr<AnimatorController> runtimeFor_;  // the controller the runtime was built for
    bool runtimeBuilt_ = false;
    std::vector<ParamValue> params_;
    std::vector<LayerState> layers_;
    std::vector<Part> parts_;
    bool bound_ = false;
    std::set<std::string> warned_;
};

}  // namespace engine
