/*
 * Turns the game's ad and menu requests into named host calls and acts on the messages that come
 * back. AddBtn stores the menu buttons and asks for the channel; the answer reaches SetPlatform,
 * which shows or hides them and starts GetUrlText. That routine settles ShieldAddress, then goes
 * to AutoPopStart or, on the work-time channel, hands over to GetHoliday, which leads there too.
 * ShowVideo and AdSuccessCallBack work as a pair over the actions table and the type counter.
 * Settings and buttons are static, while look-up results and pending rewards belong to the one
 * object held in instance_.
 */
#include "bridge/ad_manager.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <limits>

#include "engine/host/host.h"
#include "engine/http/http.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/world.h"

// Several of these names are also used as plain strings: DelayNative and NativeAutoPop are passed
// to Invoke and InvokeRepeating below, and SetPlatform and AdSuccessCallBack are the host's
// messages. Renaming a method means changing its string as well.
ENGINE_TYPE(AdManager, "AdManager") {
    type.Base<engine::Component>()
        .Field("ShieldAddress", &AdManager::ShieldAddress)
        .Field("GetjsonText", &AdManager::GetjsonText)
        .Field("isInit", &AdManager::isInit)
        .Method("SetPlatform", &AdManager::SetPlatform)
        .Method("AdSuccessCallBack", &AdManager::AdSuccessCallBack)
        .Method("ShowBanner", &AdManager::ShowBanner)
        .Method("DelayNative", &AdManager::DelayNative)
        .Method("NativeAutoPop", &AdManager::NativeAutoPop)
        .Method("KeFu", &AdManager::KeFu)
        .Method("MoreGame", &AdManager::MoreGame)
        .Method("Quit", &AdManager::Quit)
        .Method("GetPlatform", &AdManager::GetPlatform)
        .Method("CreatIconAutoPop", &AdManager::CreatIconAutoPop);
}

namespace {

// Drops every trailing slash from the base, so a setting may end with or without one: "base//" and
// "/getIp" give "base/getIp". The path has to bring its own leading slash.
std::string JoinUrl(std::string base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(path);
}

// A button that was not supplied or has since been destroyed gives no live entity and is passed
// over, so callers need no check of their own.
void SetShown(const engine::Ref<engine::Entity>& button, bool shown) {
    if (engine::Entity* e = button.Live()) e->SetActive(shown);
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// "YYYY-MM-DD" (also with '/' or '.'), a real calendar day.
bool ParseDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10) return false;
    const char sep = text[4];
    if ((sep != '-' && sep != '/' && sep != '.') || text[7] != sep) return false;
    // Reads a fixed-width field that must be digits throughout. from_chars accepts a leading minus
    // for an int, so the sign is ruled out separately; without that, "-202" would pass as a
    // four-character year.
    auto number = [&](std::size_t at, std::size_t len, int& out) {
        const char* first = text.data() + at;
        auto [p, ec] = std::from_chars(first, first + len, out);
        return ec == std::errc() && p == first + len && first[0] != '-' && first[0] != '+';
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains its extra day in leap years only: "2024-02-29" is compared with 28 + 1 and
    // passes, while "2023-02-29" is compared with 28 and fails.
    return day <= days[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

// A string field read leniently: absent or null stays empty, another type is a wrong shape.
bool ReadString(const engine::Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

// ---- settings and instance -------------------------------------------------------

void AdManager::LoadOperatorTexts() {
    Company = engine::Settings::CompanyName();
    Email = "客服邮箱：" + engine::Settings::GetString("serviceEmail");
}

// These values repeat the initialisers in the class, so a changed default has to be changed in
// both places. The instance and its own state (pending rewards, ShieldAddress, isInit) are left as
// they are.
void AdManager::ResetStatics() {
    IsOpenWorkTimeShield = false;
#if GAME_DEV
    // Needs the same guard as the declaration: outside GAME_DEV, TestMode is a constexpr and can't
    // be assigned.
    TestMode = false;
#endif
    FirstLoad = true;
    IsAutoPop = true;
    IsAddIcon = false;
    IsNativeReplace = true;
    Company.clear();
    Email.clear();
    AgeLimit = 12;
    Year = 2026, Month = 7, Day = 15, Hour = 19;
    adType = AdType::NoChest;
    hideBtn.Reset();
    moreBtn.Reset();
    quitBtn.Reset();
    addIconBtn.Reset();
}

AdManager* AdManager::Instance() {
    if (AdManager* live = instance_.Live()) return live;
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::LogError("AdManager: no world to put the bridge in");
        return nullptr;
    }
    engine::Entity* holder = world->CreateEntity("AdManager");
    world->MarkPersistent(holder);
    AdManager* created = holder->AddComponent<AdManager>();
    // Relies on OnCreate having filled instance_ by the time AddComponent returns. If OnCreate
    // found another live bridge, the new component has given way and that other one is returned.
    // The result can be null, as it is without a world, so callers check it.
    return instance_.Live() == created ? created : instance_.Live();
}

void AdManager::OnCreate() {
    if (AdManager* stored = instance_.Live(); stored && stored != this) {
        // One bridge per process: the host's messages go to one object.
        engine::LogWarning("AdManager: a second bridge on '" + Name() + "' removes itself");
        duplicate_ = true;
        // The cast picks out the component, so the object it sits on stays. Returning here also
        // keeps a duplicate from replacing instance_ or attaching the host a second time.
        if (engine::World* w = GetWorld()) w->Destroy(static_cast<engine::Component*>(this));
        return;
    }
    instance_.Reset(this);
    if (Company.empty()) LoadOperatorTexts();
    if (engine::World* w = GetWorld()) engine::AttachHost(*w);
}

void AdManager::OnDestroy() {
    // A duplicate is destroyed as well, and the comparison stops it from clearing the reference to
    // the bridge that stays.
    if (instance_.Get() == this) instance_.Reset();
}

// ---- calls to the host -----------------------------------------------------------

bool AdManager::CallHost(std::string_view method, std::string_view argument) {
    // No exception from the host gets past this point, so a failed ad or menu request can't break
    // the game code that made it. ShowVideo is the one caller that uses the result, because it has
    // a table entry to take back.
    try {
        engine::GetHost().Call(method, argument);
        return true;
    } catch (const std::exception& e) {
        engine::LogError("AdManager: host call '" + std::string(method) + "' failed: " + e.what());
    } catch (...) {
        engine::LogError("AdManager: host call '" + std::string(method) + "' failed");
    }
    return false;
}

void AdManager::ShowBanner() {
    if (TestMode) return;
    engine::LogInfo("调用Banner广告");
    CallHost("ShowBanner");
}

void AdManager::DelayNative() {
    engine::LogInfo("调用原生广告");
    CallHost("ChaPing");
}

void AdManager::NativeAutoPop() {
    DelayNative();
}

void AdManager::ShowVideo(AdCallBack callback) {
    if (TestMode) {
        if (callback) callback();
        engine::LogInfo("获得激励奖励");
        return;
    }
    engine::LogInfo("调用视频广告");
    // Ids only go up, and type++ on the largest 32-bit value would be signed overflow. The request
    // is therefore refused at that point, and its callback is neither stored nor run.
    if (type == std::numeric_limits<std::int32_t>::max()) {
        engine::LogError("AdManager: no rewarded-video ids left in this run; request refused");
        return;
    }
    // The id moves on before the host is asked, so a failing call can't make
    // the next request reuse it.
    const std::int32_t id = type++;
    actions[id] = std::move(callback);
    // The callback is in the table before the host is asked, so an answer can't come too early to
    // find it. On failure the entry goes but the counter stays: if request 4 fails, the next one
    // is 5 and a stray "4" finds nothing to run.
    if (!CallHost("GameVideo1", std::to_string(id))) actions.erase(id);  // that video never started
}

void AdManager::Hide(engine::Entity*) {
    engine::LogInfo("隐私政策");
    CallHost("Hide");
}

void AdManager::KeFu() {
    engine::LogInfo("联系客服");
    CallHost("KeFu");
}

void AdManager::MoreGame() {
    engine::LogInfo("更多精彩");
    CallHost("MoreGame");
}

void AdManager::Quit() {
    engine::LogInfo("退出游戏");
    CallHost("QuitGame");
}

void AdManager::GetPlatform() {
    CallHost("JudgeChannel");
}

void AdManager::ShowNative(float delay) {
    if (TestMode) return;
    // The native ad waits for the delay, whereas the banner is requested at once and depends on
    // ShieldAddress as it stands now, not as it will be when the delay ends.
    Invoke("DelayNative", delay);
    if (!ShieldAddress) ShowBanner();
}

void AdManager::AddBtn(engine::Entity* hide, engine::Entity* more, engine::Entity* quit,
                       engine::Entity* addIcon) {
    hideBtn.Reset(hide);
    moreBtn.Reset(more);
    quitBtn.Reset(quit);
    addIconBtn.Reset(addIcon);
    // Must come after the four references are stored, since the host's answer arrives in
    // SetPlatform, which works on exactly these buttons.
    GetPlatform();
}

void AdManager::AddDesktopIcon(AdCallBack) {
    engine::LogInfo("添加桌面图标");
    // This flag is what limits CreatIconAutoPop to one pass; AutoPopStart also sets it by calling
    // here. The host is not involved and the argument is not run.
    IsAddIcon = true;
    engine::LogInfo("桌面图标功能跳过：平台SDK已删除");
}

void AdManager::CreatIconAutoPop() {
    if (!IsAddIcon) AddDesktopIcon();
}

bool AdManager::InTimeRange(int year, int month, int day, int hour, int minute, int second) {
    std::tm now = LocalNow();
    // True needs a weekday as well as a moment before the limit, both in the device's local time.
    // tm_wday counts from Sunday, so 0 and 6 are the weekend and give false whatever the date.
    if (now.tm_wday == 0 || now.tm_wday == 6) return false;
    std::tm then{};
    // struct tm counts years from 1900 and months from 0, so 2026 and 7 become 126 and 6. The -1
    // in tm_isdst lets mktime work out whether daylight saving applies.
    then.tm_year = year - 1900;
    then.tm_mon = month - 1;
    then.tm_mday = day;
    then.tm_hour = hour;
    then.tm_min = minute;
    then.tm_sec = second;
    then.tm_isdst = -1;
    const std::time_t limit = std::mktime(&then);
    // mktime reports a time it can't represent as -1, which counts as out of range. The comparison
    // is strict, so the limit itself is already outside.
    return limit != static_cast<std::time_t>(-1) && std::time(nullptr) < limit;
}

// ---- messages from the host --------------------------------------------------------

std::optional<int> AdManager::ParsePlatform(std::string_view name) {
    static constexpr std::pair<std::string_view, Platform> names[] = {{"NONE", Platform::NONE},
                                                                      {"OPPO", Platform::OPPO},
                                                                      {"VIVO", Platform::VIVO},
                                                                      {"HUAWEI", Platform::HUAWEI},
                                                                      {"XIAOMI", Platform::XIAOMI}};
    for (auto& [n, p] : names)
        if (n == name) return static_cast<int>(p);
    std::string_view digits = name;
    // from_chars doesn't take a plus sign, so one is removed by hand and a second is refused: "+3"
    // gives 3, "++3" gives nothing. Numbers are not checked against the enum, so "9" comes back as
    // 9 and falls to the default case in SetPlatform.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    int value = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> AdManager::ParseRequestId(std::string_view text) {
    std::int32_t value = 0;
    if (text.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return value;
}

void AdManager::SetPlatform(std::string name) {
    engine::LogInfo("当前平台是: " + engine::LogText(name));  // host text: cut and escaped
    // A name that can't be read leaves the three channel buttons as they are, yet the look-up
    // below still starts. A readable number outside the channels hides all three.
    if (auto platform = ParsePlatform(name)) {
        switch (static_cast<Platform>(*platform)) {
            case Platform::OPPO:
                IsOpenWorkTimeShield = true;
                SetShown(hideBtn, true);
                SetShown(moreBtn, true);
                SetShown(quitBtn, false);
                break;
            case Platform::VIVO:
            case Platform::XIAOMI:
                SetShown(hideBtn, true);
                SetShown(moreBtn, false);
                SetShown(quitBtn, false);
                break;
            case Platform::HUAWEI:
                SetShown(hideBtn, true);
                SetShown(moreBtn, false);
                SetShown(quitBtn, true);
                break;
            default:  // NONE or a number outside the channels
                SetShown(hideBtn, false);
                SetShown(moreBtn, false);
                SetShown(quitBtn, false);
                break;
        }
    }
    // Hidden on every channel, including when the name could not be read.
    if (addIconBtn.Live()) SetShown(addIconBtn, false);
    if (GetEntity() && GetEntity()->ActiveInHierarchy())
        StartRoutine(GetUrlText());
    else
        engine::LogWarning("AdManager: inactive; the city look-up does not start");
}

void AdManager::AdSuccessCallBack(std::string text) {
    const auto id = ParseRequestId(text);
    if (!id) {
        engine::LogWarning("AdManager: reward message with an id that isn't a number ('" + engine::LogText(text) +
                           "'); ignored");
        return;
    }
    auto it = actions.find(*id);
    if (it == actions.end()) {
        // This only chooses the log text. With type at 3, ids 0 to 2 have been issued: a second
        // "1" is reported as granted or failed, while "3" or "-1" is reported as never issued.
        if (*id >= 0 && *id < type)
            engine::LogWarningF("AdManager: reward {} was granted already (or its request failed); ignored",
                                *id);
        else
            engine::LogWarningF("AdManager: reward id {} was never issued; ignored", *id);
        return;
    }
    // Out of the table before it runs: once per request, even if the reward throws.
    AdCallBack callback = std::move(it->second);
    actions.erase(it);
    if (!callback) {
        engine::LogErrorF("此委托没有数据{}", *id);
        return;
    }
    callback();
}

// ---- look-ups ----------------------------------------------------------------------

bool AdManager::Consented() {
    return engine::Preferences::Default().GetInt("YinSi", 0) == 1;
}

std::optional<AdManager::JsonData> AdManager::ParseCityReply(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<JsonData> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.size() > kMaxCityReplyBytes) return fail("reply too large");
    // The last argument turns exceptions off, so malformed text yields a discarded value, which
    // the next line tests.
    const engine::Json j = engine::Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not a JSON object");
    JsonData reply;
    // A number is kept as its JSON text, so 200 becomes "200". A code that is absent or of another
    // type leaves the field empty and does not fail the reply.
    if (auto it = j.find("code"); it != j.end() && (it->is_string() || it->is_number()))
        reply.code = it->is_string() ? it->get<std::string>() : it->dump();
    auto d = j.find("data");
    if (d == j.end() || !d->is_object()) return fail("no data object");
    if (!ReadString(*d, "city", reply.data.city)) return fail("city is not text");
    // Not consulted: read when they are text, ignored otherwise.
    ReadString(*d, "country", reply.data.country);
    ReadString(*d, "province", reply.data.province);
    ReadString(*d, "ip", reply.data.ip);
    ReadString(*d, "server_time", reply.data.server_time);
    return reply;
}

std::optional<std::vector<AdManager::Holiday>> AdManager::ParseHolidayReply(std::string_view text,
                                                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<Holiday>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kMaxHolidayReplyBytes) return fail("reply too large");
    // Ordered: entries are walked in the reply's order.
    const auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not a JSON object");
    std::vector<Holiday> out;
    for (auto entry = j.begin(); entry != j.end(); ++entry) {
        const std::string& key = entry.key();
        const auto& value = entry.value();
        Holiday h;
        // One bad key or record rejects the whole calendar, entries already read included, so
        // GetHoliday never works on part of a reply.
        if (!ParseDate(key, h.year, h.month, h.day)) return fail("a key is not a date");
        if (!value.is_object()) return fail("an entry has no record");
        auto str = [&](const char* name, std::string& field) {
            auto it = value.find(name);
            if (it == value.end() || it->is_null()) return true;
            if (!it->is_string()) return false;
            field = it->get<std::string>();
            return true;
        };
        if (!str("date", h.date) || !str("name", h.name)) return fail("an entry field is not text");
        if (auto it = value.find("isOffDay"); it != value.end() && !it->is_null()) {
            if (!it->is_boolean()) return fail("isOffDay is not true or false");
            h.isOffDay = it->get<bool>();
        }
        out.push_back(std::move(h));
    }
    return out;
}

engine::Routine AdManager::GetUrlText() {
    // The IP look-up reveals the player's address to a third party: only with consent.
    if (!Consented()) {
        // Consent is read again every real second until it is given, so the look-up goes ahead
        // without a restart once the player agrees.
        engine::LogInfo("AdManager: the city look-up waits for privacy consent");
        while (!Consented()) co_await engine::WaitRealSeconds(1.0f);
    }
    const std::string base = engine::Settings::CityLookupUrl();
    engine::HttpResult result;
    const bool lookupOff = base.empty();
    if (lookupOff) {
        // No address configured (the desktop default): the look-up is off, an ordinary city.
        engine::LogInfo("AdManager: no cityLookupUrl is set; the city look-up is off");
        result.status = engine::HttpStatus::Refused;
    } else {
        auto request = engine::HttpGet(
            JoinUrl(base, "/getIp"),
            {std::chrono::milliseconds(static_cast<int>(kLookupTimeoutSeconds * 1000)), kMaxCityReplyBytes});
        co_await engine::WaitForHttp(request);
        result = request->Result();
    }

    // Tested before the general failure because the outcome differs. An oversized or unreadable
    // reply stops here, with ShieldAddress unchanged and no automatic ads started; a refused or
    // failed request carries on as an ordinary city.
    if (result.status == engine::HttpStatus::TooLarge) {
        engine::LogError("加载失败");
        engine::LogWarning("AdManager: city reply unusable: " + result.error);
        co_return;
    }
    if (!result.Ok()) {
        if (!lookupOff)
            engine::LogWarning(std::string("AdManager: city look-up failed (") +
                               engine::HttpStatusName(result.status) + "): " + result.error);
        ShieldAddress = false;
    } else {
        GetjsonText = result.body;
        // The reply holds the player's ip and city: only its size goes to the log.
        engine::LogInfoF("下载成功！！ ({} bytes)", result.body.size());
        std::string why;
        auto reply = ParseCityReply(result.body, &why);
        if (!reply) {
            engine::LogError("加载失败");
            engine::LogWarning("AdManager: city reply unusable: " + why);
            co_return;
        }
        ShieldAddress = false;
        for (const std::string& city : PinBiAddress) {
            // The match is exact, suffix included: "北京市" is found in the list, "北京" is not. A
            // reply whose city is absent or null is still valid and compares as an empty string.
            if (city == reply->data.city) {
                ShieldAddress = true;
                break;
            }
        }
    }

    // On this channel the city result is not final, because GetHoliday writes ShieldAddress again
    // before it calls AutoPopStart.
    if (IsOpenWorkTimeShield) {
        StartRoutine(GetHoliday());
        co_return;
    }
    engine::LogInfo(std::string("当前是否白包") + (ShieldAddress ? "True" : "False"));
    if (!ShieldAddress) AutoPopStart();
}

engine::Routine AdManager::GetHoliday() {
    // Taken once, before the wait, so the year requested and the day searched for agree even if
    // midnight passes during the request.
    const std::tm today = LocalNow();
    const std::string base = engine::Settings::HolidayLookupUrl();
    engine::HttpResult result;
    const bool lookupOff = base.empty();
    if (lookupOff) {
        engine::LogInfo("AdManager: no holidayLookupUrl is set; the holiday look-up is off");
        result.status = engine::HttpStatus::Refused;
    } else {
        auto request =
            engine::HttpGet(JoinUrl(base, "/v1/holidays/" + std::to_string(today.tm_year + 1900)),
                            {std::chrono::milliseconds(static_cast<int>(kLookupTimeoutSeconds * 1000)),
                             kMaxHolidayReplyBytes});
        co_await engine::WaitForHttp(request);
        result = request->Result();
    }

    if (result.status == engine::HttpStatus::TooLarge) {
        engine::LogError("加载失败");
        engine::LogWarning("AdManager: holiday reply unusable: " + result.error);
        co_return;
    }
    if (!result.Ok()) {
        if (!lookupOff)
            engine::LogWarning(std::string("AdManager: holiday look-up failed (") +
                               engine::HttpStatusName(result.status) + "): " + result.error);
        engine::LogInfo("非节假日");
    } else {
        GetjsonText = result.body;
        engine::LogInfo("下载成功！！" + result.body);
        std::string why;
        auto entries = ParseHolidayReply(result.body, &why);
        if (!entries) {
            engine::LogError("加载失败");
            engine::LogWarning("AdManager: holiday reply unusable: " + why);
            co_return;
        }
        const Holiday* found = nullptr;
        for (const Holiday& h : *entries) {
            // The numbers parsed from the key are compared, not the entry's date text, so the
            // separator makes no difference. If two keys name the same day, the first in the reply
            // wins.
            if (h.year == today.tm_year + 1900 && h.month == today.tm_mon + 1 && h.day == today.tm_mday) {
                found = &h;
                break;
            }
        }
        if (found) {
            engine::LogInfo("节假日");
            engine::LogInfo(found->isOffDay ? "放假" : "调休补班");
        } else {
            engine::LogInfo("非节假日");
        }
    }
    // Reached with or without a matching entry, and also when the look-up is off or the request
    // failed. The two early returns above, for oversized and unreadable replies, skip it.
    ShieldAddress = false;
    engine::LogInfo("当前是否白包False");
    AutoPopStart();
}

void AdManager::AutoPopStart() {
    // Each SetPlatform message starts another look-up, so this can be reached repeatedly. isInit
    // keeps it to one repeating timer per bridge; with IsAutoPop off, isInit stays false and a
    // later call can still start it.
    if (!IsAutoPop || isInit) return;
    isInit = true;
    // The first argument after the name is the initial wait, the second the interval: ads are
    // requested at 45, 90, 135 seconds and so on.
    InvokeRepeating("NativeAutoPop", kAutoPopSeconds, kAutoPopSeconds);
    AddDesktopIcon();
}
