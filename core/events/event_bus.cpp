#include "core/events/event_bus.h"

namespace EventSystems {

EventModule& EventBus::eventModule() {
    // Never destroyed: components torn down late in the process may still
    // remove their listeners.
    static EventModule* module = new EventModule();
    return *module;
}

}  // namespace EventSystems
