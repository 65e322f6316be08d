#include "ui/widgets/text_prompt.h"

#include "engine/types.h"

namespace UI {

void TextPrompt::OnCreate() {
    appearance = FindAppearance(panel.Get());
}

void TextPrompt::Show(const std::string& message, float duration) {
    if (auto* t = text.Get()) t->SetText(message);
    if (IsRoutineRunning(*this, hide_))
        StopRoutine(hide_);
    else if (auto* a = appearance.Get())
        a->Appear();
    hide_ = StartKept(*this, Hide(duration));
}

bool TextPrompt::IsShowing() const {
    return IsRoutineRunning(*this, hide_);
}

engine::Routine TextPrompt::Hide(float duration) {
    co_await engine::WaitSeconds(duration);
    hide_ = {};
    if (auto* a = appearance.Get()) a->Disappear();
}

void JumpTextPrompt::InitUI() {
    appearance = FindAppearance(GetEntity());
}

void JumpTextPrompt::Show(const std::string& message, float duration) {
    if (auto* t = text.Get()) t->SetText(message);
    if (IsRoutineRunning(*this, hide_))
        StopRoutine(hide_);
    else if (auto* a = appearance.Get())
        a->Appear();
    hide_ = StartKept(*this, Hide(duration));
}

bool JumpTextPrompt::IsShowing() const {
    return IsRoutineRunning(*this, hide_);
}

engine::Routine JumpTextPrompt::Hide(float duration) {
    co_await engine::WaitSeconds(duration);
    hide_ = {};
    if (auto* a = appearance.Get()) a->Disappear();
}

}  // namespace UI

ENGINE_TYPE(UI::TextPrompt, "UI.TextPrompt") {
    type.Base<engine::Component>()
        .Field("panel", &UI::TextPrompt::panel)
        .Field("text", &UI::TextPrompt::text)
        .Method("Show", &UI::TextPrompt::Show);
}

ENGINE_TYPE(UI::JumpTextPrompt, "UI.JumpTextPrompt") {
    type.Base<engine::Component>()
        .Field("text", &UI::JumpTextPrompt::text)
        .Method("Show", &UI::JumpTextPrompt::Show);
}
