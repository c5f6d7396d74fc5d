// The generator's code itself, compiled as the tests are (so the sanitizer
// builds watch it): the synthesised samples before encoding, and pictures
// and tracks made in this process matching the files another build made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/files.h"
#include "runtime/music.h"

namespace {

using FileBytes = std::vector<std::uint8_t>;

FileBytes builtFile(const std::string& name) {
  std::ifstream in(std::string(VANTORELLIS_RUNTIME_DIR) + "/" + name, std::ios::binary);
  return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Under the sanitizers one track is synthesised (they watch the same code for
// every track); the optimised build checks them all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kTracksChecked = 1;
#else
constexpr int kTracksChecked = 1 << 20;
#endif

TEST(RuntimeMusic, EveryTrackIsCalmStereoBelowFullScaleAndItsOwn) {
  std::set<std::vector<float>> openings;
  for (int i = 0; i < std::min(Runtime::trackCount(), kTracksChecked); ++i) {
    SCOPED_TRACE(Runtime::trackName(i));
    const Runtime::Pcm pcm = Runtime::synthTrack(i);
    ASSERT_EQ(pcm.left.size(), pcm.right.size());
    const double seconds = static_cast<double>(pcm.left.size()) / Runtime::SAMPLE_RATE;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
    double peak = 0.0, sumSq = 0.0, sideSq = 0.0;
    bool finite = true;
    for (std::size_t k = 0; k < pcm.left.size(); ++k) {
      const double l = pcm.left[k], r = pcm.right[k];
      finite = finite && std::isfinite(l) && std::isfinite(r);
      peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
      sumSq += l * l + r * r;
      sideSq += (l - r) * (l - r);
    }
    ASSERT_TRUE(finite);
    const double rms = std::sqrt(sumSq / (2.0 * pcm.left.size()));
    // Normalised with headroom: the loudest sample sits at about -3 dBFS.
    EXPECT_LE(peak, Runtime::TRACK_PEAK + 1e-6);
    EXPECT_GE(peak, Runtime::TRACK_PEAK * 0.999);
    // Calm but present: between about -26 and -12 dBFS on average.
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(rms, 0.25);
    EXPECT_GT(sideSq, sumSq * 0.001) << "left and right should differ";
    // Fades in from silence and out to it, so a playlist joins smoothly.
    EXPECT_LT(std::fabs(pcm.left.front()) + std::fabs(pcm.left.back()), 1e-3);
    // Ten seconds in, each piece sounds like itself.
    const std::size_t from = 10 * Runtime::SAMPLE_RATE;
    EXPECT_TRUE(openings.insert(std::vector<float>(pcm.left.begin() + from, pcm.left.begin() + from + 4096)).second);
    // What this build synthesises encodes to exactly the file the build made.
    EXPECT_TRUE(Runtime::encodeMp3(pcm) == builtFile(Runtime::trackFile(i)));
  }
}

TEST(RuntimeArt, PicturesMadeHereMatchTheBuiltFiles) {
  EXPECT_TRUE(Runtime::encodePng(Runtime::portrait()) == builtFile(Runtime::portraitFile()));
  for (int i = 0; i < Runtime::SLIDE_COUNT; ++i)
    EXPECT_TRUE(Runtime::encodePng(Runtime::slide(i)) == builtFile(Runtime::slideFile(i)))
        << Runtime::slideFile(i);
}

TEST(RuntimeArt, TheAuditTerminalsStayInsideThePanelWithoutOverlapping) {
  const std::vector<Runtime::Terminal> t = Runtime::auditTerminals();
  ASSERT_FALSE(t.empty());
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_GE(t[i].x, 0);
    EXPECT_LE(t[i].x + t[i].w, Runtime::SLIDE_W);
    EXPECT_GE(t[i].y, 0);
    EXPECT_LE(t[i].y + t[i].h, Runtime::SLIDE_H);
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(t[i].x < t[j].x + t[j].w && t[j].x < t[i].x + t[i].w && t[i].y < t[j].y + t[j].h &&
                   t[j].y < t[i].y + t[i].h)
          << i << " overlaps " << j;
  }
}

}  // namespace
