#pragma once
// A stored asset of named templates, loaded from the registry path "AssetLibrary" on first use
// and kept for the run (each new engine loads it afresh).
#include <map>
#include <string>

#include "platform/assets/template.h"
#include "platform/engine/per_engine.h"

namespace quayside {

class AssetLibrary {
public:
    std::map<std::string, const engine::Template*> PrefabLibrary;  // editor-set

    // None while no asset is registered at "AssetLibrary"; a later registration is found.
    static AssetLibrary* Instance();

private:
    static inline engine::PerEngine<AssetLibrary*> instance{nullptr};
};

}  // namespace quayside
