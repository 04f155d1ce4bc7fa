#pragma once
// Shows a colour on one renderer by loading the colour's material assets by path
// ("Colors/RED", "Colors/REDDark") into two of its material slots. Lives on cubes and
// passengers; keeps no state beyond its fields and makes no per-object material copies.
#include <string>

#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class MeshRenderer;
struct Material;
}  // namespace engine

namespace quayside {
using namespace engine;

class ColorChanger : public Component {
public:
    Colors color = Colors::None;
    bool withDark = false;
    int materialIndex1 = 0;
    int materialIndex2 = 1;  // read only when withDark
    // The renderer to recolour; when the template leaves it unset, the one on this object.
    Ref<MeshRenderer> rendererr;

    void ChangeColor();

protected:
    void Awake() override;
};

// The material at a registry path, or null when the palette lacks it.
const Material* LoadColorMaterial(const std::string& path);
// Puts the material into one slot of the renderer's list, growing the list with empty slots
// when the slot lies past its end (a template that names slot 1 on a one-slot renderer).
void SetMaterialSlot(MeshRenderer& renderer, int slot, const Material* material);

}  // namespace quayside
