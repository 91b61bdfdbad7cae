// The program that the process tests start; it tells what it was given.
//   process_child write MS FILE ARGUMENT...  waits MS milliseconds, then
//                                            writes each argument on a line
//                                            of its own into FILE
//   process_child echo CODE               copies standard input to standard
//                                         output, then the variable
//                                         PROCESS_CHILD_TEXT to standard
//                                         error, and exits with CODE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    std::ofstream out(argv[3], std::ios::binary);
    for (int i = 4; i < argc; ++i) out << argv[i] << '\n';
    return out ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "echo") == 0) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, n, stdout);
    std::fflush(stdout);
    const char* text = std::getenv("PROCESS_CHILD_TEXT");
    std::fputs(text != nullptr ? text : "(unset)", stderr);
    return std::atoi(argv[2]);
  }
  return 2;
}
