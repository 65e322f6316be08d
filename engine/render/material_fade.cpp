/*
 * Fades the alpha of the materials on an entity's renderers, and optionally its children's. FadeTo
 * gathers renderers into entries_, records where the fade starts and ends, and applies the first
 * step; OnUpdate then advances it until fading_ drops. The fade works on alpha_, a share from 0 to
 * 1 when set through FadeTo, and Apply multiplies it by each entry's startAlpha.
 */
#include "engine/render/material_fade.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::MaterialFade, "Render.MaterialFade") {
    type.Base<Component>()
        .Field("duration", &MaterialFade::duration)
        .Field("targetAlpha", &MaterialFade::targetAlpha)
        .Field("includeChildren", &MaterialFade::includeChildren)
        .Field("playOnStart", &MaterialFade::playOnStart)
        .Method("FadeOut", &MaterialFade::FadeOut)
        .Method("FadeIn", &MaterialFade::FadeIn)
        .Method("FadeTo", &MaterialFade::FadeTo);
}

void MaterialFade::Gather() {
    std::vector<Renderer*> found;
    if (includeChildren) {
        found = GetEntity()->GetComponentsInChildren<Renderer>(true);
    } else {
        for (Renderer* r : GetEntity()->GetComponents<Renderer>()) found.push_back(r);
    }
    for (Renderer* r : found) {
        bool known = false;
        for (Entry& e : entries_)
            if (e.renderer.Get() == r) known = true;
        // A renderer gathered before keeps its first startAlpha. Read again halfway through a
        // fade, an alpha of 0.8 would come back as 0.4, and FadeIn would stop there.
        if (known) continue;
        Entry e;
        e.renderer = r;
        e.material = r->GetMaterial();
        e.startAlpha = e.material->color.a;
        e.wasTransparent = e.material->transparent;
        entries_.push_back(std::move(e));
    }
}

void MaterialFade::Apply(float alpha) {
    alpha_ = alpha;
    for (Entry& e : entries_) {
        Renderer* r = e.renderer.Get();
        if (!r) continue;
        // Keep following the renderer's material should code have replaced it.
        std::shared_ptr<Material> m = r->GetMaterial();
        if (m != e.material) {
            e.material = m;
            e.wasTransparent = m->transparent;
        }
        float a = std::clamp(e.startAlpha * alpha, 0.0f, 1.0f);
        m->color.a = a;
        m->transparent = a < e.startAlpha ? true : e.wasTransparent;
    }
}

void MaterialFade::FadeTo(float alpha, float seconds) {
    Gather();
    from_ = alpha_;
    to_ = std::clamp(alpha, 0.0f, 1.0f);
    time_ = seconds;
    elapsed_ = 0.0f;
    if (seconds <= 0.0f) {
        fading_ = false;
        Apply(to_);
        return;
    }
    fading_ = true;
    // Brings renderers gathered just now to the share the others already have.
    Apply(from_);
}

void MaterialFade::FadeIn() { FadeTo(1.0f, duration); }

void MaterialFade::OnStart() {
    if (playOnStart) FadeOut();
}

void MaterialFade::OnUpdate() {
    if (!fading_) return;
    elapsed_ += Time().deltaTime;
    // time_ can't be zero here: FadeTo sets fading_ only after handling durations of 0 or less.
    float t = std::clamp(elapsed_ / time_, 0.0f, 1.0f);
    if (t >= 1.0f) fading_ = false;
    Apply(from_ + (to_ - from_) * t);
}

}  // namespace engine
