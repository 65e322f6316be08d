/*
 * Runs the egg animation as one coroutine, with its handle kept in routine_ so that Play can
 * restart it and IsPlaying can ask about it. OnCreate must come first, because it reads the
 * appearance and the duration that time the pulses.
 */
#include "games/slide/pet_egg.h"

#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/render/particles.h"

namespace Slides {

void PetEggAnime::OnCreate() {
    appear.Reset(UI::FindAppearance(egg.Get() ? egg.Get()->GetEntity() : nullptr));
    duration = appear.Get() ? appear.Get()->GetAppearDuration() : 0.0f;
}

void PetEggAnime::Play() {
    // Stops the running animation first, or two coroutines would drive the same egg.
    if (routine_) StopRoutine(routine_);
    routine_ = UI::StartKept(*this, Anime());
}

bool PetEggAnime::IsPlaying() const {
    return UI::IsRoutineRunning(*this, routine_);
}

engine::Routine PetEggAnime::Anime() {
    const int pulses = RandomRange(3, 6);
    const int count = static_cast<int>(colors.size());
    // One angle step per color: four colors give 90 degrees, and an empty list counts as one to
    // avoid dividing by zero.
    const float step = 360.0f / static_cast<float>(count > 0 ? count : 1);
    for (int i = 0; i < pulses; ++i) {
        const int k = RandomRange(0, count);
        if (engine::ui::Image* e = egg.Get()) {
            e->GetEntity()->GetTransform().SetLocalEulerAngles(
                glm::vec3(0.0f, 0.0f, step * static_cast<float>(k)));
            if (count > 0) e->SetColor(colors[static_cast<std::size_t>(RandomRange(0, count))]);
        }
        if (UI::IAppearance* a = appear.Get()) a->Appear();
        if (duration > 0.0f) {
            co_await engine::WaitSeconds(duration / 2.0f);
            if (engine::ParticleSystem* p = particle.Get()) p->Play();
            if (engine::AudioSource* s = blink.Get()) s->Play();
            co_await engine::WaitSeconds(duration / 2.0f);
        }
        if (UI::IAppearance* a = appear.Get()) a->Disappear();
        // A pulse takes twice the duration: at 0.5 s the effects play at 0.25, hiding starts at
        // 0.5 and the next pulse at 1.0.
        if (duration > 0.0f) co_await engine::WaitSeconds(duration);
    }
    // Cleared before onAnimeEnd, so a listener that calls Play doesn't stop the coroutine it is
    // called from.
    routine_ = {};
    if (engine::AudioSource* s = endHatch.Get()) s->Play();
    if (engine::ParticleSystem* p = endParticle.Get()) p->Play();
    onAnimeEnd.Invoke();
}

}  // namespace Slides
