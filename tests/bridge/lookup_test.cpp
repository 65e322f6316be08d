// The city and holiday look-ups against a local server, and the HTTP client under them.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "bridge_fixture.h"
#include "local_http_server.h"

using engine::HttpStatus;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// An address from a range reserved for documentation; the log test searches for it.
const char* kIp = "203.0.113.77";

// Builds a look-up reply around the city. The name goes in unescaped, so it must not contain
// quotes or backslashes.
std::string CityReply(const std::string& city) {
    return std::string(R"({"code":"0","data":{"country":"中国","province":"某省","city":")") + city +
           R"(","ip":")" + kIp + R"(","server_time":"2026-01-01 00:00:00"}})";
}

// Today's local date in the form the holiday replies use for their keys, such as 2026-01-31. Its
// ten characters and the terminator fit the buffer.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// Points both look-ups at a local server, which is a member and so already listening when SetUp
// asks for its address. The members are public because the case tables call City through a
// LookupTest reference, which protected access would not allow from a derived test.
class LookupTest : public BridgeTest {
  public:
    void SetUp() override {
        BridgeTest::SetUp();
        // The local server speaks plain HTTP, which is refused unless loopback is allowed.
        engine::SetPlainHttpToLoopbackAllowed(true);
        engine::Settings::Override("cityLookupUrl", server.Url());
        // The trailing slash is part of the address here, yet the tests serve the calendar at
        // /v1/holidays/ and the year, with no doubled slash.
        engine::Settings::Override("holidayLookupUrl", server.Url() + "/");
        // Without consent the look-ups would wait and send nothing, as NoRequestBeforeConsent
        // shows.
        Consent();
    }
    // Sets what the city look-up receives from now on; the content type stays the JSON default.
    void City(const std::string& body, int status = 200) { server.Set("/getIp", {status, body}); }
    // The channel answer, then frames until the look-ups have logged their outcome.
    bool Answer(const char* channel, LogCapture& log, const char* until = "当前是否白包") {
        // The default text to wait for is the log line without its True or False ending, so either
        // result stops the wait. Runs that fail before that line must pass another text.
        host->Send("SetPlatform", channel);
        return RunUntil([&] { return log.Contains(until); });
    }
    LocalHttpServer server;
};

TEST_F(LookupTest, ShieldedCityStopsAutoAdsAndBanners) {
    City(CityReply("北京市"));
    LogCapture log;
    ASSERT_TRUE(Answer("VIVO", log));
    EXPECT_TRUE(log.Contains("当前是否白包True"));
    EXPECT_TRUE(bridge->ShieldAddress);
    EXPECT_FALSE(bridge->isInit);
    EXPECT_FALSE(bridge->IsInvoking("NativeAutoPop"));
    // The auto pop is not scheduled, so the single ChaPing counted below comes from this call, and
    // no banner goes with it.
    bridge->ShowNative(1.0f);
    world->RunFor(1.1f);
    EXPECT_EQ(host->Count("ShowBanner"), 0);
    EXPECT_EQ(host->Count("ChaPing"), 1);
}

TEST_F(LookupTest, UnshieldedCityStartsTheAutoPopEvery45Seconds) {
    // The shield needs the full name: "北京市" sets it in the test above, "北京" doesn't.
    City(CityReply("北京"));  // lacks the final 市
    LogCapture log;
    ASSERT_TRUE(Answer("VIVO", log));
    EXPECT_TRUE(log.Contains("当前是否白包False"));
    EXPECT_FALSE(bridge->ShieldAddress);
    EXPECT_TRUE(bridge->isInit);
    EXPECT_TRUE(AdManager::IsAddIcon);
    // The first pop comes one full interval after the answer: none at 44.9 s, one at 45.1 s, and
    // the second by 90.1 s.
    world->RunFor(44.9f);
    EXPECT_EQ(host->Count("ChaPing"), 0);
    world->RunFor(0.2f);
    EXPECT_EQ(host->Count("ChaPing"), 1);
    world->RunFor(45.0f);
    EXPECT_EQ(host->Count("ChaPing"), 2);
}

TEST_F(LookupTest, PersonalFieldsNeverReachTheLog) {
    City(CityReply("深圳市"));
    LogCapture log;
    ASSERT_TRUE(Answer("VIVO", log));
    // This line and the raised shield below prove the reply arrived and was read, so the missing
    // address and city are not just the result of a failed look-up.
    EXPECT_TRUE(log.Contains("下载成功！！"));
    EXPECT_EQ(log.Count(kIp), 0);
    EXPECT_EQ(log.Count("深圳市"), 0);
    EXPECT_TRUE(bridge->ShieldAddress);
}

// A look-up that gets no reply it can use from the network ends as an unshielded city: the flag is
// cleared and auto ads start.
TEST_F(LookupTest, NetworkFailuresCountAsAnOrdinaryCity) {
    struct Case {
        const char* name;
        std::function<void(LookupTest&)> arrange;
        bool warns = true;  // no address set: the look-up is off, which is no failure
    };
    const Case cases[] = {
        {"connection refused",
         [](LookupTest& t) { engine::Settings::Override("cityLookupUrl", LocalHttpServer::ClosedUrl()); }},
        {"HTTP error status", [](LookupTest& t) { t.City(CityReply("北京市"), 500); }},
        {"no address set", [](LookupTest& t) { engine::Settings::Override("cityLookupUrl", ""); }, false},
        {"plain http elsewhere",
         [](LookupTest& t) { engine::Settings::Override("cityLookupUrl", "http://example.com"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        // Starts from the opposite of the expected result, so a case can't pass on what the one
        // before it left. CancelInvoke also drops the timer that case started.
        bridge->ShieldAddress = true;
        bridge->isInit = false;
        bridge->CancelInvoke();
        LogCapture log;
        ASSERT_TRUE(Answer("VIVO", log));
        EXPECT_EQ(log.Contains(LogLevel::Warning, "AdManager: city look-up failed"), c.warns);
        // Counts warnings with the wider text too, so a failure gives exactly one and a look-up
        // that is off gives none.
        EXPECT_EQ(log.Count(LogLevel::Warning, "AdManager"), c.warns ? 1 : 0);
        EXPECT_EQ(log.Contains(LogLevel::Info, "the city look-up is off"), !c.warns);
        EXPECT_TRUE(log.Contains("当前是否白包False"));
        EXPECT_FALSE(bridge->ShieldAddress);
        EXPECT_TRUE(bridge->isInit);
    }
}

TEST_F(LookupTest, TimeOutAfterTwoSecondsCountsAsFailed) {
    // The server accepts the request but never answers, so only the client's own time-out can end
    // it.
    server.Set("/getIp", {200, "", "text/plain", 0, /*hang=*/true});
    bridge->ShieldAddress = true;
    LogCapture log;
    // Measured with the real clock, not world time, since the request runs over a real socket.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Answer("VIVO", log));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is two seconds; the lower bound leaves 0.1 s for timing error and the upper one
    // leaves room for a slow machine.
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 4.0);
    EXPECT_TRUE(log.Contains("(time-out)"));
    EXPECT_FALSE(bridge->ShieldAddress);
    EXPECT_TRUE(bridge->isInit);
}

// A reply that arrives but can't be used differs from a network failure: it logs an error, leaves
// the shield as it was and does not start auto ads.
TEST_F(LookupTest, UnusableRepliesFailWithoutEffect) {
    // The last case is valid JSON whose city alone is as long as the limit, so the text around it
    // takes the whole reply over.
    const std::pair<const char*, std::string> cases[] = {
        {"plain text", "<html>Service unavailable</html>"},
        {"no data", R"({"code":"0"})"},
        {"data not an object", R"({"data":"北京市"})"},
        {"city not text", R"({"data":{"city":7}})"},
        {"an array", R"([1,2])"},
        {"too large", CityReply(std::string(AdManager::kMaxCityReplyBytes, 'x'))},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        City(body);
        // Raised beforehand, so a look-up that wrongly fell back to an ordinary city would be seen
        // clearing it.
        bridge->ShieldAddress = true;
        LogCapture log;
        ASSERT_TRUE(Answer("VIVO", log, "加载失败"));
        // A few more frames give a wrongly continued look-up time to log its outcome before the
        // checks.
        world->Run(5);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "加载失败"));
        EXPECT_FALSE(log.Contains("当前是否白包"));
        EXPECT_TRUE(bridge->ShieldAddress) << "the flag keeps its value";
        EXPECT_FALSE(bridge->isInit);
    }
}

TEST_F(LookupTest, TwoChannelAnswersStartOneTimer) {
    City(CityReply("杭州市"));
    LogCapture log;
    host->Send("SetPlatform", "VIVO");
    // Delivered three frames after the first answer, so both go through the look-up and the server
    // sees two requests.
    host->Send("SetPlatform", "VIVO", 3);
    ASSERT_TRUE(RunUntil([&] { return log.Count("当前是否白包False") == 2; }));
    EXPECT_EQ(server.Paths().size(), 2u);
    // A second timer would fire only a few frames after the first, well inside these 45.5 s, and
    // raise the count to 2.
    world->RunFor(45.5f);
    EXPECT_EQ(host->Count("ChaPing"), 1);
}

TEST_F(LookupTest, NoRequestBeforeConsent) {
    // Takes back the consent that SetUp gave.
    engine::Preferences::Default().DeleteKey("YinSi");
    City(CityReply("杭州市"));
    LogCapture log;
    host->Send("SetPlatform", "VIVO");
    world->RunFor(3.0f);
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_TRUE(log.Contains("waits for privacy consent"));
    // The held answer carries on by itself once consent is there; the host doesn't send the
    // channel again, and only one request is made.
    Consent();
    ASSERT_TRUE(RunUntil([&] { return log.Contains("当前是否白包False"); }));
    EXPECT_EQ(server.Paths().size(), 1u);
}

TEST_F(LookupTest, WorkTimeChannelAsksTheHolidayCalendarAndClearsTheShield) {
    City(CityReply("北京市"));
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900, so 126 stands for 2026.
    const std::string year = std::to_string(tm.tm_year + 1900);
    // Today's entry comes second, after an old holiday, so it has to be found by its date and not
    // by its place.
    server.Set("/v1/holidays/" + year,
               {200, R"({"1999-01-01":{"date":"1999-01-01","name":"元旦","isOffDay":true},")" + Today() +
                         R"(":{"date":")" + Today() + R"(","name":"节日","isOffDay":true}})"});
    LogCapture log;
    ASSERT_TRUE(Answer("OPPO", log));
    EXPECT_TRUE(log.Contains("节假日"));
    EXPECT_TRUE(log.Contains("放假"));
    // The working-day text contains the holiday text, so the first check alone would pass for
    // both; this one tells them apart.
    EXPECT_FALSE(log.Contains("非节假日"));
    EXPECT_TRUE(log.Contains("当前是否白包False"));
    // The city reply names a shielded city, so without the holiday result the flag would be up.
    EXPECT_FALSE(bridge->ShieldAddress);
    EXPECT_TRUE(bridge->isInit) << "auto ads start even in a shielded city";
}

// A fresh desktop start has no look-up addresses: both look-ups are off, without a warning.
TEST_F(LookupTest, WithoutAddressesBothLookUpsAreOffQuietly) {
    engine::Settings::Override("cityLookupUrl", "");
    engine::Settings::Override("holidayLookupUrl", "");
    LogCapture log;
    ASSERT_TRUE(Answer("OPPO", log));  // this channel asks the holiday calendar too
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "the city look-up is off"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "the holiday look-up is off"));
    // A look-up that is off ends in the same state as an ordinary city: no shield, and auto ads
    // running.
    EXPECT_FALSE(bridge->ShieldAddress);
    EXPECT_TRUE(bridge->isInit);
}

// Separates calendars that give an answer from those that can't be read. A server error counts as
// a day not listed and auto ads still start, while a bad key, date or entry stops the run before
// them.
TEST_F(LookupTest, HolidayOutcomes) {
    City(CityReply("杭州市"));
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const std::string path = "/v1/holidays/" + std::to_string(tm.tm_year + 1900);
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        // The text Answer waits for in this case.
        const char* logged;
        bool autoPop;
    };
    const Case cases[] = {
        {"make-up working day", {200, "{\"" + Today() + "\":{\"isOffDay\":false}}"}, "调休补班", true},
        {"not listed", {200, R"({"1999-10-01":{"isOffDay":true}})"}, "非节假日", true},
        {"server error", {503, ""}, "非节假日", true},
        {"key not a date", {200, R"({"soon":{"isOffDay":true}})"}, "加载失败", false},
        {"impossible date", {200, R"({"2026-02-30":{"isOffDay":true}})"}, "加载失败", false},
        {"entry without a value", {200, "{\"" + Today() + "\":null}"}, "加载失败", false},
        {"plain text", {200, "holidays", "text/plain"}, "加载失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(path, c.reply);
        // An earlier case may have started auto ads; clearing the flag and the timer makes the
        // result belong to this case.
        bridge->isInit = false;
        bridge->CancelInvoke();
        LogCapture log;
        ASSERT_TRUE(Answer("OPPO", log, c.logged));
        // Answer returned at the holiday line. Three more frames let the shield line follow, or
        // show that it doesn't.
        world->Run(3);
        EXPECT_EQ(bridge->isInit, c.autoPop);
        EXPECT_EQ(log.Contains("当前是否白包False"), c.autoPop);
    }
}

// ---- the HTTP client ----------------------------------------------------------------

class HttpTest : public BridgeTest {
  protected:
    // Turns the asynchronous request into a direct call by running frames until it is done. EXPECT
    // is used because ASSERT can't return from a function that gives back a value.
    engine::HttpResult Get(const std::string& url, engine::HttpOptions options = {}) {
        auto request = engine::HttpGet(url, options);
        EXPECT_TRUE(RunUntil([&] { return request->Done(); }));
        return request->Result();
    }
    LocalHttpServer server;
};

TEST_F(HttpTest, OnlyHttpsAndTheTestLoopbackAreFetched) {
    engine::SetPlainHttpToLoopbackAllowed(false);
    EXPECT_EQ(Get(server.Url() + "/x").status, HttpStatus::Refused);
    // The refusal comes before any connection: the server has recorded no path.
    EXPECT_TRUE(server.Paths().empty());
    engine::SetPlainHttpToLoopbackAllowed(true);
    // These are only checked, never fetched. The loopback address must be the whole host: as the
    // start of a longer name, or as the user part before an @, it doesn't count.
    const std::pair<const char*, bool> urls[] = {
        {"https://example.com/getIp", true},
        {"http://127.0.0.1:8080/getIp", true},
        {"http://127.0.0.1", true},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://127.0.0.1:80x/", false},
        {"http://localhost:8080/", false},
        {"http://example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [url, allowed] : urls) EXPECT_EQ(engine::HttpUrlAllowed(url), allowed) << url;
}

TEST_F(HttpTest, StatusesOfTheLocalServer) {
    engine::SetPlainHttpToLoopbackAllowed(true);
    server.Set("/ok", {200, "hello"});
    server.Set("/missing", {404, "nope"});
    server.Set("/big", {200, std::string(2000, 'a')});
    auto ok = Get(server.Url() + "/ok");
    EXPECT_EQ(ok.status, HttpStatus::Ok);
    EXPECT_EQ(ok.body, "hello");
    auto missing = Get(server.Url() + "/missing");
    EXPECT_EQ(missing.status, HttpStatus::HttpError);
    EXPECT_EQ(missing.httpCode, 404);
    // The second option is the size limit: 2000 bytes against 1000 ends as TooLarge, although the
    // server answered with 200.
    EXPECT_EQ(Get(server.Url() + "/big", {std::chrono::milliseconds(2000), 1000}).status,
              HttpStatus::TooLarge);
    EXPECT_EQ(Get(LocalHttpServer::ClosedUrl() + "/x").status, HttpStatus::ConnectionError);
}

TEST_F(HttpTest, DroppedRequestEndsOnItsOwn) {
    engine::SetPlainHttpToLoopbackAllowed(true);
    server.Set("/slow", {200, "late", "text/plain", 0, /*hang=*/true});
    // A weak pointer watches the request's state without keeping it alive, so it expires only when
    // the last real owner lets go.
    std::weak_ptr<engine::HttpRequest::State> state;
    {
        // The request handle lives only in this block; leaving it is what cancels the request.
        auto request = engine::HttpGet(server.Url() + "/slow", {std::chrono::milliseconds(10000), 100});
        state = request->SharedState();
    }
    // Cancelled: the worker lets go well before its 10 s time-out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // Waits on the real clock for at most 4 s, well short of the 10 s time-out, so expiry in that
    // time can't be the time-out's doing.
    while (!state.expired() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(state.expired());
}

}  // namespace
