// Helpers for the system's texts, which are code-page-437 byte strings. Only the
// ASCII letters change case and count as letters: bytes 0x80-0xFF are never
// touched, whatever locale the process runs under. Trimming removes blanks
// (0x20) unless a caller names other bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::text {

constexpr bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }
constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// A key code's letter in upper case (keys above 255 are returned unchanged).
constexpr int upperKey(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

std::string upper(std::string_view s);
std::string lower(std::string_view s);

// The text without the given bytes at its end, start, or both ends.
std::string trimRight(std::string_view s, std::string_view bytes = " ");
std::string trimLeft(std::string_view s, std::string_view bytes = " ");
std::string trim(std::string_view s, std::string_view bytes = " ");

// The same as views into s, for loops that must not allocate; the view lives
// only as long as the bytes of s.
std::string_view viewTrimRight(std::string_view s, std::string_view bytes = " ");
std::string_view viewTrim(std::string_view s, std::string_view bytes = " ");

bool equalNoCase(std::string_view a, std::string_view b);
// Order ignoring case; texts equal that way are ordered by their bytes.
bool lessNoCase(std::string_view a, std::string_view b);

// Whether the text holds nothing but blanks, tabs, carriage returns and line
// feeds (an empty text included).
bool isBlank(std::string_view s);

// The text cut or filled on the right with `fill` to exactly `width` bytes.
std::string padRight(std::string_view s, size_t width, char fill = ' ');

}  // namespace kv::text
