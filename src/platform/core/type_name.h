#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type ("Canvas" for engine::Canvas).
std::string UnqualifiedTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return UnqualifiedTypeName(typeid(T));
}

}  // namespace engine
