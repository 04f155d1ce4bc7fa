#pragma once
// Saving frames for people and tests to look at.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// RGBA rows, top row first. Creates the file's folder if needed; false on any failure.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace engine::gl
