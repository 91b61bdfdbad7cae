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

// The wide name of a path held in one of our strings. Paths that the system
// gives back and that the tools take are UTF-8; paths in the programs' text
// (a folder in an INI file) are Windows-1250 like the rest of it. A string
// that is valid UTF-8 is taken as UTF-8, any other as Windows-1250: Czech
// text in Windows-1250 practically never forms valid UTF-8 sequences, and
// plain ASCII reads the same either way. Both separators stay as they are;
// the W functions take either.
std::wstring WidePath(std::string_view path);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace zarn
