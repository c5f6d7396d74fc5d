#pragma once
// Where the program's files live: run-time files beside the executable when
// they are there (else relative to the working directory), the save file in
// the per-user preference folder (else in the working directory).
#include <string>

inline constexpr const char* SAVE_FILE_NAME = "vantorellis.save";

// The path to open for a run-time file named relative to the program's
// folder ("aurelind.png", "music/processed"): beside the executable when a
// readable file or folder of that name is there (a FIFO or a device does not
// count), otherwise the name unchanged. The executable's folder is asked of
// SDL once per run.
std::string assetPath(const std::string& name);
// The save file's full path, worked out once per run; the language
// preference is this path with ".lang" appended.
std::string savePath();

// The two rules with SDL's answers passed in: base is the executable's
// folder with its trailing separator (empty when unknown), prefFolder the
// preference folder with its trailing separator (null when there is none).
std::string assetPathUnder(const std::string& base, const std::string& name);
std::string savePathIn(const char* prefFolder);
