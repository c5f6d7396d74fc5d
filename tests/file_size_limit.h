#pragma once
// The process's file size limit lowered for a scope, with SIGXFSZ ignored
// as the program ignores it, so that a write past the limit fails with
// EFBIG instead of ending the test program. Both are put back at the end of
// the scope.
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    struct rlimit small {};
    set_ = ::getrlimit(RLIMIT_FSIZE, &before_) == 0;
    small = before_;
    small.rlim_cur = bytes;
    set_ = set_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    if (set_) ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether the limit was lowered.
  bool set() const { return set_; }

 private:
  void (*oldHandler_)(int);
  struct rlimit before_ {};
  bool set_ = false;
};
