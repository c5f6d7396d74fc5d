#pragma once
// The files the game reads or writes from outside (the save file and its
// staging file, the language preference, the portrait, the slides, the
// music) are opened without blocking and used only when they are regular
// files: a FIFO would block the game for ever, a device could never end and
// a folder cannot be read. Anything else counts as a file that cannot be
// opened. No SDL here: the simulation's save code uses it too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum class RegularFileMode {
  Read,   // an existing file
  Write,  // created when missing, emptied only once it is known to be a regular file
};

// A descriptor of the path when it names a regular file, else -1. size, when
// given, receives the file's length in bytes. permissions are those of a
// file the write mode creates (before the process's umask).
int openRegularFile(const std::string& path, RegularFileMode mode, std::uint64_t* size = nullptr,
                    unsigned permissions = 0666);
// The same as a stdio stream of binary bytes; null when the path is not a
// regular file or cannot be opened.
std::FILE* openRegularStream(const std::string& path, RegularFileMode mode, std::uint64_t* size = nullptr);
// True when the path names a regular file that opens for reading.
bool isReadableRegularFile(const std::string& path);
