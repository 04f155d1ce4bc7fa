#pragma once
// Writes a level back out as the level file format reads it, laid out the way the shipped
// files are: one field a line, the board's rows as aligned text. Reading the text back gives
// the same LevelData.
#include <string>

#include "flow/level_data.h"

namespace quayside {

std::string LevelFileText(const LevelData& level);

// The camera preset a board of this size is framed with: small up to four lines or rows,
// medium at five, large from six.
int CameraPresetForBoard(int lines, int rows);

}  // namespace quayside
