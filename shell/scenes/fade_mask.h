#pragma once
// FadeMask: the opacity (0 clear .. 1 opaque) of the full-screen mask the scene
// manager fades over scene changes. The mask itself only holds the state; every
// component on the same object that implements IFadeMaskView is told each
// change and draws it (a full-screen image of the UI toolkit, for instance).

#include "engine/component.h"

namespace Managers {

class IFadeMaskView {
public:
    virtual ~IFadeMaskView() = default;
    virtual void ShowFadeAlpha(float alpha) = 0;
};

class FadeMask : public engine::Component {
public:
    float alpha = 0.0f;

    float Alpha() const { return alpha; }
    // Clamped to 0..1; the views follow.
    void SetAlpha(float value);

    void OnStart() override;

private:
    void Present();
};

}  // namespace Managers
