/*
 * Builds the game's run-time files and writes them to disk. allFiles lists every file's relative
 * path in a fixed order: the music tracks, then the portrait, then the comic slides. makeFile
 * takes an index into that same order, so the two must change together; it renders the asset,
 * encodes it as MP3 or PNG, and writes it under the given folder.
 */
#include "runtime/files.h"

#include <cstdio>
#include <filesystem>

#include "runtime/art.h"
#include "runtime/music.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ASSERT(x) ((void)0)
#include "stb_image_write.h"

namespace Runtime {
namespace {

// The sink stb calls with each chunk of encoded PNG; it appends the chunk to the byte vector
// passed as the context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& img) {
  std::vector<std::uint8_t> out;
  // Four channels per pixel with a row stride of width x 4. An empty result is what makeFile
  // reports as a failed encoding.
  stbi_write_png_to_func(appendBytes, &out, img.width, img.height, 4, img.rgba.data(),
                         img.width * 4);
  return out;
}

std::string portraitFile() { return "aurelind.png"; }

// Slides are numbered from 1 on disk: index 0 becomes comic/slide1.png.
std::string slideFile(int index) { return "comic/slide" + std::to_string(index + 1) + ".png"; }

std::string trackFile(int index) {
  return std::string("music/processed/") + trackName(index) + ".mp3";
}

std::vector<std::string> allFiles() {
  std::vector<std::string> files;
  for (int i = 0; i < trackCount(); ++i) files.push_back(trackFile(i));
  files.push_back(portraitFile());
  for (int i = 0; i < SLIDE_COUNT; ++i) files.push_back(slideFile(i));
  return files;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
  std::error_code ec;
  const std::filesystem::path p(path);
  // A failure here is kept in ec and not reported; it surfaces as the fopen failure below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close result is checked as well, since buffered bytes can still fail to reach the file
  // when it closes.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool makeFile(const std::string& folder, std::size_t index, std::string& error) {
  const std::size_t tracks = static_cast<std::size_t>(trackCount());
  std::vector<std::uint8_t> bytes;
  // Indices follow allFiles: with T tracks, T is the portrait and T+1 to T+5 are slides 0 to 4.
  if (index < tracks) {
    bytes = encodeMp3(synthTrack(static_cast<int>(index)));
  } else if (index == tracks) {
    bytes = encodePng(portrait());
  } else if (index < tracks + 1 + SLIDE_COUNT) {
    bytes = encodePng(slide(static_cast<int>(index - tracks - 1)));
  } else {
    error = "no run-time file number " + std::to_string(index);
    return false;
  }
  if (bytes.empty()) {
    error = "could not encode " + allFiles()[index];
    return false;
  }
  return writeBytes(folder + "/" + allFiles()[index], bytes, error);
}

}  // namespace Runtime
