#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "platform/process.h"
#include "platform/wide_text.h"

namespace zarn {
namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// SearchPathW in the folders of `folders` (separated by ';'), adding ".exe"
// to a name without an extension. Empty when not found.
std::wstring SearchFolders(const std::wstring& folders, const std::wstring& name) {
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = SearchPathW(folders.c_str(), name.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                found.data(), nullptr);
    if (n == 0) return std::wstring();
    if (n < found.size()) return found.substr(0, n);
    found.resize(n);
  }
}

std::wstring PathVariable() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  return path;
}

// The file of the program a command line names: a name with a folder as it
// stands (or with ".exe" added), a bare name from the working folder, then
// from PATH. Empty when there is none.
std::wstring FindProgram(const std::wstring& name) {
  if (name.empty()) return name;
  if (name.find_first_of(L"\\/:") != std::wstring::npos) {
    if (IsFile(name)) return name;
    const size_t dot = name.find_last_of(L'.');
    const bool has_extension = dot != std::wstring::npos && name.find_first_of(L"\\/", dot) == std::wstring::npos;
    return !has_extension && IsFile(name + L".exe") ? name + L".exe" : std::wstring();
  }
  const std::wstring here = SearchFolders(L".", name);
  return here.empty() ? SearchFolders(PathVariable(), name) : here;
}

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds a blank, a tab or a quote (or is empty), with quotes
// and the backslashes before them and before the closing quote escaped.
void AppendQuoted(const std::wstring& argument, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += argument;
    return;
  }
  *line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  line->append(2 * backslashes, L'\\');
  *line += L'"';
}

// The caller's environment block with `added` ("NAME=value") in place of
// the entries of the same names (compared without regard to case).
std::wstring EnvironmentBlockWith(const std::vector<std::wstring>& added) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* e = strings; e != nullptr && *e != L'\0'; e += wcslen(e) + 1) {
    const std::wstring entry = e;
    // Entries such as "=C:=C:\\" start with their '='.
    const size_t equals = entry.find(L'=', 1);
    const int length = static_cast<int>(equals + 1);
    bool replaced = false;
    for (const std::wstring& a : added)
      replaced = replaced || (equals != std::wstring::npos && a.size() >= equals + 1 &&
                              CompareStringOrdinal(a.c_str(), length, entry.c_str(), length, TRUE) == CSTR_EQUAL);
    if (!replaced) block += entry + L'\0';
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  for (const std::wstring& a : added) block += a + L'\0';
  block += L'\0';
  return block;
}

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

}  // namespace

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// No separate program path in the behaviour's sense: the program is found as
// the header says and the process sees the command line as given.
bool RunProgram(const std::string& command_line, bool hidden, bool wait) {
  const std::vector<std::string> args = SplitCommandLine(command_line);
  if (args.empty()) return false;
  const std::wstring program = FindProgram(WidePath(args[0]));
  if (program.empty()) return false;
  std::wstring line = WidePath(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  startup.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &startup, &process))
    return false;
  const Handle process_handle(process.hProcess), thread_handle(process.hThread);
  if (wait) {
    // A program with windows is first let finish its start (a console
    // program returns at once), then waited for to its end.
    WaitForInputIdle(process.hProcess, INFINITE);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  return true;
}

int RunToCompletion(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& input_path, const std::string& output_path) {
  if (arguments.empty()) return -1;
  const std::wstring program = FindProgram(WideFromUtf8(arguments[0]));
  if (program.empty()) return -1;
  std::wstring line;
  for (const std::string& a : arguments) AppendQuoted(WideFromUtf8(a), &line);
  std::vector<std::wstring> added;
  for (const std::string& e : environment) added.push_back(WideFromUtf8(e));
  std::wstring block = EnvironmentBlockWith(added);

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Handle input(CreateFileW(WideFromUtf8(input_path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const Handle output(CreateFileW(WideFromUtf8(output_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input.valid() || !output.valid()) return -1;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  // Detached: the tool needs no console of its own besides the files, and a
  // console host made for it could hold them open after the tool ended.
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, block.data(), nullptr, &startup, &process))
    return -1;
  const Handle process_handle(process.hProcess), thread_handle(process.hThread);
  DWORD exit_code = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &exit_code))
    return -1;
  return static_cast<int>(exit_code);
}

}  // namespace zarn
