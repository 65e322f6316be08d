// Any bytes as a run of rewarded-video requests and host messages: the bridge
// must neither crash nor leak, and no request may be rewarded more than once.
//
// Input: records separated by '\n'; the first byte of a record picks the step
// ('v' request a video, 's' AdSuccessCallBack, 'p' SetPlatform, 'f' run a
// frame, anything else a message through the world's delivery), the rest is the text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/ad_manager.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/world.h"

namespace {

// One world for the whole run; each input gets a fresh bridge in it.
struct Setup {
    std::shared_ptr<engine::ScriptedHost> host = std::make_shared<engine::ScriptedHost>();
    engine::World* world = nullptr;

    Setup() {
        engine::SetStderrLevel(engine::LogLevel::Error);
        engine::Settings::Override("cityLookupUrl", "");
        engine::Settings::Override("holidayLookupUrl", "");
        engine::Preferences::SetDefaultPath(":memory:");
        engine::Preferences::Default().SetInt("YinSi", 1);  // no waiting look-ups; no address: no request
        engine::SetHost(host);
        world = new engine::World();  // lives for the whole run
        world->CreateEmptyScene("Fuzz");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    engine::World& world = *setup.world;
    if (world.Find("AdManager", true)) __builtin_trap();  // the previous input's bridge is gone
    setup.host->ClearCalls();
    AdManager::ResetStatics();
    std::map<int, int> granted;
    int requests = 0;
    {
        AdManager* bridge = AdManager::Instance();
        if (!bridge) __builtin_trap();
        std::string_view input(reinterpret_cast<const char*>(data), size);
        while (!input.empty()) {
            std::size_t end = input.find('\n');
            std::string_view record = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
            if (record.empty()) continue;
            const std::string text(record.substr(1));
            switch (record[0]) {
                case 'v': {
                    const int id = bridge->NextRequestId();
                    bridge->ShowVideo([&granted, id] { granted[id]++; });
                    ++requests;
                    break;
                }
                case 's':
                    bridge->AdSuccessCallBack(text);
                    break;
                case 'p':
                    bridge->SetPlatform(text);
                    break;
                case 'f':
                    world.Step(1.0f / 60.0f);
                    break;
                default: {
                    const std::size_t colon = text.find(':');
                    world.PostMessage("AdManager", text.substr(0, colon),
                                      colon == std::string::npos ? "" : text.substr(colon + 1));
                    break;
                }
            }
            if (requests > 1000) break;
        }
        world.Step(1.0f / 60.0f);
        // Its rewards point at this input's counts: the bridge ends with the input.
        if (engine::Entity* e = world.Find("AdManager", true)) world.Destroy(e);
    }
    for (const auto& [id, n] : granted)
        if (n != 1 || id < 0 || id >= requests) __builtin_trap();
    return 0;
}
