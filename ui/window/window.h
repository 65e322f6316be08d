#pragma once
// Windows and pop-ups.
//
// WindowOpenClose opens (activates its object, then raises onOpenWindow) and
// closes (raises onCloseWindow, then hides at once while closeImmediately is
// set; an appear animation clears it and hides the window itself when its
// disappear animation has run). PopupWindow also reports each opening and
// each real closing to its PopupWindowManager, which keeps the pop-ups under
// one parent: the front pop-up is the last sibling, the shared dimming mask
// lies directly below it (or below the front layer), and pop-ups with the same
// layerName move to the front as a block.

#include <map>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "ui/init/ui_init.h"

namespace UIFrame {

class WindowOpenClose : public engine::Component {
  public:
    engine::ui::UiEvent<> onOpenWindow;   // after the window has opened
    engine::ui::UiEvent<> onCloseWindow;  // when closing is asked for
    bool isOpen = false;
    bool closeImmediately = true;

    bool IsOpen() const { return isOpen; }
    virtual void Open();
    virtual void Close();
    virtual void ForceClose();
};

class PopupWindow : public WindowOpenClose {
  public:
    std::string layerName;  // empty: no layer
    events::Multicast<void(PopupWindow*)> OnPopupOpened;
    events::Multicast<void(PopupWindow*)> OnPopupClosed;

    void Open() override;
    void ForceClose() override;
};

class PopupWindowManager : public engine::Component {
  public:
    std::vector<engine::Ref<PopupWindow>> popupWindowList;
    engine::Ref<engine::ui::Image> windowMask;
    std::map<std::string, std::vector<engine::Ref<PopupWindow>>> layerDict;

    void OnCreate() override;
    void OnDestroy() override;

    void AddPopupWindow(PopupWindow* popupWindow);
    void RemovePopupWindow(PopupWindow* popupWindow);
    PopupWindow* GetTopPopupWindow() const;
    PopupWindow* GetTopPopupWindow(const PopupWindow* except) const;
    void SetWindowFront(PopupWindow* popupWindow);
    void SetWindowFront(const std::string& layerName);
    void SetWindowMaskActive(bool active);

  private:
    void Register(PopupWindow* popupWindow);
    void OnOpened(PopupWindow* popupWindow);
    void OnClosed(PopupWindow* popupWindow);
    bool IsRegistered(const PopupWindow* popupWindow) const;
    void PlaceMaskBelow(int index);
};

// Tapping the window (press and release on it) brings it to the front.
class TapWindowToFront : public engine::Component,
                         public engine::ui::IPointerDown,
                         public engine::ui::IPointerUp {
  public:
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};

// A button that does one thing, given by the subclass; it can be shown and hidden.
class HideButtonBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    virtual void ShowButton();
    virtual void HideButton();
    virtual void OnButtonPressed() = 0;
};

}  // namespace UIFrame
