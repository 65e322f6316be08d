// Precompiled for every module, test and benchmark (see cmake/Modules.cmake):
// the standard, third-party and engine headers that nearly every file includes.
// Only headers that change rarely belong here: a change rebuilds everything.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
