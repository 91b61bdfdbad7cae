// EUpdateCheckError: the update server's version file could not be read as
// one. The message is Czech text in Windows-1250, fit to be shown as it is.
#pragma once

#include <stdexcept>

namespace zarn {

class EUpdateCheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zarn
