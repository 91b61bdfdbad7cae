#include "register/error_log.h"

#include "platform/ini_file.h"

namespace zarn {

std::vector<std::string> errorLogBlock(TDateTime moment, int statement_index, const std::string& message,
                                       const std::vector<std::string>& script) {
  std::vector<std::string> block = {
      std::string(37, '-'),
      "Zarn " + DateToStr(moment) + " " + TimeToStr(moment),
      "radek " + std::to_string(statement_index),
      "chyba " + message,
      "--",
  };
  block.insert(block.end(), script.begin(), script.end());
  return block;
}

bool appendToErrorLog(const std::vector<std::string>& block) {
  return UpdateTextLines(kErrorLogFile, [&block](std::vector<std::string>* lines, bool) {
    lines->insert(lines->end(), block.begin(), block.end());
    return FileUpdate::kWrite;
  });
}

}  // namespace zarn
