#pragma once
// The background music: 16 bars at 96 beats a minute in C major (40 s), a soft pad under a
// marimba arpeggio, a plucked melody with an echo, a round bass and light percussion. The
// melody is drawn from a fixed seed in four phrases (A, A', B, A'') so the loop does not
// repeat itself every few bars; the last bar leads back into the first.
#include <vector>

namespace quayside {

inline constexpr float kMusicBeatsPerMinute = 96.0f;
inline constexpr int kMusicBars = 16;
inline constexpr float kMusicLoopSeconds = kMusicBars * 4 * 60.0f / kMusicBeatsPerMinute;

// Mixes the loop into `out`, which holds kMusicLoopSeconds of samples, as a ring.
void RenderMusic(std::vector<float>& out);

}  // namespace quayside
