// Writing the run-time files: the portrait, the comic panels and the music,
// under one output folder laid out as the game looks for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/raster.h"

namespace Runtime {

// PNG bytes of an RGBA picture (stb_image_write, fixed settings).
std::vector<std::uint8_t> encodePng(const Image& img);

// Relative file names, in the order the generator makes them.
std::string portraitFile();             // "aurelind.png"
std::string slideFile(int index);       // "comic/slide1.png" .. "comic/slide5.png"
std::string trackFile(int index);       // "music/processed/<name>.mp3"
std::vector<std::string> allFiles();

// Makes one file (by its index in allFiles()) and writes it under folder,
// creating the subfolders. False with a message when it cannot be written.
bool makeFile(const std::string& folder, std::size_t index, std::string& error);

// Writes bytes to path, creating parent folders.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error);

}  // namespace Runtime
