#pragma once
// UI::TextPrompt and UI::JumpTextPrompt: one short message shown for a number
// of game seconds through an appearance. A Show while showing replaces the
// text and restarts the timer (the appearance is not played again); nothing is
// queued. Neither has static access: callers hold a reference. Without an
// appearance the prompt shows and hides its text's object (or clears the text
// when that is its own object): every prompt goes away after its time.
//
// TextPrompt takes the appearance of `panel` when it is created;
// JumpTextPrompt takes the one on its own object in InitUI, so it sits below
// an InitChildUI root. Registered as "UI.TextPrompt" and "UI.JumpTextPrompt".

#include <string>

#include "engine/component.h"
#include "engine/ui/graphic.h"
#include "ui/appear/appearance.h"
#include "ui/init/ui_init.h"

namespace UI {

// What both prompts share: the text, the appearance and the hide timer.
class PromptBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<IAppearance> appearance;

    void Show(const std::string& message, float duration);
    bool IsShowing() const;

  protected:
    PromptBase() = default;

  private:
    engine::Routine Hide(float duration);
    engine::RoutineHandle hide_;
};

class TextPrompt : public PromptBase {
  public:
    engine::Ref<engine::Entity> panel;

    void OnCreate() override;  // takes the appearance of `panel`
};

class JumpTextPrompt : public PromptBase, public IUIInit {
  public:
    void InitUI() override;  // takes the appearance on its own object
};

}  // namespace UI
