// Operating-system helpers: file lookup that tolerates DOS-style case differences,
// case-insensitive directory listing, environment variables, the program's own
// directory, and replacing a file atomically. Paths use "/" as separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::os {

// The path of an existing regular file: `path` itself when it exists, else the
// entry of its directory whose name matches the last component ignoring case
// (the first in name order). nullopt when neither exists.
std::optional<std::string> findFile(const std::string& path);

bool fileExists(const std::string& path);  // a regular file, exact name

// Names (not paths) of the regular files in `dir` ("" = current directory) that
// match `pattern` ignoring case ('*' any run, '?' one character), sorted by
// name ignoring case. An unreadable directory gives an empty list.
std::vector<std::string> listDir(const std::string& dir, std::string_view pattern);

// Case-insensitive wildcard match of a whole name ('*' and '?').
bool wildMatch(std::string_view pattern, std::string_view name);

// True for a non-empty name without a directory part, a drive, "." or "..",
// and without control characters; false for anything a caller must refuse.
bool isPlainFileName(std::string_view name);

// The value of an environment variable, "" when unset.
std::string getEnv(const std::string& name);

// The directory of the running program, ending in "/"; "" when unknown.
std::string programDir();

// Where the files delivered with the program (help table, bundled templates)
// are looked for, in order: beside the program, then ../share/kestrovane/ from
// there (an installed tree). Each ends in "/"; empty when the program's
// directory is unknown.
std::vector<std::string> dataDirs();

// A directory prefix as messages show it: "" (the current directory) as the
// current directory's path with a final "/".
std::string shownDir(const std::string& prefix);

// Directory part of a path including the trailing "/", "" when there is none.
std::string dirName(const std::string& path);
// Last component of a path.
std::string baseName(const std::string& path);

// Replaces `path` with `content` through an AtomicFile (atomic_file.h), flushed
// to disk unless flush is false (for files that can be rebuilt). On failure the
// old file is left as it was and kv::RuntimeError names the file and the reason.
void replaceFile(const std::string& path, std::string_view content, bool flush = true);

}  // namespace kv::os
