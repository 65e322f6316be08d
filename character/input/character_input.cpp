/*
 * Polls the input readers once a frame and leaves the result in CharacterInput for the character
 * to use. InputManager gathers the readers at creation and sends each one down the keyboard, touch
 * or blocked path. PlayerMoveInput turns two axes into a world direction relative to the camera,
 * and PlayerButtonInput adds or removes requested actions. Readers run in list order, so when two
 * write the same value the later one stands.
 */
#include "character/input/character_input.h"

#include <cmath>

#include "engine/input.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Characters {

void InputManager::OnCreate() {
    // Readers are gathered once, from this entity and its children; one added later is not polled
    // until this runs again.
    inputList.clear();
    for (IInput* i : GetEntity()->GetComponentsInChildren<IInput>()) inputList.emplace_back(i);
}

void InputManager::OnUpdate() {
    // Readers are called whether or not their own components are switched on.
    auto list = inputList;
    // Read once before the loop, so all readers take the same path within a frame.
    const bool blocked = engine::Input::PlayerInputBlocked();
    for (auto& r : list) {
        IInput* i = r.Get();
        // A reader may have gone away since the list was built.
        if (!i) continue;
        if (blocked) {
            i->InputBlocked();
            continue;
        }
        switch (type) {
        case InputType::Keyboard: i->InputFromKeyboard(); break;
        case InputType::Phone: i->InputFromPhone(); break;
        case InputType::Both:
            i->InputFromKeyboard();
            // Looked up again because the keyboard call may have removed the reader.
            if ((i = r.Get())) i->InputFromPhone();
            break;
        default: break;
        }
    }
}

void PlayerButtonInput::InputFromKeyboard() {
    CharacterInput* ci = characterInput.Get();
    if (!Needed(ci, reported_, *this, "character input")) return;
    // A binding that did not fire takes its action back, so a request from a key press lasts until
    // the next pass. An empty keyCode counts as not pressed.
    for (const auto& b : buttons) {
        if (!b.keyCode.empty() && engine::Input::GetKeyDown(b.keyCode))
            ci->AddAction(b.actionName);
        else
            ci->RemoveAction(b.actionName);
    }
}

void PlayerButtonInput::InputFromPhone() {
    CharacterInput* ci = characterInput.Get();
    if (!Needed(ci, reported_, *this, "character input")) return;
    for (const auto& b : buttons) {
        if (!b.buttonName.empty() && engine::Input::GetButtonDown(b.buttonName))
            ci->AddAction(b.actionName);
        else
            ci->RemoveAction(b.actionName);
    }
}

// Withdraws the listed actions, so no request made just before the block stays pending. A missing
// target is simply skipped here.
void PlayerButtonInput::InputBlocked() {
    CharacterInput* ci = characterInput.Get();
    if (!ci) return;
    for (const auto& b : buttons) ci->RemoveAction(b.actionName);
}

// Searches the world on each call, so callers that need it often should keep the result.
PlayerMoveInput* PlayerMoveInput::Instance() {
    engine::World* w = engine::World::Current();
    return w ? w->FindObjectOfType<PlayerMoveInput>() : nullptr;
}

void PlayerMoveInput::InputFromKeyboard() {
    PlayerKeyboardInput();
    ApplyInput();
}
void PlayerMoveInput::InputFromPhone() {
    TouchInput();
    ApplyInput();
}
void PlayerMoveInput::InputBlocked() {
    // The zeros go through ApplyInput so that the character stops instead of walking on in the
    // last direction.
    h = v = 0.0f;
    ApplyInput();
}
void PlayerMoveInput::PlayerKeyboardInput() {
    h = engine::Input::GetAxis("Horizontal");
    v = engine::Input::GetAxis("Vertical");
}
void PlayerMoveInput::TouchInput() {
    h = engine::Input::GetAxis("Horizontal");
    v = engine::Input::GetAxis("Vertical");
}

namespace {
// Removes the tilt and restores unit length, so a steeply pitched camera does not slow the walk:
// (0, -0.87, 0.5) becomes (0, 0, 1). A vector pointing straight up or down gives zero instead of a
// division by zero.
glm::vec3 Flat(glm::vec3 a) {
    a.y = 0.0f;
    float l = glm::length(a);
    return l <= 1e-5f ? glm::vec3(0.0f) : a / l;
}
}  // namespace

void PlayerMoveInput::ApplyInput() {
    // World axes serve when no camera is set.
    glm::vec3 f(0, 0, 1), r(1, 0, 0);
    if (engine::Entity* cam = CameraPoint.Get()) {
        f = Flat(cam->GetTransform().Forward());
        r = Flat(cam->GetTransform().Right());
    }
    glm::vec3 d = r * h + f * v;
    float sq = glm::dot(d, d);
    // Only lengths above 1 are cut, so a diagonal of (1, 1) becomes about (0.71, 0.71) while a
    // half-pushed stick keeps its half speed.
    if (sq > 1.0f) {
        float l = std::sqrt(sq);
        d = l <= 1e-5f ? glm::vec3(0.0f) : d / l;
    }
    input = CMoveInput{d.x, d.z};
    if (CharacterInput* p = player.Get()) p->input = input;
}

}  // namespace Characters

ENGINE_TYPE(Characters::CMoveInput, "Characters.CMoveInput") {
    type.Field("horizontal", &Characters::CMoveInput::horizontal).Field("vertical", &Characters::CMoveInput::vertical);
}
ENGINE_TYPE(Characters::CharacterInput, "Characters.CharacterInput") {
    type.Base<engine::Component>().Field("input", &Characters::CharacterInput::input);
}
// inputList is not listed; OnCreate rebuilds it.
ENGINE_TYPE(Characters::InputManager, "Characters.InputManager") {
    type.Base<engine::Component>().Field("type", &Characters::InputManager::type);
}
ENGINE_TYPE(Characters::PlayerButtonInput::ButtonInput, "Characters.PlayerButtonInput.ButtonInput") {
    type.Field("buttonName", &Characters::PlayerButtonInput::ButtonInput::buttonName)
        .Field("actionName", &Characters::PlayerButtonInput::ButtonInput::actionName)
        .Field("keyCode", &Characters::PlayerButtonInput::ButtonInput::keyCode);
}
ENGINE_TYPE(Characters::PlayerButtonInput, "Characters.PlayerButtonInput") {
    type.Base<engine::Component>()
        .Field("characterInput", &Characters::PlayerButtonInput::characterInput)
        .Field("buttons", &Characters::PlayerButtonInput::buttons);
}
// The raw axes h and v are left out, being rewritten on each poll.
ENGINE_TYPE(Characters::PlayerMoveInput, "Characters.PlayerMoveInput") {
    type.Base<engine::Component>()
        .Field("player", &Characters::PlayerMoveInput::player)
        .Field("CameraPoint", &Characters::PlayerMoveInput::CameraPoint)
        .Field("input", &Characters::PlayerMoveInput::input);
}
