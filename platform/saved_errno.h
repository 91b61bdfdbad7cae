// Keeps errno across clean-up calls, so that a failure reports its own cause
// and not that of a close or remove made on the way out.
#pragma once

#include <cerrno>

namespace zarn {

class SavedErrno {
 public:
  SavedErrno() : value_(errno) {}
  ~SavedErrno() { errno = value_; }
  SavedErrno(const SavedErrno&) = delete;
  SavedErrno& operator=(const SavedErrno&) = delete;

 private:
  int value_;
};

}  // namespace zarn
