/*
 * Answers palette lookups by colour. The getters all go through Entry, which fails with the
 * table's and the colour's names when the key is missing, so a gap in the palette shows up at its
 * first use.
 */
#include "harbour/color_manager.h"

#include "platform/core/error.h"

namespace quayside {
namespace {

template <class V>
const V& Entry(const std::map<Colors, V>& table, Colors color, const char* tableName) {
    auto it = table.find(color);
    QS_CHECK(it != table.end(), std::string("the palette has no ") + tableName + " entry for " +
                                    std::string(ColorName(color)) + "; add it where the ColorManager is filled");
    return it->second;
}

}  // namespace

Color ColorManager::GetColor(Colors color) const { return Entry(colors, color, "colors"); }
Color ColorManager::GetDarkColor(Colors color) const { return Entry(darkColors, color, "darkColors"); }
// Refers to the string inside the map, so it is valid only while that entry exists.
const std::string& ColorManager::GetSprite(Colors color) const { return Entry(sprites, color, "sprites"); }
// Only a missing entry fails; one stored as null comes back as null.
const Material* ColorManager::GetMaterial(Colors color) const { return Entry(materials, color, "materials"); }
const Material* ColorManager::GetDarkMaterial(Colors color) const {
    return Entry(darkMaterials, color, "darkMaterials");
}

}  // namespace quayside
