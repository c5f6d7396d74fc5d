// The game's music: calm instrumental pieces synthesised note by note from
// fixed seeds (pads, a slow arpeggio, soft bells, a low drone, reverb), then
// encoded to MP3 with LAME.
#pragma once

#include <cstdint>
#include <vector>

namespace Runtime {

inline constexpr int SAMPLE_RATE = 44100;
// Peak level every track is normalised to: about -3 dBFS of headroom.
inline constexpr double TRACK_PEAK = 0.7;

struct Pcm {
  std::vector<float> left, right;
};

int trackCount();
// File name of a track without folder or extension.
const char* trackName(int index);
// Synthesises a whole track, already normalised to TRACK_PEAK.
Pcm synthTrack(int index);
// Constant 160 kbit/s joint-stereo MP3 of the samples: a LAME Info frame
// first (length, encoder delay), no ID3 tags.
std::vector<std::uint8_t> encodeMp3(const Pcm& pcm);

}  // namespace Runtime
