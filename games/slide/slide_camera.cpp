/*
 * Lowers the follow camera's aim for the climb and puts it back afterwards. OnCreate finds the rig
 * on its own entity and records each ring's height and aim offset; Climb overwrites them and
 * ResetRadius writes the recorded values back, so the recording has to come first. A separate
 * routine moves the rig's vertical value, with its handle in yAxisCoroutine so that a new request
 * or Climb can stop it.
 */
#include "games/slide/slide_camera.h"

#include <algorithm>
#include <cstddef>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "ui/appear/appearance.h"

namespace Slides {

void SlideCamera::OnCreate() {
    freeLook = GetEntity()->GetComponent<engine::FreeLookCamera>();
    engine::FreeLookCamera* rig = freeLook.Get();
    if (!rig) {
        engine::LogWarning("SlideCamera: no free-look camera on '" + Name() + "'");
        return;
    }
    if (rig->orbits.size() < static_cast<std::size_t>(kRings))
        engine::LogWarning("SlideCamera: the rig on '" + Name() + "' has fewer than three rings");
    for (int i = 0; i < kRings && i < static_cast<int>(rig->orbits.size()); ++i) {
        originalHight[i] = rig->orbits[i].height;
        originalOffsets[i] = rig->orbits[i].trackedObjectOffset;
    }
    // Stays false when no rig was found, so ResetRadius can't write the zero defaults into a rig
    // assigned later.
    recorded_ = true;
}

void SlideCamera::Climb() {
    engine::FreeLookCamera* rig = freeLook.Get();
    if (!rig) return;
    if (rig->orbits.size() > 2) rig->orbits[2].height = kClimbBottomHeight;
    // A vertical move still running would go on changing yAxisValue during the climb.
    if (yAxisCoroutine) {
        StopRoutine(yAxisCoroutine);
        yAxisCoroutine = {};
    }
    for (int i = 0; i < kRings && i < static_cast<int>(rig->orbits.size()); ++i)
        rig->orbits[i].trackedObjectOffset = kClimbOffset;
}

void SlideCamera::ResetRadius() {
    engine::FreeLookCamera* rig = freeLook.Get();
    if (!rig || !recorded_) return;
    for (int i = 0; i < kRings && i < static_cast<int>(rig->orbits.size()); ++i) {
        rig->orbits[i].height = originalHight[i];
        rig->orbits[i].trackedObjectOffset = originalOffsets[i];
    }
}

engine::Routine SlideCamera::AnimateYAxisTo(float target, float duration) {
    engine::FreeLookCamera* rig = freeLook.Get();
    if (rig) {
        const float from = rig->yAxisValue;
        float elapsed = 0.0f;
        // A zero or negative duration jumps straight to the target.
        while (duration > 0.0f && elapsed < duration) {
            // The rig may be destroyed while the routine waits for a frame, so the reference is
            // read again before each write. Going from 0.2 to 0.8 over 2 seconds, 0.5 seconds in
            // gives t = 0.25 and a value of 0.35.
            rig = freeLook.Get();
            if (!rig) break;
            const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
            rig->yAxisValue = from + (target - from) * t;
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
        }
        if ((rig = freeLook.Get())) rig->yAxisValue = target;
    }
    yAxisCoroutine = {};
}

void SlideCamera::StartAnimateYAxisTo(float target, float duration) {
    if (yAxisCoroutine) StopRoutine(yAxisCoroutine);
    yAxisCoroutine = {};
    // A routine that finished in its first step leaves no handle.
    yAxisCoroutine = UI::StartKept(*this, AnimateYAxisTo(target, duration));
}

}  // namespace Slides

ENGINE_TYPE(Slides::SlideCamera, "Slides.SlideCamera") {
    using T = Slides::SlideCamera;
    type.Base<engine::Component>()
        .Field("freeLook", &T::freeLook)
        .Method("Climb", &T::Climb)
        .Method("ResetRadius", &T::ResetRadius);
}
