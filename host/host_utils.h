// Small utilities of the program's start-up.

#pragma once

#include <string>
#include <vector>

// Gives the process a console of its own and points stdout and stderr at it.
void openDebugConsole();
// The command-line arguments after the program's own path, in UTF-8; an
// argument that is not valid UTF-16 stays in its place as an empty string.
std::vector<std::string> engineArguments();
// UTF-8 of at most the first 32,767 units of text; empty when text is null or
// not valid UTF-16.
std::string utf8FromWide(const wchar_t *text);
// The folder that holds the running program, without a trailing backslash.
std::wstring programFolder();
