#pragma once
// AdManager: the game's one door to the phone's host (rewarded videos, banner
// and native ads, the store channel, the privacy-policy, customer-service and
// more-games pages, quitting) and the city and holiday look-ups that decide
// whether native ads pop up on their own.
//
// It lives on a persistent object named "AdManager": the host addresses its
// two messages (SetPlatform, AdSuccessCallBack) to that name, and the engine
// delivers them on the main thread.
//
// Rewarded videos: ShowVideo(callback) stores the callback under the next id,
// asks the host's "GameVideo1" with the id as text, and runs the callback when
// AdSuccessCallBack brings that id back - once: the entry is removed as it
// runs, so a repeated, unknown or malformed id grants nothing (it is logged).
//
// Look-ups (after the channel answer): the city from the player's IP address
// (only once the player has given privacy consent, preferences "YinSi" == 1),
// and on the work-time channel a holiday calendar. Addresses come from the
// settings "cityLookupUrl" and "holidayLookupUrl"; https only, 2 s time-out,
// small reply caps. The player's ip and city are never written to the log.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/routine.h"

// The kind of level boxes (read by the ad components).
enum class AdType { Formal = 0, NoChest = 1, Chest = 2 };

class AdManager : public engine::Component {
  public:
    enum class Platform { NONE = 0, OPPO = 1, VIVO = 2, HUAWEI = 3, XIAOMI = 4 };
    // A rewarded-video reward.
    using AdCallBack = std::function<void()>;

    // Reply of the city service.
    struct data {
        std::string country, province, city, ip, server_time;
    };
    struct JsonData {
        std::string code;
        AdManager::data data;
    };
    // One entry of the holiday calendar, its key read as a date.
    struct Holiday {
        std::string date, name;
        bool isOffDay = false;
        int year = 0, month = 0, day = 0;  // the entry's key
    };

    // Replies above these sizes count as failed look-ups.
    static constexpr std::size_t kMaxCityReplyBytes = 16 * 1024;
    static constexpr std::size_t kMaxHolidayReplyBytes = 64 * 1024;
    static constexpr float kLookupTimeoutSeconds = 2.0f;
    static constexpr float kAutoPopSeconds = 45.0f;

    // ---- process-wide settings -------------------------------------------
    static inline bool IsOpenWorkTimeShield = false;
#if GAME_DEV
    // Developer builds only: rewards at once, banner and native requests do nothing.
    static inline bool TestMode = false;
#else
    static constexpr bool TestMode = false;
#endif
    static inline bool FirstLoad = true;
    static inline bool IsAutoPop = true;
    static inline bool IsAddIcon = false;
    static inline bool IsNativeReplace = true;
    // The operator's texts for the privacy policy (from the settings
    // "companyName" and "serviceEmail"; filled by LoadOperatorTexts).
    static inline std::string Company;
    static inline std::string Email;
    static inline int AgeLimit = 12;
    static inline int Year = 2026, Month = 7, Day = 15, Hour = 19;
    static inline AdType adType = AdType::NoChest;
    static inline engine::Ref<engine::Entity> hideBtn, moreBtn, quitBtn, addIconBtn;

    // Fills Company and Email from the settings.
    static void LoadOperatorTexts();
    // Back to the start values (tests; a fresh process has them).
    static void ResetStatics();

    // ---- instance ------------------------------------------------------------
    // The bridge; created on first use on a persistent object "AdManager".
    static AdManager* Instance();

    bool ShieldAddress = false;
    std::string GetjsonText;
    bool isInit = false;
    std::vector<std::string> PinBiAddress{"北京市", "上海市", "广州市", "深圳市", "东莞市"};

    // ---- calls to the host -----------------------------------------------------
    void ShowBanner();
    void DelayNative();
    void NativeAutoPop();
    void ShowVideo(AdCallBack callback);
    void Hide(engine::Entity* privacyPanel = nullptr);
    void KeFu();
    void MoreGame();
    void Quit();
    void GetPlatform();

    void ShowNative(float delay);
    void AddBtn(engine::Entity* hide, engine::Entity* more, engine::Entity* quit, engine::Entity* addIcon);
    void AddDesktopIcon(AdCallBack reward = {});
    void CreatIconAutoPop();
    static bool InTimeRange(int year, int month, int day, int hour, int minute, int second);

    // ---- messages from the host ----------------------------------------------------
    void SetPlatform(std::string name);
    void AdSuccessCallBack(std::string text);

    // ---- look-ups ----------------------------------------------------------------
    engine::Routine GetUrlText();
    engine::Routine GetHoliday();

    // Reply readers (nullopt, with the reason in `error`, when the reply is unusable).
    static std::optional<JsonData> ParseCityReply(std::string_view text, std::string* error = nullptr);
    // Entries in the reply's order.
    static std::optional<std::vector<Holiday>> ParseHolidayReply(std::string_view text,
                                                                 std::string* error = nullptr);
    // A channel name: a member name in exact case, or a decimal number (any value).
    static std::optional<int> ParsePlatform(std::string_view name);
    // A rewarded-video id: a 32-bit signed decimal integer, nothing else.
    static std::optional<std::int32_t> ParseRequestId(std::string_view text);

    // ---- state for callers and tests ----------------------------------------------------
    std::int32_t NextRequestId() const {
        return type;
    }
    std::size_t PendingRewards() const {
        return actions.size();
    }

    void OnCreate() override;
    void OnDestroy() override;

  private:
    // Calls the host; a failure is logged and reported as false.
    bool CallHost(std::string_view method, std::string_view argument = {});
    void AutoPopStart();
    static bool Consented();

    std::int32_t type = 0;
    std::map<std::int32_t, AdCallBack> actions;
    bool duplicate_ = false;

    static inline engine::Ref<AdManager> instance_;
};
