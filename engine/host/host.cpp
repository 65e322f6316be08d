/*
 * Keeps the one host of the process in a shared slot, filled on demand, and links it to the world
 * in both directions. HostSystem drives the host at the start of each frame, and PostHostMessage
 * carries its answers to the current world.
 */
#include "engine/host/host.h"

#include <utility>

#include "engine/clock.h"
#include "engine/host/desktop_host.h"
#include "engine/host/host_system.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

namespace {
// A static inside the function is constructed on first use, so code running during static
// initialisation can reach the slot too.
std::shared_ptr<Host>& Installed() {
    static std::shared_ptr<Host> host;
    return host;
}
}  // namespace

std::shared_ptr<Host> GetHostShared() {
    auto& h = Installed();
    if (!h) h = std::make_shared<DesktopHost>();
    return h;
}

Host& GetHost() {
    // The handle is gone on return; the reference holds only while this host stays installed.
    return *GetHostShared();
}

void SetHost(std::shared_ptr<Host> host) {
    Installed() = std::move(host);
}

bool PostHostMessage(std::string object, std::string method, std::string argument) {
    World* world = World::Current();
    if (!world) {
        LogWarning("Host: no world for message '" + LogText(method) + "' to '" + LogText(object) + "'");
        return false;
    }
    world->PostMessage(std::move(object), std::move(method), std::move(argument));
    return true;
}

void AttachHost(World& world) {
    if (!world.GetSystem<HostSystem>()) world.AddSystem(std::make_unique<HostSystem>());
}

void HostSystem::BeginFrame(World&) {
    // Keep the host alive through its own update even if it replaces itself.
    auto host = GetHostShared();
    // A standard exception from the host is logged and the frame goes on.
    try {
        host->Update(Time().unscaledDeltaTime);
    } catch (const std::exception& e) {
        LogError(std::string("HostSystem: host update failed: ") + e.what());
    }
}

}  // namespace engine
