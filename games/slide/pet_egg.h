#pragma once
// The egg animation of a pet reveal, for every family with pets: 3 to 5 pulses
// in random tints and angles (the egg's appearance shows and hides it, the
// particle and the blink sound play at each pulse's middle), then the end
// sound, the end particle and onAnimeEnd. Each family derives its registered
// class and gives its own replaceable random source (RandomRange).

#include <glm/glm.hpp>
#include <vector>

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "ui/appear/appearance.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Slides {

class PetEggAnime : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> egg;  // carries an appearance
    std::vector<glm::vec4> colors;
    events::Multicast<void()> onAnimeEnd;
    engine::Ref<engine::AudioSource> blink;           // may be absent
    engine::Ref<engine::AudioSource> endHatch;        // may be absent
    engine::Ref<engine::ParticleSystem> particle;     // may be absent
    engine::Ref<engine::ParticleSystem> endParticle;  // may be absent
    engine::Ref<UI::IAppearance> appear;              // of `egg`, taken at creation
    float duration = 0.0f;                            // its appear duration, read at creation

    void OnCreate() override;
    // Restarts the animation.
    void Play();
    bool IsPlaying() const;

  protected:
    // An integer from lo up to but not including hi.
    virtual int RandomRange(int lo, int hi) const = 0;

  private:
    engine::Routine Anime();
    engine::RoutineHandle routine_;
};

}  // namespace Slides
