#pragma once
// The names a registered type gives scene files and saves: its own fields in
// registration order, then its own methods, each written "Name()".

#include <string>
#include <vector>

#include "engine/types.h"

namespace testing_names {

// Empty for a type the registry doesn't know.
inline std::vector<std::string> RegisteredNames(const char* type) {
    std::vector<std::string> out;
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(type);
    if (!info) return out;
    for (const auto& f : info->fields) out.push_back(f.name);
    for (const auto& m : info->methods) out.push_back(m.name + "()");
    return out;
}

}  // namespace testing_names
