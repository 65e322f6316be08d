#include "ui/widgets/text_prompt.h"

#include "engine/types.h"

namespace UI {

// A prompt without an appearance shows and hides the object of its text; when
// that is the prompt's own object (which runs the timer) the text is cleared.
void PromptBase::Show(const std::string& message, float duration) {
    engine::ui::Text* t = text.Get();
    if (t) t->SetText(message);
    if (IsRoutineRunning(*this, hide_))
        StopRoutine(hide_);
    else if (auto* a = appearance.Get())
        a->Appear();
    else if (t && t->GetEntity() != GetEntity())
        t->GetEntity()->SetActive(true);
    hide_ = StartKept(*this, Hide(duration));
}

bool PromptBase::IsShowing() const { return IsRoutineRunning(*this, hide_); }

engine::Routine PromptBase::Hide(float duration) {
    co_await engine::WaitSeconds(duration);
    hide_ = {};
    if (auto* a = appearance.Get()) {
        a->Disappear();
    } else if (engine::ui::Text* t = text.Get()) {
        if (t->GetEntity() != GetEntity())
            t->GetEntity()->SetActive(false);
        else
            t->SetText("");
    }
}

void TextPrompt::OnCreate() { appearance = FindAppearance(panel.Get()); }

void JumpTextPrompt::InitUI() { appearance = FindAppearance(GetEntity()); }

}  // namespace UI

ENGINE_TYPE(UI::PromptBase, "UI.PromptBase") {
    type.Base<engine::Component>()
        .Field("text", &UI::PromptBase::text)
        .Method("Show", &UI::PromptBase::Show);
}

ENGINE_TYPE(UI::TextPrompt, "UI.TextPrompt") {
    type.Base<UI::PromptBase>().Field("panel", &UI::TextPrompt::panel);
}

ENGINE_TYPE(UI::JumpTextPrompt, "UI.JumpTextPrompt") { type.Base<UI::PromptBase>(); }
