// What kvdb writes. To a pipe or a file every byte goes out as it is, in the
// documented format; to a terminal, text from tables and indexes is shown
// visibly (control bytes as ^[, ^? and the like, other bytes as their code page
// 437 glyphs), so that escape sequences stored in a table cannot retitle, clear
// or otherwise steer the user's terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kvdb {

// The text as a terminal should show it: each byte below 0x20 and 0x7F as '^'
// and its caret letter, every other byte as the UTF-8 of its code page 437 glyph.
std::string visibleText(std::string_view bytes);

// Whether standard output is a terminal (what goes there is then made visible).
bool stdoutIsTerminal();

// Writes the fields separated by tabs and ended by a line feed to standard
// output; made visible when standard output is a terminal.
void printFields(const std::vector<std::string>& fields);

// Writes one message line to standard error; made visible when it is a terminal.
void printError(const std::string& message);

}  // namespace kvdb
