#include "ui/widgets/text_prompt.h"

#include "engine/types.h"

namespace UI {

void PromptBase::Show(const std::string& message, float duration) {
    if (auto* t = text.Get()) t->SetText(message);
    if (IsRoutineRunning(*this, hide_))
        StopRoutine(hide_);
    else if (auto* a = appearance.Get())
        a->Appear();
    hide_ = StartKept(*this, Hide(duration));
}

bool PromptBase::IsShowing() const { return IsRoutineRunning(*this, hide_); }

engine::Routine PromptBase::Hide(float duration) {
    co_await engine::WaitSeconds(duration);
    hide_ = {};
    if (auto* a = appearance.Get()) a->Disappear();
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
