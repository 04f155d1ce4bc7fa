#pragma once
// The palette for the interface: per colour its tints, a sprite and its two materials. Filled
// when the scene is built and then only read. One instance, on a scene object that lives for
// the whole run.
#include <map>
#include <string>

#include "core/enums.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
struct Material;
}

namespace quayside {
using namespace engine;

class ColorManager : public Component {
public:
    static inline Ref<ColorManager> Instance;

    std::map<Colors, Color> colors;
    std::map<Colors, Color> darkColors;
    std::map<Colors, std::string> sprites;  // sprite shape names, tinted by the colour
    std::map<Colors, const Material*> materials;
    std::map<Colors, const Material*> darkMaterials;

    // A colour without an entry is a palette left incomplete: the lookup fails the caller's step.
    Color GetColor(Colors color) const;
    Color GetDarkColor(Colors color) const;
    const std::string& GetSprite(Colors color) const;
    const Material* GetMaterial(Colors color) const;
    const Material* GetDarkMaterial(Colors color) const;

protected:
    void Awake() override { Instance = this; }
};

}  // namespace quayside
