#pragma once
// IRefresh: a slot that redraws itself for a numbered state. The pet-panel
// slots (1 = equipped, else normal) and the capsule-machine slots (0 = drawn
// here, 1 = not yet) of the pet games implement it.

namespace UI::GridPanel1 {

class IRefresh {
  public:
    virtual ~IRefresh() = default;
    virtual void Refresh(int state) = 0;
};

}  // namespace UI::GridPanel1
