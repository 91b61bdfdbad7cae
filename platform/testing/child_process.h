// Work run in a separate process, for tests of what two programs, or a user
// other than the file's owner, do to one file. The child is forked, runs the
// work and ends with its result; the parent waits for it.
#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace zarn {

// The user that the tests play "someone else" with: nobody.
inline constexpr uid_t kOtherUser = 65534;

// Whether the tests can act as another user (they run as root).
inline bool CanActAsOtherUser() { return ::geteuid() == 0; }

// Starts `work` in a child process; as kOtherUser when `as_other_user` is set
// and the tests run as root (otherwise as the same user). Returns the child's
// process id, or -1 when it could not be started.
inline pid_t StartChild(const std::function<bool()>& work, bool as_other_user = false) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (as_other_user && CanActAsOtherUser() && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(2);
  ::_exit(work() ? 0 : 1);
}

// Waits for a child of StartChild; true when its work returned true.
inline bool ChildSucceeded(pid_t child) {
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool RunInChild(const std::function<bool()>& work, bool as_other_user = false) {
  return ChildSucceeded(StartChild(work, as_other_user));
}

}  // namespace zarn
