/*
 * Loads the library on demand and keeps only a successful result, so a failed lookup is repeated
 * at the next call.
 */
#include "util/asset_library.h"

#include "platform/engine/engine.h"

namespace quayside {

AssetLibrary* AssetLibrary::Instance() {
    if (!instance) instance = engine::Engine::Current().assets().Load<AssetLibrary>("AssetLibrary");
    return instance;
}

}  // namespace quayside
