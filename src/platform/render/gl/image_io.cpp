/*
 * Writes an RGBA image to a PNG file, checking the buffer's size first and making the folder when
 * needed.
 */
#include "platform/render/gl/image_io.h"

#include <filesystem>
#include <system_error>

#include <stb_image_write.h>

namespace engine::gl {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // The error is dropped because a folder that could not be made shows up as a failed write
    // below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine::gl
