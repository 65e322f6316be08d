/*
 * Runs windows from opening to closing and keeps the stacking order of pop-ups. A pop-up's Open
 * and ForceClose raise multicasts that the manager has subscribed to in Register; its handlers
 * then switch the mask and reorder siblings. The open pop-up with the highest sibling index counts
 * as the top one, so order in the hierarchy is the only record of what is in front. That
 * comparison needs the pop-ups and the mask to share the manager's object as parent.
 */
#include "ui/window/window.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "ui/binding/click.h"

namespace UIFrame {

// ---- WindowOpenClose -----------------------------------------------------------

void WindowOpenClose::Open() {
    if (isOpen) return;
    // Set before the event below, so a listener that calls Open again returns at the guard instead
    // of raising onOpenWindow twice.
    isOpen = true;
    if (auto* e = GetEntity()) {
        engine::ui::MakeModal(*e);
        e->SetActive(true);
    }
    onOpenWindow.Invoke();
}

void WindowOpenClose::Close() {
    onCloseWindow.Invoke();
    // The flag is read after the listeners have run, so one of them can clear it and keep the
    // window visible. Until ForceClose runs, isOpen stays true. The call is virtual, so a
    // PopupWindow also reports its closing here.
    if (closeImmediately) ForceClose();
}

void WindowOpenClose::ForceClose() {
    isOpen = false;
    if (auto* e = GetEntity()) e->SetActive(false);
}

// ---- PopupWindow ---------------------------------------------------------------

void PopupWindow::Open() {
    WindowOpenClose::Open();
    // Also when it was open already: opening again brings it to the front.
    OnPopupOpened.Invoke(this);
}

void PopupWindow::ForceClose() {
    // Limits OnPopupClosed to one call per opening; the base version has no such guard and hides
    // the object even when isOpen is already false.
    if (!isOpen) return;
    WindowOpenClose::ForceClose();
    OnPopupClosed.Invoke(this);
}

// ---- PopupWindowManager --------------------------------------------------------

// The windows hold the manager's handlers: they leave with the manager.
void PopupWindowManager::OnDestroy() {
    for (auto& ref : popupWindowList)
        if (auto* w = ref.Get()) {
            w->OnPopupOpened.Remove(this, &PopupWindowManager::OnOpened);
            w->OnPopupClosed.Remove(this, &PopupWindowManager::OnClosed);
        }
}

void PopupWindowManager::OnCreate() {
    // popupWindowList may already hold windows here, so their handlers are removed before the list
    // is cleared and rebuilt.
    OnDestroy();
    popupWindowList.clear();
    layerDict.clear();
    engine::Entity* self = GetEntity();
    std::vector<PopupWindow*> found;
    self->Visit(
        [&](engine::Entity& e) {
            if (&e == self) return;
            for (auto* w : e.GetComponents<PopupWindow>()) found.push_back(w);
        },
        true);
    for (auto* w : found) Register(w);
    if (auto* mask = windowMask.Get()) {
        engine::Entity* m = mask->GetEntity();
        // The mask must be a sibling of the windows, since PlaceMaskBelow works with sibling
        // indexes. It starts at the bottom and hidden until a pop-up opens.
        m->SetParent(self, false);
        m->SetSiblingIndex(0);
        m->SetActive(false);
    }
}

bool PopupWindowManager::IsRegistered(const PopupWindow* w) const {
    return std::any_of(popupWindowList.begin(), popupWindowList.end(), [&](auto& r) { return r.Get() == w; });
}

void PopupWindowManager::Register(PopupWindow* w) {
    // A second registration would add both handlers again and list the window twice in its layer.
    if (IsRegistered(w)) return;
    popupWindowList.emplace_back(w);
    w->OnPopupOpened.Add(this, &PopupWindowManager::OnOpened);
    w->OnPopupClosed.Add(this, &PopupWindowManager::OnClosed);
    // layerName is read here and again on removal, so it has to stay the same while the window is
    // registered.
    if (!w->layerName.empty()) layerDict[w->layerName].emplace_back(w);
}

void PopupWindowManager::AddPopupWindow(PopupWindow* w) {
    if (!w) return;
    w->GetEntity()->SetParent(GetEntity(), false);
    Register(w);
}

// Changes only the bookkeeping: parent, open state and mask stay as they are. Close the window
// first if the mask should react, because OnClosed no longer hears it afterwards.
void PopupWindowManager::RemovePopupWindow(PopupWindow* w) {
    if (!w || !IsRegistered(w)) return;
    std::erase_if(popupWindowList, [&](auto& r) { return r.Get() == w; });
    w->OnPopupOpened.Remove(this, &PopupWindowManager::OnOpened);
    w->OnPopupClosed.Remove(this, &PopupWindowManager::OnClosed);
    if (!w->layerName.empty()) {
        auto it = layerDict.find(w->layerName);
        if (it != layerDict.end()) {
            std::erase_if(it->second, [&](auto& r) { return r.Get() == w; });
            if (it->second.empty()) layerDict.erase(it);
        }
    }
}

PopupWindow* PopupWindowManager::GetTopPopupWindow() const {
    return GetTopPopupWindow(nullptr);
}

PopupWindow* PopupWindowManager::GetTopPopupWindow(const PopupWindow* except) const {
    PopupWindow* top = nullptr;
    // Starts below the lowest sibling index, so a window at index 0 can still win.
    int topIndex = -1;
    for (const auto& ref : popupWindowList) {
        PopupWindow* w = ref.Get();
        if (!w || w == except || !w->IsOpen()) continue;
        const int index = w->GetEntity()->SiblingIndex();
        if (index > topIndex) {  // equal indexes keep the one registered first
            top = w;
            topIndex = index;
        }
    }
    return top;
}

void PopupWindowManager::PlaceMaskBelow(int index) {
    // Expects the mask to lie below index. Taking it out shifts the window down by one, and
    // putting it in at index - 1 pushes the window back: for a window at 4, the mask lands at 3.
    if (auto* mask = windowMask.Get()) mask->GetEntity()->SetSiblingIndex(std::max(0, index - 1));
}

void PopupWindowManager::SetWindowFront(PopupWindow* w) {
    if (!w) return;
    engine::Entity* e = w->GetEntity();
    if (w->layerName.empty()) {
        e->SetAsLastSibling();
        PlaceMaskBelow(e->SiblingIndex());
        return;
    }
    SetWindowFront(w->layerName);
    // The layer call has already placed the mask below the whole block, so moving this window to
    // the end of the block leaves the mask right.
    e->SetAsLastSibling();
}

void PopupWindowManager::SetWindowFront(const std::string& layerName) {
    if (layerName.empty()) return;
    auto it = layerDict.find(layerName);
    if (it == layerDict.end() || it->second.empty()) return;
    std::vector<engine::Entity*> members;
    for (auto& ref : it->second)
        if (auto* w = ref.Get())
            if (w->GetEntity()->Parent() == GetEntity()) members.push_back(w->GetEntity());
    if (members.empty()) return;
    // Moving members in ascending order keeps their order within the block. With the mask at 0 and
    // members at 1 and 3 of five children, the members end at 3 and 4 and the mask goes to 2.
    std::stable_sort(members.begin(), members.end(),
                     [](auto* a, auto* b) { return a->SiblingIndex() < b->SiblingIndex(); });
    for (auto* e : members) e->SetAsLastSibling();
    PlaceMaskBelow(members.front()->SiblingIndex());
}

void PopupWindowManager::SetWindowMaskActive(bool active) {
    if (auto* mask = windowMask.Get()) mask->GetEntity()->SetActive(active);
}

void PopupWindowManager::OnOpened(PopupWindow* w) {
    SetWindowMaskActive(true);
    SetWindowFront(w);
}

void PopupWindowManager::OnClosed(PopupWindow* w) {
    if (!w) return;
    // The closing window is passed as the exception, so it can't be chosen as its own successor.
    PopupWindow* top = GetTopPopupWindow(w);
    if (!top) {
        SetWindowMaskActive(false);
        return;
    }
    SetWindowMaskActive(true);
    // The closed window may still be the last sibling; raising the next one over it also brings
    // the mask directly beneath that window or its layer.
    SetWindowFront(top);
}

// ---- TapWindowToFront ----------------------------------------------------------

void TapWindowToFront::OnPointerDown(engine::ui::PointerEventData&) {}

void TapWindowToFront::OnPointerUp(engine::ui::PointerEventData&) {
    engine::Entity* e = GetEntity();
    // Works on the sibling order alone, without a manager or mask. An object with no parent is
    // left where it is.
    if (e && e->Parent()) e->SetAsLastSibling();
}

// ---- HideButtonBase ------------------------------------------------------------

void HideButtonBase::InitUI() {
    auto* b = GetEntity()->GetComponent<engine::ui::Button>();
    // Stored before the null check, so a missing button leaves the reference empty and ShowButton
    // and HideButton do nothing.
    button.Reset(b);
    if (!b) {
        engine::LogError("HideButtonBase: No Button component found on this object.");
        return;
    }
    UI::BindClick(b, this, &HideButtonBase::OnButtonPressed);
}

void HideButtonBase::ShowButton() {
    if (auto* b = button.Get()) b->GetEntity()->SetActive(true);
}

void HideButtonBase::HideButton() {
    // InitUI takes the button from this component's own object, so hiding it deactivates that
    // whole object.
    if (auto* b = button.Get()) b->GetEntity()->SetActive(false);
}

}  // namespace UIFrame

ENGINE_TYPE(UIFrame::WindowOpenClose, "UIFrame.WindowOpenClose") {
    using UIFrame::WindowOpenClose;
    type.Base<engine::Component>()
        .Field("onOpenWindow", &WindowOpenClose::onOpenWindow)
        .Field("onCloseWindow", &WindowOpenClose::onCloseWindow)
        .Field("isOpen", &WindowOpenClose::isOpen)
        .Field("closeImmediately", &WindowOpenClose::closeImmediately)
        .Method("Open", &WindowOpenClose::Open)
        .Method("Close", &WindowOpenClose::Close)
        .Method("ForceClose", &WindowOpenClose::ForceClose);
}

ENGINE_TYPE(UIFrame::PopupWindow, "UIFrame.PopupWindow") {
    type.Base<UIFrame::WindowOpenClose>().Field("layerName", &UIFrame::PopupWindow::layerName);
}

// layerDict is not registered, as OnCreate rebuilds it from each window's layerName.
ENGINE_TYPE(UIFrame::PopupWindowManager, "UIFrame.PopupWindowManager") {
    using UIFrame::PopupWindowManager;
    type.Base<engine::Component>()
        .Field("popupWindowList", &PopupWindowManager::popupWindowList)
        .Field("windowMask", &PopupWindowManager::windowMask)
        .Method("SetWindowMaskActive", &PopupWindowManager::SetWindowMaskActive);
}

ENGINE_TYPE(UIFrame::TapWindowToFront, "UIFrame.TapWindowToFront") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(UIFrame::HideButtonBase, "UIFrame.HideButtonBase") {
    type.Base<engine::Component>().Field("button", &UIFrame::HideButtonBase::button);
}
