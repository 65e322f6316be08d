/*
 * Gives each object a distinct run-time number from one shared atomic counter.
 */
#include "engine/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextRuntimeId{1};
}

Object::Object() : runtimeId_(nextRuntimeId.fetch_add(1, std::memory_order_relaxed)) {}
Object::~Object() = default;

}  // namespace engine
