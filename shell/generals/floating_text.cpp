/*
 * Runs the float as a routine that writes position and alpha each frame from a saved start, never
 * from the previous frame's values. Play records the rest state if needed, copies it into the
 * original fields and starts Float; Stop, also called on disable, cancels the routine and
 * restores. The session fields hold the rest state, while the original fields are what the running
 * float reads.
 */
#include "shell/generals/floating_text.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace Generals {

glm::vec3 FloatingText::CurrentPosition() const {
    return isWorldSpace ? GetTransform().Position() : GetTransform().LocalPosition();
}

void FloatingText::SetPosition(const glm::vec3& p) {
    if (isWorldSpace)
        GetTransform().SetPosition(p);
    else
        GetTransform().SetLocalPosition(p);
}

void FloatingText::RecordRestState(const glm::vec3& p) {
    sessionInitialPosition = p;
    sessionInitialColors.clear();
    // An empty reference still gets an entry, so colours and texts keep matching indices.
    for (const auto& t : texts) sessionInitialColors.push_back(t ? t->color : glm::vec4(1.0f));
    hasSessionInitial = true;
}

void FloatingText::ApplyColors(const std::vector<glm::vec4>& colors, float alphaFactor) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        engine::ui::WorldText* t = texts[i].Get();
        if (!t) continue;
        // Texts added after the recording have no saved colour and use their present one.
        glm::vec4 c = i < colors.size() ? colors[i] : t->color;
        c.a *= alphaFactor;
        t->SetColor(c);
    }
}

void FloatingText::Play() {
    glm::vec3 p = CurrentPosition();
    if (!hasSessionInitial) {
        RecordRestState(p);
    } else if (!floatRoutine_) {
        // Checked only between floats, since during one the position is displaced by the animation
        // itself. The threshold is squared: moves up to 0.001 are ignored.
        glm::vec3 d = p - sessionInitialPosition;
        if (glm::dot(d, d) > 0.000001f) RecordRestState(p);  // moved between two floats
    }
    if (GetEntity()) GetEntity()->SetActive(true);
    if (floatRoutine_) {
        StopRoutine(floatRoutine_);
        floatRoutine_ = {};
        // Puts the texts back at rest before the new routine starts from there.
        RestoreToInitialState();
    }
    originalPosition = sessionInitialPosition;
    originalColors = sessionInitialColors;
    hasSavedState = true;
    floatRoutine_ = StartRoutine(Float());
}

void FloatingText::Stop() {
    if (floatRoutine_) {
        StopRoutine(floatRoutine_);
        floatRoutine_ = {};
    }
    RestoreToInitialState();
}

void FloatingText::RestoreToInitialState() {
    if (!hasSessionInitial) return;
    SetPosition(sessionInitialPosition);
    ApplyColors(sessionInitialColors, 1.0f);
    hasSavedState = false;
}

engine::Routine FloatingText::Float() {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        SetPosition(originalPosition + moveDisplament * t);
        ApplyColors(originalColors, 1.0f - t);
        elapsed += engine::Time().deltaTime;
        co_await engine::NextFrame();
    }
    // The loop ends before writing t = 1, and a duration of 0 skips it entirely, so the end pose
    // is set here.
    SetPosition(originalPosition + moveDisplament);
    ApplyColors(originalColors, 0.0f);
    // Back to rest before hiding: hiding runs the disabled call, which must find nothing to undo.
    RestoreToInitialState();
    // Cleared before hiding so that the Stop from OnDisable does not stop the routine it is called
    // from. Dropping the session state makes the next Play record afresh.
    floatRoutine_ = {};
    hasSessionInitial = false;
    hasSavedState = false;
    if (GetEntity()) GetEntity()->SetActive(false);
}

}  // namespace Generals

ENGINE_TYPE(Generals::FloatingText, "Generals.FloatingText") {
    using F = Generals::FloatingText;
    type.Base<engine::Component>()
        .Field("texts", &F::texts)
        .Field("duration", &F::duration)
        .Field("moveDisplament", &F::moveDisplament)
        .Field("isWorldSpace", &F::isWorldSpace)
        .Method("Play", &F::Play)
        .Method("Stop", &F::Stop)
        .Method("RestoreToInitialState", &F::RestoreToInitialState);
}
