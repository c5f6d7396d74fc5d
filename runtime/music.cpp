// The game's music: three calm instrumental tracks synthesised note by note
// from fixed seeds (a pad, a bass and a plucked line in a slow echo), 44.1
// kHz stereo, peaks kept well below full scale, encoded as MP3 with LAME.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/xorshift.h"

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

struct Track {
  const char* file;
  uint32_t seed;
  double bpm;
  int root;                     // MIDI note of the key
  std::vector<int> scale;       // semitones above the root
  std::vector<int> chordRoots;  // scale degrees, one chord per two bars
  double seconds;
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Adds one note into the stereo buffers: a sum of a few partials under an
// attack-decay-release envelope, panned (-1 left .. 1 right).
void addNote(std::vector<float>& left, std::vector<float>& right, double start, double length, double hz,
             double gain, double pan, double attack, double release, bool pluck) {
  const std::size_t from = static_cast<std::size_t>(std::max(0.0, start) * RATE);
  const std::size_t to = std::min(left.size(), static_cast<std::size_t>((start + length + release) * RATE));
  const double gl = gain * std::sqrt(0.5 * (1.0 - pan));
  const double gr = gain * std::sqrt(0.5 * (1.0 + pan));
  for (std::size_t i = from; i < to; ++i) {
    const double t = static_cast<double>(i) / RATE - start;
    double env = std::min(1.0, t / attack);
    if (pluck) env *= std::exp(-t * 2.2);
    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
    const double ph = 2.0 * PI * hz * t;
    double v = std::sin(ph) + 0.35 * std::sin(2.0 * ph + 0.3) + 0.12 * std::sin(3.0 * ph + 1.1);
    if (!pluck) v = 0.6 * v + 0.4 * std::sin(2.0 * PI * hz * 1.003 * t);  // a slow chorus on the pad
    left[i] += static_cast<float>(v * env * gl);
    right[i] += static_cast<float>(v * env * gr);
  }
}

std::vector<short> render(const Track& tr) {
  const std::size_t n = static_cast<std::size_t>(tr.seconds * RATE);
  std::vector<float> left(n, 0.0f), right(n, 0.0f);
  Xorshift rnd(tr.seed);
  const double beat = 60.0 / tr.bpm;
  const int degrees = static_cast<int>(tr.scale.size());
  const auto noteOf = [&](int degree, int octave) {
    const int d = ((degree % degrees) + degrees) % degrees;
    const int up = (degree - d) / degrees;
    return tr.root + tr.scale[static_cast<std::size_t>(d)] + 12 * (octave + up);
  };
  const double chordLength = 8.0 * beat;
  int chord = 0;
  for (double t = 0.0; t < tr.seconds - 6.0; t += chordLength, ++chord) {
    const int degree = tr.chordRoots[static_cast<std::size_t>(chord) % tr.chordRoots.size()];
    // The pad: three notes of the chord, slow to swell and to fade.
    for (int k = 0; k < 3; ++k) {
      addNote(left, right, t, chordLength, midiHz(noteOf(degree + 2 * k, 0)), 0.07, -0.5 + 0.5 * k, 1.8, 2.5, false);
    }
    // The bass on the first and fifth beat.
    addNote(left, right, t, 3.5 * beat, midiHz(noteOf(degree, -2)), 0.12, 0.0, 0.08, 1.0, false);
    addNote(left, right, t + 4.0 * beat, 3.5 * beat, midiHz(noteOf(degree, -2)), 0.10, 0.0, 0.08, 1.0, false);
    // The plucked line: some of the eighths, wandering over the scale.
    int step = degree + 4;
    for (int e = 0; e < 16; ++e) {
      const double r = rnd.next();
      const double move = rnd.next();
      const double pan = rnd.next();
      if (r < 0.45) continue;
      step += move < 0.35 ? -1 : (move < 0.7 ? 1 : (move < 0.85 ? 2 : -2));
      step = std::clamp(step, degree + 1, degree + 9);
      addNote(left, right, t + e * beat / 2.0, beat * 0.4, midiHz(noteOf(step, 1)), 0.09, pan * 1.2 - 0.6, 0.01, 0.8,
              true);
    }
  }
  // A slow ping-pong echo.
  const std::size_t d = static_cast<std::size_t>(0.75 * beat * RATE);
  for (std::size_t i = d; i < n; ++i) {
    left[i] += 0.32f * right[i - d];
    right[i] += 0.32f * left[i - d];
  }
  // Fade in and out, then scale the peak to about -4 dBFS.
  float peak = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / RATE;
    const float g = static_cast<float>(std::min({1.0, t / 3.0, (tr.seconds - t) / 6.0}));
    left[i] *= g;
    right[i] *= g;
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  }
  const float scale = peak > 0.0f ? 0.62f / peak : 1.0f;
  std::vector<short> pcm(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    pcm[2 * i] = static_cast<short>(std::lround(std::clamp(left[i] * scale, -1.0f, 1.0f) * 32767.0f));
    pcm[2 * i + 1] = static_cast<short>(std::lround(std::clamp(right[i] * scale, -1.0f, 1.0f) * 32767.0f));
  }
  return pcm;
}

bool encode(const std::vector<short>& pcm, const std::string& path) {
  lame_t lame = lame_init();
  if (lame == nullptr) return false;
  lame_set_num_channels(lame, 2);
  lame_set_in_samplerate(lame, RATE);
  lame_set_out_samplerate(lame, RATE);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, 7);
  bool ok = lame_init_params(lame) >= 0;
  std::FILE* f = ok ? std::fopen(path.c_str(), "wb") : nullptr;
  ok = f != nullptr;
  const int frames = static_cast<int>(pcm.size() / 2);
  const int chunk = 8192;
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * chunk + 7200));
  for (int at = 0; ok && at < frames; at += chunk) {
    const int count = std::min(chunk, frames - at);
    const int bytes = lame_encode_buffer_interleaved(lame, const_cast<short*>(&pcm[2 * static_cast<std::size_t>(at)]),
                                                     count, out.data(), static_cast<int>(out.size()));
    ok = bytes >= 0 && std::fwrite(out.data(), 1, static_cast<std::size_t>(bytes), f) == static_cast<std::size_t>(bytes);
  }
  if (ok) {
    const int bytes = lame_encode_flush(lame, out.data(), static_cast<int>(out.size()));
    ok = bytes >= 0 && std::fwrite(out.data(), 1, static_cast<std::size_t>(bytes), f) == static_cast<std::size_t>(bytes);
  }
  if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  lame_close(lame);
  return ok;
}

}  // namespace

// The three tracks' file names, for the check.
extern const char* const MUSIC_FILES[3];
const char* const MUSIC_FILES[3] = {"01-slow-hulls.mp3", "02-signal-memory.mp3", "03-quota-night.mp3"};

bool makeMusic(const std::string& folder) {
  const Track tracks[3] = {
      {MUSIC_FILES[0], 1201, 64.0, 50, {0, 2, 3, 5, 7, 9, 10}, {0, 5, 3, 4}, 76.0},   // D dorian
      {MUSIC_FILES[1], 2203, 58.0, 45, {0, 2, 4, 7, 9}, {0, 3, 1, 4}, 80.0},         // A major pentatonic
      {MUSIC_FILES[2], 3307, 70.0, 52, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 2, 6}, 72.0},  // E aeolian
  };
  bool ok = true;
  for (const Track& t : tracks) ok = encode(render(t), folder + "/" + t.file) && ok;
  return ok;
}
