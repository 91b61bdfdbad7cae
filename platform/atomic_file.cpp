#include "platform/atomic_file.h"

namespace zarn {

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  return replacement.Write(bytes) && replacement.Commit();
}

bool UpdateFileAtomically(const std::string& path,
                          const std::function<FileUpdate(std::string* bytes, bool exists)>& change) {
  FileReplacement replacement(path, TargetLink::kFollow, MissingTarget::kLockEmpty);
  std::string bytes;
  if (!replacement.ReadTarget(&bytes)) return false;
  if (change(&bytes, replacement.TargetExisted()) == FileUpdate::kLeave) return true;
  return replacement.Write(bytes) && replacement.Commit();
}

}  // namespace zarn
