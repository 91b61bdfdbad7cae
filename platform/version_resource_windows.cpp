#include <windows.h>

#include <vector>

#include "platform/version_resource.h"
#include "platform/wide_text.h"

namespace zarn {

bool ReadFixedFileVersion(const std::string& path, FixedFileVersion* version) {
  const std::wstring file = WidePath(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return false;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", &fixed, &length) || fixed == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  const auto* v = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  if (v->dwSignature != VS_FFI_SIGNATURE) return false;
  *version = {v->dwFileVersionMS, v->dwFileVersionLS};
  return true;
}

}  // namespace zarn
