/*
 * Turns named calls into changes of a few flags, a queue and the open page, and posts messages
 * back where a call has an answer. Video requests pass through one queue into a single playing
 * slot, which is refilled when a request finds it idle, when a countdown ends and when the player
 * closes early. The banner, the native placeholder and the page don't depend on that slot, so they
 * can show beside a video.
 */
#include "engine/host/desktop_host.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"

namespace engine {

DesktopHost::DesktopHost()
    : videoSeconds(std::max(0.0f, Settings::GetFloat("desktopVideoSeconds", 5.0f))),
      nativeSeconds(std::max(0.0f, Settings::GetFloat("desktopNativeSeconds", 5.0f))),
      placeholders_(Settings::GetBool("desktopAdPlaceholders", true)) {}

void DesktopHost::Call(std::string_view method, std::string_view argument) {
    LogInfo("DesktopHost: " + std::string(method) +
            (argument.empty() ? "" : "(" + std::string(argument) + ")"));
    if (method == "JudgeChannel") {
        PostHostMessage(kGameObject, "SetPlatform", Settings::HostChannel());
    } else if (method == "GameVideo1") {
        // Queued even when nothing plays, so each request takes the same path and order holds.
        queue_.emplace_back(argument);
        if (!video_.active) StartNextVideo();
    } else if (method == "ShowBanner") {
        if (placeholders_) banner_ = true;
    } else if (method == "ChaPing") {
        if (placeholders_) {
            // A repeated call while it shows starts the countdown again from the full time.
            native_ = true;
            nativeLeft_ = nativeSeconds;
        }
    } else if (method == "Hide") {
        page_ = Page::Privacy;
    } else if (method == "KeFu") {
        page_ = Page::CustomerService;
    } else if (method == "MoreGame") {
        page_ = Page::MoreGames;
    } else if (method == "QuitGame") {
        if (World* w = World::Current()) w->RequestQuit();
    } else {
        LogWarning("DesktopHost: no host method '" + std::string(method) + "'");
    }
}

void DesktopHost::Update(float realSeconds) {
    // With nativeSeconds at 0 this block is skipped, so the placeholder stays until it is closed
    // by a call.
    if (native_ && nativeLeft_ > 0) {
        nativeLeft_ -= realSeconds;
        if (nativeLeft_ <= 0) CloseNative();
    }
    if (!video_.active) return;
    video_.secondsLeft = std::max(0.0f, video_.secondsLeft - realSeconds);
    if (video_.secondsLeft > 0) return;
    // Watched to the end: the reward message carries exactly the text given.
    PostHostMessage(kGameObject, "AdSuccessCallBack", video_.requestId);
    // Cleared before the next start: with an empty queue StartNextVideo changes nothing, and a
    // slot still active would send the reward again next frame.
    video_ = {};
    StartNextVideo();
}

void DesktopHost::CloseVideo() {
    if (!video_.active) return;
    LogInfo("DesktopHost: video " + video_.requestId + " closed early, no reward");
    video_ = {};
    StartNextVideo();
}

void DesktopHost::SetPlaceholdersEnabled(bool on) {
    placeholders_ = on;
    if (!on) {
        CloseBanner();
        CloseNative();
    }
}

std::string DesktopHost::PageTitle() const {
    switch (page_) {
        case Page::Privacy:
            return "隐私政策";
        case Page::CustomerService:
            return "联系客服";
        case Page::MoreGames:
            return "更多精彩";
        case Page::None:
            break;
    }
    return {};
}

void DesktopHost::StartNextVideo() {
    if (queue_.empty()) return;
    video_.active = true;
    video_.requestId = std::move(queue_.front());
    queue_.pop_front();
    video_.length = videoSeconds;
    video_.secondsLeft = videoSeconds;
}

}  // namespace engine
