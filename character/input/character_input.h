#pragma once
// The input layer of the character rig: readers (IInput) polled once a frame by
// InputManager write the move direction (turned so that "forward" points away
// from the camera) and the requested actions into CharacterInput.

#include <string>
#include <vector>

#include "character/actions/action_model.h"
#include "character/rig_common.h"
#include "engine/component.h"
#include "engine/entity.h"

namespace Characters {

struct CMoveInput {
    float horizontal = 0.0f;  // world X
    float vertical = 0.0f;    // world Z
};

class CharacterInput : public engine::Component {
public:
    CMoveInput input;
    // Requested actions, in the order they were asked for; shared by every requester.
    OrderedSet<ActionName> inputAction;

    void GetInput(CMoveInput in) { input = in; }
    void AddAction(ActionName a) { inputAction.Add(a); }
    void RemoveAction(ActionName a) { inputAction.Remove(a); }
};

class IInput {
public:
    virtual ~IInput() = default;
    virtual void InputFromKeyboard() = 0;
    virtual void InputFromPhone() = 0;
    // Called instead of the two above while a window takes the input
    // (engine::Input::PlayerInputBlocked): the reader lets go of everything.
    virtual void InputBlocked() {}
};

class InputManager : public engine::Component {
public:
    enum class InputType : int { Keyboard = 0, Phone = 1, Both = 2 };
    InputType type = InputType::Keyboard;
    std::vector<engine::Ref<IInput>> inputList;

    void OnCreate() override;
    void OnUpdate() override;
};

class PlayerButtonInput : public engine::Component, public IInput {
public:
    struct ButtonInput {
        std::string buttonName;  // the on-screen (touch) button
        ActionName actionName = ActionName::Loco;
        std::string keyCode;  // keyboard key, by its lower-case name ("space")
    };
    engine::Ref<CharacterInput> characterInput;
    std::vector<ButtonInput> buttons;

    void InputFromKeyboard() override;
    void InputFromPhone() override;
    void InputBlocked() override;

private:
    bool reported_ = false;
};

class PlayerMoveInput : public engine::Component, public IInput {
public:
    engine::Ref<CharacterInput> player;
    engine::Ref<engine::Entity> CameraPoint;
    CMoveInput input;
    float h = 0.0f;
    float v = 0.0f;

    // The scene's instance (the first one found).
    static PlayerMoveInput* Instance();

    void InputFromKeyboard() override;
    void InputFromPhone() override;
    void InputBlocked() override;
    void PlayerKeyboardInput();
    void TouchInput();
    void ApplyInput();
};

}  // namespace Characters
