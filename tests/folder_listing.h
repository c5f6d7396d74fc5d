#pragma once
// Everything that stands in a folder, its subfolders included, as one text
// to compare before and after: each entry's path within the folder, its kind
// (a link is listed as a link, never followed), a link's target and a
// file's bytes. Two listings are equal only when no file, folder or link was
// made, removed or changed (within the folders that may be entered).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string folderListing(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  std::error_code error;
  const auto options = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator it(folder, options, error), end; !error && it != end; it.increment(error)) {
    const fs::path& at = it->path();
    std::string line = at.lexically_relative(folder).string();
    const fs::file_type kind = fs::symlink_status(at).type();
    if (kind == fs::file_type::symlink) {
      line += " -> " + fs::read_symlink(at).string();
    } else if (kind == fs::file_type::directory) {
      line += "/";
    } else if (kind == fs::file_type::regular) {
      std::ifstream in(at, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      line += ": " + bytes.str();
    } else {
      line += " (other)";
    }
    lines.push_back(line);
  }
  if (error) lines.push_back("<cannot list: " + error.message() + ">");
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}
