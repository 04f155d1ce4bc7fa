/*
 * Turns a type's runtime name into its bare class name by demangling it and cutting off the
 * enclosing scopes.
 */
#include "platform/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string UnqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments' influence on the search for the last scope.
    auto angle = name.find('<');
    // a::Box<b::Item> gives Box<b::Item>: the search runs backwards from the bracket, and the
    // arguments stay in the result.
    auto scope = name.rfind("::", angle == std::string::npos ? name.size() : angle);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace engine
