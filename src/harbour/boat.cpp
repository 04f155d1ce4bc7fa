/*
 * Turns a boat's colour into two hull materials. ChangeColor reads the stored colour, so code that
 * sets the field directly must call it afterwards, as Init does.
 */
#include "harbour/boat.h"

#include <string>

#include "harbour/color_changer.h"
#include "platform/render/renderers.h"

namespace quayside {

void Boat::ChangeColor() {
    std::string name(ColorName(color));
    SetMaterialSlot(*mesh, materialIndex1, LoadColorMaterial("Colors/" + name));
    SetMaterialSlot(*mesh, materialIndex2, LoadColorMaterial("ColorsDark/" + name + "Dark"));
}

void Boat::Init(Colors newColor) {
    color = newColor;
    ChangeColor();
}

}  // namespace quayside
