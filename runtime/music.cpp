#include "runtime/music.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstddef>
#include <utility>

#include "runtime/raster.h"

namespace Runtime {
namespace {

struct TrackPlan {
  const char* name;
  std::uint64_t seed;
  int rootMidi;           // the drone's pitch class sits here, an octave down
  double bpm;
  double seconds;         // total length, tail included
  int beatsPerChord;
  double arpStep;         // beats between arpeggio notes
  double bellChance;      // chance of a bell on each beat
  std::array<std::array<int, 4>, 4> chords;  // semitones from the root
};

// Three calm pieces: a slow minor drift, a bright lydian glow, a deep tide.
const TrackPlan PLANS[] = {
    {"drift_between_suns", 0xD21F7001ull, 50, 66.0, 132.0, 8, 0.5, 0.16,
     {{{0, 3, 7, 14}, {-4, 0, 3, 7}, {3, 7, 10, 14}, {-2, 2, 5, 12}}}},
    {"lanterns_of_the_core", 0x1A77E2B5ull, 53, 72.0, 144.0, 8, 1.0 / 3.0, 0.22,
     {{{0, 4, 7, 11}, {2, 6, 9, 14}, {4, 7, 11, 14}, {-1, 2, 6, 9}}}},
    {"tidewater_signal", 0x71DE3A7Cull, 52, 56.0, 158.0, 8, 0.5, 0.12,
     {{{0, 3, 7, 14}, {-4, 0, 3, 7}, {3, 7, 10, 12}, {-2, 0, 5, 10}}}},
};
constexpr int PLAN_COUNT = static_cast<int>(sizeof(PLANS) / sizeof(PLANS[0]));

// A sine table read with a 32-bit phase: fast and exactly repeatable.
constexpr int TABLE_BITS = 12;
constexpr int TABLE_SIZE = 1 << TABLE_BITS;

const std::vector<float>& sineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(TABLE_SIZE + 1);
    for (int i = 0; i <= TABLE_SIZE; ++i) t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / TABLE_SIZE));
    return t;
  }();
  return table;
}

inline double sineAt(const float* t, std::uint32_t phase) {
  const std::uint32_t i = phase >> (32 - TABLE_BITS);
  const double frac = static_cast<double>(phase & ((1u << (32 - TABLE_BITS)) - 1)) *
                      (1.0 / static_cast<double>(1u << (32 - TABLE_BITS)));
  return t[i] + (t[i + 1] - t[i]) * frac;
}

std::uint32_t phaseStep(double freq) {
  return static_cast<std::uint32_t>(std::llround(freq / SAMPLE_RATE * 4294967296.0));
}

double midiFreq(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

struct Partial {
  double ratio, amp, decay;  // decay: extra per-second fall-off of this partial
};

enum class Voice { Pad, Pluck, Bell, Drone };

struct Note {
  double start;  // seconds
  double length; // seconds before the release begins
  double midi;
  double amp;
  double pan;    // 0 left .. 1 right
  Voice voice;
};

class Mixer {
 public:
  explicit Mixer(std::size_t frames) : left_(frames, 0.0f), right_(frames, 0.0f) {}

  void play(const Note& n) {
    switch (n.voice) {
      case Voice::Pad: {
        static const Partial p[] = {{1, 1.0, 0}, {2, 0.32, 0.02}, {3, 0.14, 0.04}};
        additive(n, p, 3, 2.8, 3.6, 0.0, 0.004);
        break;
      }
      case Voice::Drone: {
        static const Partial p[] = {{1, 1.0, 0}, {2, 0.22, 0}, {3, 0.05, 0}};
        additive(n, p, 3, 3.0, 4.0, 0.0, 0.0);
        break;
      }
      case Voice::Pluck: {
        static const Partial p[] = {{1, 1.0, 0}, {2, 0.3, 1.4}, {3, 0.12, 2.6}, {5, 0.03, 4.0}};
        additive(n, p, 4, 0.008, 1.6, 1.1, 0.0);
        break;
      }
      case Voice::Bell:
        bell(n);
        break;
    }
  }

  std::vector<float>& left() { return left_; }
  std::vector<float>& right() { return right_; }

 private:
  // Sum of partials under an attack / hold / release envelope. decayTau > 0
  // makes the body fade from the start (plucked); chorus detunes a second
  // copy of every partial by that ratio (pads).
  void additive(const Note& n, const Partial* partials, int count, double attack, double release,
                double decayTau, double chorus) {
    const double f0 = midiFreq(n.midi);
    const std::size_t start = static_cast<std::size_t>(n.start * SAMPLE_RATE);
    const std::size_t holdEnd = static_cast<std::size_t>((n.start + n.length) * SAMPLE_RATE);
    const std::size_t end = std::min(left_.size(), holdEnd + static_cast<std::size_t>(release * SAMPLE_RATE));
    if (start >= end) return;
    const double gl = std::cos(n.pan * std::numbers::pi * 0.5) * n.amp, gr = std::sin(n.pan * std::numbers::pi * 0.5) * n.amp;
    const double attackStep = 1.0 / (attack * SAMPLE_RATE);
    // Six time constants over the release: the note ends at 1/400 of its
    // level, too quiet for the cut to click.
    const double releaseFall = std::exp(-6.0 / (release * SAMPLE_RATE));
    const double bodyFall = decayTau > 0.0 ? std::exp(-1.0 / (decayTau * SAMPLE_RATE)) : 1.0;
    struct Osc {
      std::uint32_t phase, step;
      double amp, fall;
    };
    Osc oscs[16];
    int oscCount = 0;
    for (int k = 0; k < count; ++k) {
      // Only the lower partials get a detuned twin: that is where the
      // chorus is heard.
      const int copies = chorus > 0.0 && k < 2 ? 2 : 1;
      for (int c = 0; c < copies && oscCount < 16; ++c) {
        const double freq = f0 * partials[k].ratio * (c == 0 ? 1.0 : 1.0 + chorus);
        if (freq >= SAMPLE_RATE * 0.45) continue;
        const double fall = partials[k].decay > 0.0 ? std::exp(-partials[k].decay / SAMPLE_RATE) : 1.0;
        oscs[oscCount++] = {static_cast<std::uint32_t>(k * 0x2F000000u + c * 0x51000000u), phaseStep(freq),
                            partials[k].amp / copies, fall};
      }
    }
    // Block by block, so the partials are summed in a buffer that stays in
    // the cache; the envelope is the same for every partial.
    const float* table = sineTable().data();
    constexpr std::size_t BLOCK = 1024;
    double sum[BLOCK];
    double rise = 0.0, body = 1.0, tail = 1.0;
    for (std::size_t from = start; from < end; from += BLOCK) {
      const std::size_t n = std::min(BLOCK, end - from);
      std::fill(sum, sum + n, 0.0);
      for (int o = 0; o < oscCount; ++o) {
        Osc& osc = oscs[o];
        for (std::size_t j = 0; j < n; ++j) {
          sum[j] += sineAt(table, osc.phase) * osc.amp;
          osc.phase += osc.step;
          osc.amp *= osc.fall;
        }
      }
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = from + j;
        rise = std::min(1.0, rise + attackStep);
        if (i >= holdEnd) tail *= releaseFall;
        const double s = sum[j] * rise * rise * body * tail;
        body *= bodyFall;
        left_[i] = static_cast<float>(left_[i] + s * gl);
        right_[i] = static_cast<float>(right_[i] + s * gr);
      }
    }
  }

  // Two-operator FM: an inharmonic modulator whose depth dies away quickly
  // gives the strike, the carrier rings on.
  void bell(const Note& n) {
    const double f0 = midiFreq(n.midi);
    const std::size_t start = static_cast<std::size_t>(n.start * SAMPLE_RATE);
    const std::size_t ring = static_cast<std::size_t>(7.0 * SAMPLE_RATE);
    const std::size_t end = std::min(left_.size(), start + ring);
    const double fadeFrom = 6.0 * SAMPLE_RATE, fadeStep = 1.0 / SAMPLE_RATE;  // last second fades out
    const double gl = std::cos(n.pan * std::numbers::pi * 0.5) * n.amp, gr = std::sin(n.pan * std::numbers::pi * 0.5) * n.amp;
    const float* table = sineTable().data();
    const std::uint32_t carrierStep = phaseStep(f0), modStep = phaseStep(f0 * 3.5);
    const std::uint32_t shimmerStep = phaseStep(f0 * 2.76);
    std::uint32_t carrier = 0, mod = 0, shimmer = 0;
    const double ampFall = std::exp(-1.0 / (2.4 * SAMPLE_RATE));
    const double indexFall = std::exp(-1.0 / (0.45 * SAMPLE_RATE));
    const double shimmerFall = std::exp(-1.0 / (0.9 * SAMPLE_RATE));
    double amp = 1.0, index = 1.0, shimmerAmp = 0.18, rise = 0.0;
    const double riseStep = 1.0 / (0.004 * SAMPLE_RATE);
    for (std::size_t i = start; i < end; ++i) {
      rise = std::min(1.0, rise + riseStep);
      const double depth = (1.8 * index + 0.25) * sineAt(table, mod);
      const std::uint32_t offset = static_cast<std::uint32_t>(
          static_cast<std::int64_t>(std::llround(depth / (2.0 * std::numbers::pi) * 4294967296.0)));
      const double age = static_cast<double>(i - start);
      const double fade = age > fadeFrom ? 1.0 - (age - fadeFrom) * fadeStep : 1.0;
      const double s = (sineAt(table, carrier + offset) + shimmerAmp * sineAt(table, shimmer)) * amp * rise * fade;
      left_[i] = static_cast<float>(left_[i] + s * gl);
      right_[i] = static_cast<float>(right_[i] + s * gr);
      carrier += carrierStep;
      mod += modStep;
      shimmer += shimmerStep;
      amp *= ampFall;
      index *= indexFall;
      shimmerAmp *= shimmerFall;
    }
  }

  // Single precision is plenty for the mix and halves the memory.
  std::vector<float> left_, right_;
};

// A plain Schroeder-Moorer hall: eight damped combs and four all-passes per
// side, the right side's delays a little longer for width.
class Reverb {
 public:
  explicit Reverb(int spread) {
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int passes[4] = {556, 441, 341, 225};
    for (int i = 0; i < 8; ++i) combs_[i].buf.assign(static_cast<std::size_t>(combs[i] + spread), 0.0);
    for (int i = 0; i < 4; ++i) passes_[i].buf.assign(static_cast<std::size_t>(passes[i] + spread), 0.0);
  }

  double process(double in) {
    double out = 0.0;
    for (Comb& c : combs_) {
      const double y = c.buf[c.pos];
      c.store = y * (1.0 - DAMP) + c.store * DAMP;
      c.buf[c.pos] = in + c.store * FEEDBACK;
      if (++c.pos == c.buf.size()) c.pos = 0;
      out += y;
    }
    for (Pass& p : passes_) {
      const double y = p.buf[p.pos];
      p.buf[p.pos] = out + y * 0.5;
      if (++p.pos == p.buf.size()) p.pos = 0;
      out = y - out;
    }
    return out;
  }

 private:
  static constexpr double FEEDBACK = 0.86;
  static constexpr double DAMP = 0.3;
  struct Comb {
    std::vector<double> buf;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct Pass {
    std::vector<double> buf;
    std::size_t pos = 0;
  };
  Comb combs_[8];
  Pass passes_[4];
};

std::vector<Note> compose(const TrackPlan& plan) {
  Rng rng(plan.seed);
  std::vector<Note> notes;
  const double beat = 60.0 / plan.bpm;
  const double chordLen = beat * plan.beatsPerChord;
  const double lastStart = plan.seconds - 4.0;  // the last chord rings into the fade-out
  int chordIndex = 0;
  int arpPos = 4;
  for (double t = 0.0; t + chordLen <= lastStart + 1e-9; t += chordLen, ++chordIndex) {
    const auto& chord = plan.chords[static_cast<std::size_t>(chordIndex % 4)];
    const double progress = t / lastStart;
    const bool lastChord = t + 2.0 * chordLen > lastStart + 1e-9;
    const double hold = lastChord ? chordLen * 1.5 : chordLen;
    // Pads: the chord spread over an octave and a half, slightly staggered.
    for (int v = 0; v < 4; ++v) {
      const double stagger = rng.range(0.0, 0.35);
      const double pan = rng.range(0.25, 0.75);
      notes.push_back({t + stagger, hold + 0.4, plan.rootMidi + chord[static_cast<std::size_t>(v)] + (v >= 2 ? 12.0 : 0.0),
                       0.075, pan, Voice::Pad});
    }
    notes.push_back({t, hold + 0.4, plan.rootMidi - 12.0 + (chord[0] < 0 ? chord[0] + 12 : chord[0]) % 12,
                     0.16, 0.5, Voice::Drone});
    // The arpeggio comes in after the opening, thins out towards the end.
    const double density = progress < 0.12 ? 0.0 : progress > 0.86 ? 0.25 : 0.55 + 0.35 * std::sin(progress * std::numbers::pi);
    const int steps = static_cast<int>(std::lround(plan.beatsPerChord / plan.arpStep));
    for (int s = 0; s < steps && !lastChord; ++s) {
      const double roll = rng.unit();
      if (roll >= density) continue;
      const int move = rng.below(5) - 2;
      arpPos = std::clamp(arpPos + (move == 0 ? 1 : move), 0, 9);
      const int octave = arpPos / 4, tone = arpPos % 4;
      const double velocity = rng.range(0.55, 1.0);
      const double side = rng.range(0.0, 0.5);
      const double pan = 0.3 + 0.4 * (s % 2 == 0 ? side : side + 0.5);
      notes.push_back({t + s * plan.arpStep * beat, 0.05, plan.rootMidi + 12.0 + 12.0 * octave + chord[static_cast<std::size_t>(tone)],
                       0.055 * velocity, pan, Voice::Pluck});
    }
    // Bells now and then, high above the rest.
    for (int b = 0; b < plan.beatsPerChord && !lastChord; ++b) {
      const double roll = rng.unit();
      if (roll >= plan.bellChance) continue;
      const int tone = rng.below(4);
      const double pan = rng.range(0.1, 0.9);
      notes.push_back({t + b * beat, 0.0, plan.rootMidi + 24.0 + chord[static_cast<std::size_t>(tone)],
                       0.05, pan, Voice::Bell});
    }
  }
  return notes;
}

}  // namespace

int trackCount() { return PLAN_COUNT; }

const char* trackName(int index) { return PLANS[index].name; }

Pcm synthTrack(int index) {
  const TrackPlan& plan = PLANS[index];
  const std::size_t frames = static_cast<std::size_t>(plan.seconds * SAMPLE_RATE);
  Mixer mixer(frames);
  for (const Note& n : compose(plan)) mixer.play(n);

  Pcm pcm;
  pcm.left = std::move(mixer.left());
  pcm.right = std::move(mixer.right());
  std::vector<float>& l = pcm.left;
  std::vector<float>& r = pcm.right;
  Reverb revL(0), revR(23);
  const double fadeIn = 2.0 * SAMPLE_RATE, fadeOut = 7.0 * SAMPLE_RATE;
  double peak = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double in = (static_cast<double>(l[i]) + r[i]) * 0.015;
    const double wl = revL.process(in), wr = revR.process(in);
    double gain = 1.0;
    if (static_cast<double>(i) < fadeIn) gain = static_cast<double>(i) / fadeIn;
    const double left = static_cast<double>(frames - i);
    if (left < fadeOut) gain = std::min(gain, left / fadeOut);
    const double outL = (l[i] * 0.72 + wl * 1.1 + wr * 0.25) * gain;
    const double outR = (r[i] * 0.72 + wr * 1.1 + wl * 0.25) * gain;
    l[i] = static_cast<float>(outL);
    r[i] = static_cast<float>(outR);
    peak = std::max(peak, std::max(std::fabs(outL), std::fabs(outR)));
  }
  // Normalised so the loudest sample sits at TRACK_PEAK, never above it.
  const double k = peak > 0.0 ? TRACK_PEAK / peak : 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    l[i] = static_cast<float>(std::min(TRACK_PEAK, std::max(-TRACK_PEAK, l[i] * k)));
    r[i] = static_cast<float>(std::min(TRACK_PEAK, std::max(-TRACK_PEAK, r[i] * k)));
  }
  return pcm;
}

std::vector<std::uint8_t> encodeMp3(const Pcm& pcm) {
  std::vector<std::uint8_t> out;
  lame_global_flags* gf = lame_init();
  if (!gf) return out;
  lame_set_in_samplerate(gf, SAMPLE_RATE);
  lame_set_out_samplerate(gf, SAMPLE_RATE);
  lame_set_num_channels(gf, 2);
  lame_set_mode(gf, JOINT_STEREO);
  lame_set_brate(gf, 160);
  lame_set_VBR(gf, vbr_off);
  lame_set_quality(gf, 7);
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    return out;
  }
  constexpr int CHUNK = 8192;
  std::vector<unsigned char> buf(static_cast<std::size_t>(CHUNK * 5 / 4 + 7200));
  const std::size_t frames = pcm.left.size();
  bool ok = true;
  for (std::size_t at = 0; at < frames && ok; at += CHUNK) {
    const int n = static_cast<int>(std::min<std::size_t>(CHUNK, frames - at));
    const int got = lame_encode_buffer_ieee_float(gf, pcm.left.data() + at, pcm.right.data() + at, n,
                                                  buf.data(), static_cast<int>(buf.size()));
    if (got < 0) ok = false;
    else out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  if (ok) {
    const int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (got < 0) ok = false;
    else out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  if (ok) {
    // The first frame is kept free for the Info tag (length and encoder
    // delay, for players that loop without a gap); fill it in now.
    const std::size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tag > 0 && tag <= out.size()) std::copy(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(tag), out.begin());
  }
  lame_close(gf);
  if (!ok) out.clear();
  return out;
}

}  // namespace Runtime
