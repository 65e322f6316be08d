/*
 * Turns look and move input into body motion, on two clocks. Each frame UpdateCamera yaws the body
 * and pitches the head; each physics step OnFixedUpdate refreshes isGrounded and then calls the
 * virtual Move, which relies on that fresh value. Crouch flips the state and starts one routine
 * that blends the height through the virtual ApplyHeight. PlayerUseController therefore replaces
 * how the body moves, jumps and resizes, while the look code and the crouch timing stay shared.
 */
#include "character/first_person/first_person_player.h"

#include <algorithm>
#include <cmath>

#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Characters {

namespace {

// Euler angles read back in 0..360; pitch limits are signed.
float SignedAngle(float degrees) {
    // fmod keeps the sign of its input, so both corrections are needed: 350 becomes -10 and -350
    // becomes 10. 180 stays 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

// Zero and negative values fall back to 10, which at a 0.02 s frame closes 20% of the gap.
float Sharpness(float s) {
    return s > 0.0f ? s : 10.0f;
}

}  // namespace

// ---- Player -----------------------------------------------------------------------------

void Player::OnCreate() {
    engine::Entity* self = GetEntity();
    rb.Reset(self->GetComponent<engine::Rigidbody>());
    if (!capsuleCollider) capsuleCollider.Reset(self->GetComponent<engine::CapsuleCollider>());
    // A cameraPoint set beforehand wins; otherwise the camera's parent becomes the head, so the
    // camera keeps its own local pose under it.
    if (!cameraPoint)
        if (engine::World* w = GetWorld())
            if (engine::Entity* cam = w->FindWithTag("MainCamera")) cameraPoint.Reset(cam->Parent());
    // Read signed: a head pitched down 10 degrees reads 350, which the limits would turn into maxPitch.
    if (engine::Entity* head = cameraPoint.Get())
        camPitch = SignedAngle(head->GetTransform().EulerAngles().x);
    CharacterRayCast* probe = self->GetComponent<CharacterRayCast>();
    if (!probe) probe = self->AddComponent<CharacterRayCast>();
    rayCast.Reset(probe);
}

void Player::OnFixedUpdate() {
    // Runs before Move, whose gravity depends on isGrounded. Without a probe the flag keeps its
    // last value.
    if (CharacterRayCast* probe = rayCast.Get()) isGrounded = probe->CheckGround();
    Move();
}

// Yaw is aimed from the current rotation each frame, so the unfinished part of a turn is not
// carried over: input 1 at sensitivity 100 and dt 0.02 aims 2 degrees ahead and turns 0.4. Pitch
// does accumulate, in camPitch, but the head only follows it while there is vertical input.
void Player::UpdateCamera() {
    float dt = engine::Time().deltaTime;
    auto& body = GetTransform();
    if (std::abs(trackPad.x) >= 1e-4f) {
        float yaw = body.EulerAngles().y + trackPad.x * horizontalCameraSensitivity * dt;
        glm::quat target = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        body.SetRotation(
            glm::slerp(body.Rotation(), target, std::clamp(dt * Sharpness(rotateSharpness.x), 0.0f, 1.0f)));
    }
    engine::Entity* head = cameraPoint.Get();
    if (head && std::abs(trackPad.y) >= 1e-4f) {
        camPitch = std::clamp(camPitch - trackPad.y * verticalCameraSensitivity * dt, minPitch, maxPitch);
        float c = head->GetTransform().EulerAngles().x;
        // Brings the angle to the signed range of camPitch. Blending from 350 to 5 would otherwise
        // swing back through 345 degrees instead of forward through 15.
        if (c > 180.0f) c -= 360.0f;
        float k = std::clamp(dt * Sharpness(rotateSharpness.y), 0.0f, 1.0f);
        head->GetTransform().SetEulerAngles(glm::vec3(c + (camPitch - c) * k, body.EulerAngles().y, 0.0f));
    }
}

void Player::Move() {
    engine::Rigidbody* body = rb.Get();
    // Input shorter than 0.1 is ignored (0.01 is the squared length). The velocity is then left
    // alone, so physics decides how the body slows down.
    if (!body || glm::dot(moveDir, moveDir) < 0.01f) return;
    auto& t = GetTransform();
    glm::vec3 v = moveSpeed * (t.Forward() * moveDir.z + t.Right() * moveDir.x);
    // The vertical speed is carried over; overwriting it would cancel jumps and falls on every
    // step with input.
    body->SetVelocity(v + glm::vec3(0.0f, body->Velocity().y, 0.0f));
}

void Player::Jump() {
    if (!isGrounded) return;
    if (engine::Rigidbody* body = rb.Get()) body->AddImpulse(glm::vec3(0.0f, jumpForce, 0.0f));
}

void Player::Crouch() {
    if (isCrouching) {
        // Only standing up is checked, before any state changes, so a refused request leaves a
        // running transition untouched.
        if (BoxRayCast* head = crouchCast.Get(); head && head->IsAnyObjectInBox()) return;  // no headroom
    }
    float target = isCrouching ? standHeight : crouchHeight;
    float initial = isCrouching ? crouchHeight : standHeight;
    // One transition at a time: a crouch pressed mid-way takes over from where it is.
    StopRoutine(crouchRoutine_);
    // Flipped at the start of the transition, after both heights were chosen from the old value.
    // PlayerUseController::Speed changes at once for that reason.
    isCrouching = !isCrouching;
    crouchRoutine_ = StartRoutine(CrouchCoroutine(target, initial, 0.2f));
}

void Player::ApplyHeight(float h) {
    if (engine::CapsuleCollider* capsule = capsuleCollider.Get()) {
        capsule->height = h;
        // Half the height as centre keeps the bottom at local y = 0, so the body shrinks from the
        // top and the feet stay put.
        capsule->center = glm::vec3(0.0f, h / 2.0f, 0.0f);
        capsule->Rebuild();
    }
    if (engine::Entity* head = cameraPoint.Get()) {
        glm::vec3 p = head->GetTransform().LocalPosition();
        p.y = h;
        head->GetTransform().SetLocalPosition(p);
    }
}

engine::Routine Player::CrouchCoroutine(float targetHeight, float initialHeight, float duration) {
    float elapsed = 0.0f;
    // Time is added before the height is applied, so the first pass already moves: with 0.05 s
    // frames, 1.6 goes to 1.45, 1.3, 1.15 and 1.0.
    while (elapsed < duration) {
        elapsed += engine::Time().deltaTime;
        float k = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        ApplyHeight(initialHeight + (targetHeight - initialHeight) * k);
        co_await engine::NextFrame();
    }
    // Lands exactly on the target, and is the only step taken when duration is zero or negative.
    ApplyHeight(targetHeight);
}

// ---- PlayerUseController ----------------------------------------------------------------

void PlayerUseController::OnCreate() {
    controller.Reset(GetEntity()->GetComponent<engine::CharacterController>());
    Player::OnCreate();
}

// Gives x along right and y along forward: a body facing +X and moving at (2, 0, 0) gets (0, 2).
glm::vec2 PlayerUseController::LocalVelocity() const {
    const auto& t = GetTransform();
    return {glm::dot(velocity, t.Right()), glm::dot(velocity, t.Forward())};
}

void PlayerUseController::Jump() {
    if (!isGrounded) return;
    if (Tools::AudioManager* audio = Tools::AudioManager::Instance()) audio->PlayAudio("Jump");
    // Sets the speed instead of adding an impulse; the next Move carries it out.
    velocity.y = jumpForce;
}

void PlayerUseController::ApplyHeight(float h) {
    if (engine::CharacterController* cc = controller.Get()) {
        cc->SetHeight(h);
        cc->SetCenter(glm::vec3(0.0f, h / 2.0f, 0.0f));
    }
    if (engine::Entity* head = cameraPoint.Get()) {
        glm::vec3 p = head->GetTransform().LocalPosition();
        p.y = h;
        head->GetTransform().SetLocalPosition(p);
    }
}

// The qualified call runs the base loop instead of recursing into this override.
engine::Routine PlayerUseController::CrouchCoroutine(float targetHeight, float initialHeight,
                                                     float duration) {
    // The same transition; ApplyHeight works on the character controller.
    co_await Player::CrouchCoroutine(targetHeight, initialHeight, duration);
}

// Unlike the base version this runs on without input, because gravity is integrated here and the
// horizontal speed has to be cleared.
void PlayerUseController::Move() {
    engine::CharacterController* cc = controller.Get();
    if (!cc) return;
    auto& t = GetTransform();
    if (glm::dot(moveDir, moveDir) >= 0.01f) {
        glm::vec3 h = Speed() * (t.Forward() * moveDir.z + t.Right() * moveDir.x);
        velocity.x = h.x;
        velocity.z = h.z;
    } else {
        velocity.x = 0.0f;
        velocity.z = 0.0f;
    }
    // Adds a horizontal pull along armLimitVector: springStrength 2 and remainLength 0.5 add up to
    // 1 unit per second. Vertical speed is reset each step, so gravity cannot build up while the
    // spring is active.
    if (glm::dot(armLimitVector, armLimitVector) > 0.01f) {
        glm::vec3 n = glm::normalize(armLimitVector);
        float pull = springStrength * std::abs(remainLength);
        velocity.x += n.x * pull;
        velocity.z += n.z * pull;
        velocity.y = 0.0f;
    }
    float step = engine::Time().fixedDeltaTime;
    // On the ground only downward speed is cleared. A positive value is a jump that has just
    // started and must survive this step.
    if (!isGrounded)
        velocity.y += gravity * step;
    else if (velocity.y < 0.0f)
        velocity.y = 0.0f;
    cc->Move(velocity * step);
}

}  // namespace Characters

// rb is not listed because OnCreate looks it up.
ENGINE_TYPE(Characters::Player, "Characters.Player") {
    using P = Characters::Player;
    type.Base<engine::Component>()
        .Field("capsuleCollider", &P::capsuleCollider)
        .Field("moveSpeed", &P::moveSpeed)
        .Field("moveDir", &P::moveDir)
        .Field("rotateSharpness", &P::rotateSharpness)
        .Field("trackPad", &P::trackPad)
        .Field("cameraPoint", &P::cameraPoint)
        .Field("horizontalCameraSensitivity", &P::horizontalCameraSensitivity)
        .Field("verticalCameraSensitivity", &P::verticalCameraSensitivity)
        .Field("minPitch", &P::minPitch)
        .Field("maxPitch", &P::maxPitch)
        .Field("camPitch", &P::camPitch)
        .Field("jumpForce", &P::jumpForce)
        .Field("isGrounded", &P::isGrounded)
        .Field("crouchCast", &P::crouchCast)
        .Field("standHeight", &P::standHeight)
        .Field("crouchHeight", &P::crouchHeight)
        .Field("isCrouching", &P::isCrouching)
        .Field("rayCast", &P::rayCast)
        .Field("armLimitVector", &P::armLimitVector)
        .Field("remainLength", &P::remainLength)
        .Method("Jump", &P::Jump)
        .Method("Crouch", &P::Crouch);
}

// Player's fields come through the base. A controller value set beforehand is replaced in
// OnCreate.
ENGINE_TYPE(Characters::PlayerUseController, "Characters.PlayerUseController") {
    using P = Characters::PlayerUseController;
    type.Base<Characters::Player>()
        .Field("controller", &P::controller)
        .Field("gravity", &P::gravity)
        .Field("velocity", &P::velocity)
        .Field("springStrength", &P::springStrength);
}
