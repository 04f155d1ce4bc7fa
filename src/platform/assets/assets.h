#pragma once
// The registry of assets by path ("Templates/Piece", "Colors/RED"). The scene's setup code
// registers templates, materials and clips at start-up; game code loads them by path the way
// the editor data names them. A missing path logs a warning and gives null.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/log.h"
#include "platform/core/type_name.h"

namespace engine {

class Assets {
public:
    template <class T>
    T* Add(const std::string& path, std::shared_ptr<T> asset) {
        T* raw = asset.get();
        _entries[path] = Entry{std::type_index(typeid(T)), std::move(asset)};
        return raw;
    }
    template <class T, class... Args>
    T* Emplace(const std::string& path, Args&&... args) {
        return Add<T>(path, std::make_shared<T>(std::forward<Args>(args)...));
    }

    template <class T>
    T* Load(const std::string& path) const {
        auto it = _entries.find(path);
        if (it == _entries.end() || it->second.type != std::type_index(typeid(T))) {
            Log::Warning("Asset not found: " + path + " (" + TypeName<T>() + ")");
            return nullptr;
        }
        return static_cast<T*>(it->second.asset.get());
    }
    template <class T>
    bool Has(const std::string& path) const {
        auto it = _entries.find(path);
        return it != _entries.end() && it->second.type == std::type_index(typeid(T));
    }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> asset;
    };
    std::map<std::string, Entry> _entries;
};

}  // namespace engine
