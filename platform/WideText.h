#pragma once
// The program's strings on Windows are UTF-8; the system's wide (UTF-16) API takes and gives
// UTF-16. These convert at that edge, so names outside the ANSI code page survive.

#include <string>

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Widen(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(const std::wstring& text);
