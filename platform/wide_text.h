// Text for the wide (UTF-16) calls of the Windows side of platform/: the
// programs' Windows-1250 text through the one codec of platform/win1250.h,
// the tools' UTF-8 through the system. Defined for Windows only
// (wide_text_windows.cpp), where wchar_t is a UTF-16 code unit.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

std::wstring WideFromWin1250(std::string_view text);
// A character the code page lacks becomes '?'.
std::string Win1250FromWide(std::wstring_view text);

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace zarn
