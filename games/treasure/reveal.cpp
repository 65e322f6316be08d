/*
 * Runs the end of a wash as a chain of routines and events. Display poses the treasure and starts
 * Spin, which raises OnTreasureDisplayed once the turn is over; the card then fills its lines,
 * enables its button after the appearance and, on a click, hands the treasure to
 * WashSystem::EndWash. The mask listens to the wash system's start and end events and plays the
 * same fade for both. Both InitUI methods subscribe to singletons, so these must exist by then or
 * InitUI has to run again. Routines last over several frames, so images, buttons and texts are
 * fetched through their Ref again after a wait.
 */
#include "games/treasure/reveal.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/tools/number_type.h"
#include "core/tools/transform_extension.h"
#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/render/camera_views.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/wash.h"
#include "ui/widgets/small_widgets.h"

namespace Treasures {

// ---- DisplayTreasure ---------------------------------------------------------------

void DisplayTreasure::Display(Treasure* treasure) {
    if (!treasure || !treasure->GetEntity()) return;
    engine::Entity* te = treasure->GetEntity();
    engine::World* w = GetWorld() ? GetWorld() : engine::World::Current();
    engine::Entity* point = nullptr;
    for (const auto& c : te->Children())
        if (c->Name() == "TreasurePoint") {
            point = c.get();
            break;
        }
    // The first reveal of a treasure makes the point halfway between its lower and upper points,
    // e.g. at height 1 for ends at 0 and 2. It stays a child of the treasure, so a later Display
    // finds it by name. Without both ends it keeps the position it was created with.
    if (!point && w) {
        point = w->CreateEntity("TreasurePoint", te);
        engine::Entity* lo = treasure->lowerPoint();
        engine::Entity* up = treasure->upperPoint();
        if (lo && up) point->GetTransform().SetPosition((lo->GetTransform().Position() + up->GetTransform().Position()) * 0.5f);
        point->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    WashTableSlot* table = washTableSlot.Get();
    engine::Entity* pivot = table ? table->treasureCenter.Get() : nullptr;
    // The whole treasure is moved, not the point: its middle lands on the pivot with the table's
    // rotation, wherever the treasure's own origin lies.
    if (point && pivot)
        Tools::TransformExtension::MoveAncestorSoDescendantMatches(&te->GetTransform(), &point->GetTransform(),
                                                                   pivot->GetTransform().Position(),
                                                                   table->GetEntity()->GetTransform().Rotation());
    // A stopped Spin never reaches the line that clears spinning_, so the flag is cleared here
    // before the next one starts.
    StopRoutine(spinCoroutine);
    spinning_ = false;
    spinCoroutine = StartRoutine(Spin(engine::Ref<Treasure>(treasure)));
    lockObjects.Lock();
    if (table) table->lockRotation = true;
}

// The last step is cut to what is left, so the steps add up to one full turn. With dt 0.3 and
// duration 1 they are 108, 108, 108 and 36 degrees. A duration of 0 or less gives the whole rest
// at once, which also avoids the division.
float DisplayTreasure::SpinStep(float turned, float dt, float duration) {
    if (duration <= 0.0f) return 360.0f - turned;
    return std::min(dt / duration * 360.0f, 360.0f - turned);
}

engine::Routine DisplayTreasure::Spin(engine::Ref<Treasure> treasure) {
    WashTableSlot* table = washTableSlot.Get();
    if (!table || !table->treasureCenter.Get()) co_return;
    spinning_ = true;
    float waited = 0.0f;
    while (waited < displayDelay) {
        co_await engine::NextFrame();
        waited += engine::Time().deltaTime;
    }
    // The table and its pivot may have gone during the delay, so both are looked up again. Without
    // a pivot the routine ends and raises no event.
    table = washTableSlot.Get();
    engine::Entity* pivot = table ? table->treasureCenter.Get() : nullptr;
    if (!pivot) {
        spinning_ = false;
        co_return;
    }
    // With a displayDelay above 0 this is read after Display has set the lock, so the value put
    // back after the turn is normally true and the table stays locked.
    const bool locked = table->lockRotation;
    table->lockRotation = true;
    float turned = 0.0f;
    // A full turn in one go leaves the pivot facing as before; this branch waits for no frame, so
    // the event follows directly.
    if (spinDuration <= 0.0f) {
        pivot->GetTransform().SetRotation(glm::angleAxis(glm::radians(360.0f), glm::vec3(0, 1, 0)) *
                                          pivot->GetTransform().Rotation());
    } else {
        while (turned < 360.0f) {
            co_await engine::NextFrame();
            // Losing the pivot only cuts the turn short: the lock is still put back and the event
            // still raised.
            if (!(pivot = table->treasureCenter.Get())) break;
            const float step = SpinStep(turned, engine::Time().deltaTime, spinDuration);
            // The step is multiplied from the left, so the turn is about the world's vertical axis
            // even when the pivot is tilted.
            pivot->GetTransform().SetRotation(glm::angleAxis(glm::radians(step), glm::vec3(0, 1, 0)) *
                                              pivot->GetTransform().Rotation());
            turned += step;
        }
    }
    table->lockRotation = locked;
    // Cleared before the event, so listeners already see Spinning() as false. The treasure may
    // have been destroyed during the spin; listeners then get nullptr.
    spinning_ = false;
    OnTreasureDisplayed(treasure.Get());
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
    if (engine::AudioSource* a = audioSource.Get()) a->Play();
}

// ---- DisplayTreasureUI -------------------------------------------------------------

void DisplayTreasureUI::InitUI() {
    if (!appearance.Get()) appearance.Reset(UI::FindAppearance(GetEntity()));
    // The stored reference keeps a repeated InitUI from subscribing twice, and lets it try again
    // if the singleton was not there before.
    if (!subscribed_.Get())
        if (DisplayTreasure* d = DisplayTreasure::Instance()) {
            d->OnTreasureDisplayed.Add(this, &DisplayTreasureUI::OnTreasureDisplayed);
            subscribed_.Reset(d);
        }
    if (engine::ui::Button* b = button.Get()) {
        // Removing the former listener first keeps one click from calling Hide twice after a
        // repeated InitUI. The listener holds a Ref, so it does nothing once the card is gone.
        b->onClick.RemoveListener(clickId_);
        engine::Ref<DisplayTreasureUI> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (DisplayTreasureUI* d = self.Get()) d->Hide();
        });
    }
    // Fills only the references still empty, from the entity that carries the text.
    auto take = [](engine::Ref<engine::ui::Text>& t, engine::Ref<UI::FloatingUI>& f) {
        if (!f.Get() && t.Get()) f.Reset(t->GetEntity()->GetComponent<UI::FloatingUI>());
    };
    take(treasureName, treasureNameFloatingUI);
    take(treasureRarity, treasureRarityFloatingUI);
    take(viewPriceText, viewPriceFloatingUI);
}

void DisplayTreasureUI::OnDestroy() {
    if (DisplayTreasure* d = subscribed_.Get()) d->OnTreasureDisplayed.Remove(this, &DisplayTreasureUI::OnTreasureDisplayed);
}

void DisplayTreasureUI::OnTreasureDisplayed(Treasure* t) {
    if (!t) return;
    // The lines are switched off before they get new content; FloatIn then starts them one by one.
    for (auto* text : {treasureName.Get(), treasureRarity.Get(), viewPriceText.Get()})
        if (text) text->GetEntity()->SetActive(false);
    RarityDataManager* r = RarityDataManager::Instance();
    // Without a rarity manager the card still works, in white and with "Unknown" as the rarity.
    const glm::vec4 c = r ? r->GetColorByRarity(t->rarity()) : glm::vec4(1.0f);
    if (engine::ui::Text* n = treasureName.Get()) {
        n->text = fmt::format("{}[{}公斤]", t->displayName(), Tools::NumberType::FormatFloat2(t->weight()));
        n->color = c;
    }
    if (engine::ui::Text* n = treasureRarity.Get()) {
        n->text = r ? r->GetRarityName(t->rarity()) : std::string("Unknown");
        n->color = c;
    }
    if (engine::ui::Text* n = viewPriceText.Get()) n->text = fmt::format("${}", t->viewPrice());
    if (UI::IAppearance* a = appearance.Get())
        a->Appear();
    else
        GetEntity()->SetActive(true);
    // The button stays off until the card has fully appeared, so an early click cannot end the
    // wash. Routines left from a former card are stopped first, or they could enable the button
    // too soon.
    if (engine::ui::Button* b = button.Get()) b->interactable = false;
    StopRoutine(buttonRoutine_);
    StopRoutine(floatRoutine_);
    buttonRoutine_ = StartRoutine(EnableButtonAfter(appearance.Get() ? appearance->GetAppearDuration() : 0.0f));
    floatRoutine_ = StartRoutine(FloatIn());
    treasure.Reset(t);
}

engine::Routine DisplayTreasureUI::EnableButtonAfter(float seconds) {
    if (seconds > 0.0f) co_await engine::WaitSeconds(seconds);
    if (engine::ui::Button* b = button.Get()) b->interactable = true;
}

// Price at once, rarity after 0.2 s, name after 0.4 s.
engine::Routine DisplayTreasureUI::FloatIn() {
    if (UI::FloatingUI* f = viewPriceFloatingUI.Get()) f->Play();
    co_await engine::WaitSeconds(0.2f);
    if (UI::FloatingUI* f = treasureRarityFloatingUI.Get()) f->Play();
    co_await engine::WaitSeconds(0.2f);
    if (UI::FloatingUI* f = treasureNameFloatingUI.Get()) f->Play();
}

void DisplayTreasureUI::Hide() {
    if (UI::IAppearance* a = appearance.Get())
        a->Disappear();
    else
        GetEntity()->SetActive(false);
    if (engine::ui::Button* b = button.Get()) b->interactable = false;
    // The reference is emptied before EndWash runs, so the card no longer holds the treasure while
    // the wash is being ended. EndWash gets nullptr if the treasure was destroyed meanwhile.
    Treasure* t = treasure.Get();
    treasure.Reset();
    if (WashSystem* w = WashSystem::Instance()) w->EndWash(t);
}

// ---- TreasureMask ------------------------------------------------------------------

void TreasureMask::InitUI() {
    // With a camera brain set, its blend time replaces the duration field, which keeps the fade as
    // long as the blend.
    if (engine::CameraBrain* b = brain.Get()) duration = b->defaultBlend;
    if (!image.Get()) {
        image.Reset(GetEntity()->GetComponent<engine::ui::Image>());
        if (!image.Get()) image.Reset(GetEntity()->GetComponentInChildren<engine::ui::Image>(true));
    }
    if (!subscribed_.Get())
        if (WashSystem* w = WashSystem::Instance()) {
            w->OnStartWash.Add(this, &TreasureMask::StartMask);
            w->OnEndWash.Add(this, &TreasureMask::StartMask);
            subscribed_.Reset(w);
        }
}

void TreasureMask::OnDestroy() {
    if (WashSystem* w = subscribed_.Get()) {
        w->OnStartWash.Remove(this, &TreasureMask::StartMask);
        w->OnEndWash.Remove(this, &TreasureMask::StartMask);
    }
}

void TreasureMask::ShowImage(bool on) {
    engine::ui::Image* i = image.Get();
    // The image sits on a child that is shown and hidden; the fade runs here.
    if (i && i->GetEntity() != GetEntity()) i->GetEntity()->SetActive(on);
}

void TreasureMask::StartMask(Treasure*) {
    // A call during a running fade is dropped; otherwise originalColor would be taken from a
    // half-faded image and put back as such.
    if (fading_) return;
    engine::ui::Image* i = image.Get();
    originalColor = i ? i->color : glm::vec4(1.0f);
    ShowImage(true);
    // Alpha goes to 0 in the same call that shows the image, so it does not flash up before the
    // first step of the fade.
    if (i) i->color = glm::vec4(glm::vec3(originalColor), 0.0f);
    maskCoroutine = StartRoutine(Fade());
}

engine::Routine TreasureMask::Fade() {
    fading_ = true;
    engine::ui::Image* i = image.Get();
    // With no image the routine still waits out the duration, so Fading() stays true as long as it
    // would with one.
    if (!i) {
        co_await engine::WaitSeconds(duration);
        ShowImage(false);
        fading_ = false;
        co_return;
    }
    // The lower bound keeps the divisions below from dividing by 0 when duration is 0.
    const float half = std::max(duration * 0.5f, 0.0001f);
    float t = 0.0f;
    engine::Ref<engine::ui::Image> ref(i);
    while (true) {
        co_await engine::NextFrame();
        t += engine::Time().deltaTime;
        // For a duration of 0.5 each half takes 0.25 s: 0.1 s in, alpha is 0.4, and 0.1 s into the
        // second half it is 0.6.
        if (engine::ui::Image* im = ref.Get()) im->color.a = std::clamp(t / half, 0.0f, 1.0f);
        if (t >= half) break;
    }
    if (engine::ui::Image* im = ref.Get()) im->color.a = 1.0f;
    // The second half counts from 0 and drops the first half's overshoot, so the fade can outlast
    // duration slightly.
    t = 0.0f;
    while (true) {
        co_await engine::NextFrame();
        t += engine::Time().deltaTime;
        if (engine::ui::Image* im = ref.Get()) im->color.a = 1.0f - std::clamp(t / half, 0.0f, 1.0f);
        if (t >= half) break;
    }
    if (engine::ui::Image* im = ref.Get()) im->color = originalColor;
    fading_ = false;
    ShowImage(false);
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::DisplayTreasure, "Treasures.DisplayTreasure") {
    using D = Treasures::DisplayTreasure;
    type.Base<engine::Component>()
        .Field("washTableSlot", &D::washTableSlot)
        .Field("displayDelay", &D::displayDelay)
        .Field("spinDuration", &D::spinDuration)
        .Field("particle", &D::particle)
        .Field("audioSource", &D::audioSource)
        .Field("lockObjects", &D::lockObjects);
}

// The appearance and the floating parts are not listed, since InitUI looks them up; the treasure
// is set at each reveal.
ENGINE_TYPE(Treasures::DisplayTreasureUI, "Treasures.DisplayTreasureUI") {
    using D = Treasures::DisplayTreasureUI;
    type.Base<engine::Component>()
        .Field("treasureName", &D::treasureName)
        .Field("treasureRarity", &D::treasureRarity)
        .Field("viewPriceText", &D::viewPriceText)
        .Field("button", &D::button);
}

// The duration given here counts only when no brain is set.
ENGINE_TYPE(Treasures::TreasureMask, "Treasures.TreasureMask") {
    type.Base<engine::Component>()
        .Field("brain", &Treasures::TreasureMask::brain)
        .Field("image", &Treasures::TreasureMask::image)
        .Field("duration", &Treasures::TreasureMask::duration);
}
