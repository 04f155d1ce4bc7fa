/*
 * Loads colour materials by path and puts them into a renderer's slots. ChangeColor paints
 * whatever the color field holds, so callers set that first; on an object with a CubeController it
 * then passes the colour on.
 */
#include "harbour/color_changer.h"

#include "board/cube_controller.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"

namespace quayside {

const Material* LoadColorMaterial(const std::string& path) { return Engine::Current().assets().Load<Material>(path); }

void SetMaterialSlot(MeshRenderer& renderer, int slot, const Material* material) {
    QS_CHECK(slot >= 0, "a material slot cannot be negative; fix the template's material index");
    // Edits a copy of the list and assigns it back whole; the materials themselves stay untouched.
    // One slot and a request for slot 1 gives a list of two, the first kept.
    std::vector<const Material*> materials = renderer.sharedMaterials;
    if (materials.size() <= static_cast<std::size_t>(slot)) materials.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    materials[static_cast<std::size_t>(slot)] = material;
    renderer.sharedMaterials = std::move(materials);
}

void ColorChanger::Awake() {
    if (!rendererr) rendererr = GetComponent<MeshRenderer>();
}

void ColorChanger::ChangeColor() {
    // The same fallback as in Awake, so a call does not depend on Awake having run.
    if (!rendererr) rendererr = GetComponent<MeshRenderer>();
    std::string name(ColorName(color));
    SetMaterialSlot(*rendererr, materialIndex1, LoadColorMaterial("Colors/" + name));
    if (withDark) SetMaterialSlot(*rendererr, materialIndex2, LoadColorMaterial("Colors/" + name + "Dark"));
    // A cube's logical colour always follows what it shows.
    if (auto* cube = GetComponent<CubeController>()) cube->cubeColor = color;
}

}  // namespace quayside
