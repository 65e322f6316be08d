#pragma once
// The desktop stand-in for the phone's host.
//
// It logs every call and answers like a phone host would:
//   "JudgeChannel"  -> message SetPlatform with the channel setting (Settings::HostChannel());
//   "GameVideo1"    -> a rewarded video: a countdown of videoSeconds real seconds, then
//                      AdSuccessCallBack with the id it was given; closing it early
//                      gives no reward and no message. Requests made while one plays
//                      wait their turn;
//   "ShowBanner", "ChaPing" -> banner and native-ad placeholders (unless switched off);
//   "Hide", "KeFu", "MoreGame" -> a simple page (privacy policy, customer service,
//                      more games) until ClosePage;
//   "QuitGame"      -> asks the current world to quit.
// Messages go to the object named "AdManager" (the bridge's object).
//
// This class is the host's logic and state only; drawing the overlay, the
// placeholders and the pages is the UI's job (it reads the state below and
// calls CloseVideo / CloseNative / ClosePage from its buttons).
//
// Settings read: "hostChannel", "desktopVideoSeconds" (default 5),
// "desktopNativeSeconds" (default 5), "desktopAdPlaceholders" (default true).

#include <deque>
#include <string>
#include <string_view>

#include "engine/host/host.h"

namespace engine {

class DesktopHost : public Host {
  public:
    // The object the host's messages are addressed to.
    static constexpr const char* kGameObject = "AdManager";

    struct RewardedVideo {
        bool active = false;
        std::string requestId;  // the text given to "GameVideo1"
        float secondsLeft = 0;  // of the countdown
        float length = 0;       // the whole countdown
    };
    enum class Page { None, Privacy, CustomerService, MoreGames };

    DesktopHost();

    void Call(std::string_view method, std::string_view argument) override;
    void Update(float realSeconds) override;

    // ---- the rewarded-video overlay ---------------------------------------
    const RewardedVideo& Video() const { return video_; }
    std::size_t QueuedVideos() const { return queue_.size(); }
    // The player closes the video early: no reward; the next queued one starts.
    void CloseVideo();

    // ---- ad placeholders ----------------------------------------------------
    bool BannerVisible() const { return banner_; }
    bool NativeVisible() const { return native_; }
    void CloseBanner() { banner_ = false; }
    void CloseNative() {
        native_ = false;
        nativeLeft_ = 0;
    }
    // Off: banner and native requests are only logged.
    void SetPlaceholdersEnabled(bool on);
    bool PlaceholdersEnabled() const { return placeholders_; }

    // ---- pages ---------------------------------------------------------------
    Page OpenPage() const { return page_; }
    // The page's title ("隐私政策", "联系客服", "更多精彩"), empty when none is open.
    std::string PageTitle() const;
    void ClosePage() { page_ = Page::None; }

    float videoSeconds;
    float nativeSeconds;

  private:
    void StartNextVideo();

    RewardedVideo video_;
    std::deque<std::string> queue_;
    bool banner_ = false;
    bool native_ = false;
    float nativeLeft_ = 0;
    bool placeholders_ = true;
    Page page_ = Page::None;
};

}  // namespace engine
