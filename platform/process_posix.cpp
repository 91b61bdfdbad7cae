#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

extern char** environ;

namespace zarn {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// What posix_spawnp gets as the program: a name without a folder that the
// working folder holds becomes "./name", so that the working folder comes
// before PATH.
std::string ProgramToSpawn(const std::string& program) {
  if (program.find('/') == std::string::npos && IsExecutableFile("./" + program)) return "./" + program;
  return program;
}

// Starts args[0] with the arguments; on success *pid is the child.
bool Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* files, char* const* envp, pid_t* pid) {
  if (args.empty()) return false;
  const std::string program = ProgramToSpawn(args[0]);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return posix_spawnp(pid, program.c_str(), files, nullptr, argv.data(), envp) == 0;
}

// Waits for the child to end; returns its wait status.
int WaitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The caller's environment with `added` ("NAME=value") in place of the
// entries of the same names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const size_t equals = entry.find('=');
    bool replaced = false;
    for (const std::string& a : added)
      replaced = replaced || (equals != std::string::npos && a.compare(0, equals + 1, entry, 0, equals + 1) == 0);
    if (!replaced) entries.push_back(entry);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

}  // namespace

std::string ProgramFileName(const std::string& name) { return name; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void UseBinaryStandardStreams() {}

bool RunProgram(const std::string& command_line, bool /*hidden*/, bool wait) {
  pid_t pid = 0;
  if (!Spawn(SplitCommandLine(command_line), nullptr, environ, &pid)) return false;
  if (wait) WaitForEnd(pid);
  return true;
}

int RunToCompletion(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& input_path, const std::string& output_path) {
  std::vector<std::string> entries = EnvironmentWith(environment);
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const bool started = Spawn(arguments, &files, envp.data(), &pid);
  posix_spawn_file_actions_destroy(&files);
  if (!started) return -1;
  const int status = WaitForEnd(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zarn
