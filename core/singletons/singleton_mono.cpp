/*
 * Makes the readable type names that SingletonMono and MonoSingleton give to the objects they
 * create on demand.
 */
#include "core/singletons/singleton_mono.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core::detail {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of the outer name only (before any '<').
    std::size_t end = name.find('<');
    // In "A::B<C::D>" the search starts back from '<' at 4 and finds "::" at 1, leaving "B<C::D>".
    std::size_t cut = name.rfind("::", end == std::string::npos ? std::string::npos : end);
    if (cut != std::string::npos && (end == std::string::npos || cut < end)) name.erase(0, cut + 2);
    return name;
}

}  // namespace core::detail
