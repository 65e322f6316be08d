#pragma once
// The phone's host around the game: named calls out, named messages back.
//
// The game calls host methods by name with at most one text argument
// (Host::Call). The host answers, if at all, with messages by object name and
// method name with one text argument; they go through World::PostMessage, so
// they reach the game on the main thread at the start of the next frame.
//
// One host serves the process (GetHost()); on the desktop it is the stand-in
// DesktopHost unless a test or platform layer installs another with SetHost.
// A host that needs per-frame work (countdowns, delayed answers) gets it from
// HostSystem, which AttachHost adds to a world once.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

class Host {
  public:
    virtual ~Host() = default;
    // Calls the host method `method`. A platform failure is thrown
    // (std::exception); callers decide whether to go on.
    virtual void Call(std::string_view method, std::string_view argument) = 0;
    // Per-frame work on the main thread; `realSeconds` ignores the time scale
    // (a video plays on while the game is paused).
    virtual void Update(float realSeconds) {}
};

// The process host (created on first use: a DesktopHost).
Host& GetHost();
// Installs a host; nullptr goes back to a fresh desktop stand-in. Main thread only.
void SetHost(std::shared_ptr<Host> host);
// The installed host as a shared handle (for keeping it alive across a call).
std::shared_ptr<Host> GetHostShared();

// Sends a message from the host to the game: to the current world, delivered
// next frame. Returns false (after a log line) when no world runs.
bool PostHostMessage(std::string object, std::string method, std::string argument);

// Drives GetHost().Update once per frame of `world` (added once; later calls do nothing).
void AttachHost(World& world);

}  // namespace engine
