/*
 * Looks files up without regard to letter case, lists directories, splits paths and replaces files
 * whole. Lookup and listing both read the directory through regularFiles, which joins directory
 * and name as they are, so a directory must be empty or end in "/". dirName keeps that slash and
 * listDir adds it. Failures to find or read come back as empty results, while replaceFile reports
 * its failures by exception.
 */
#include "platform/os/os.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/error.h"
#include "platform/os/atomic_file.h"
#include "platform/text.h"

namespace kv::os {

namespace {

using text::equalNoCase;
using text::lessNoCase;
using text::upper;

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every regular file name in dir, unsorted.
std::vector<std::string> regularFiles(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (isRegular(dir + name)) out.push_back(std::move(name));
  }
  ::closedir(d);
  return out;
}

}  // namespace

std::string dirName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) { return isRegular(path); }

std::optional<std::string> findFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (isRegular(path)) return path;
  std::string dir = dirName(path), base = baseName(path);
  if (base.empty()) return std::nullopt;
  // readdir gives names in no fixed order. Sorting by bytes makes the choice repeatable: with
  // "DATA.DBF" and "data.dbf" present, "Data.dbf" finds "DATA.DBF".
  std::vector<std::string> names = regularFiles(dir);
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    if (equalNoCase(n, base)) return dir + n;
  return std::nullopt;
}

bool wildMatch(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || upper(p[pi]) == upper(s[si]))) {
      ++pi, ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes after it. With
      // "*.dbf" and "a.b.dbf", the first '.' matches but 'b' is not 'd', so the star grows until
      // it covers "a.b". Only the latest star needs retrying.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> listDir(const std::string& dir, std::string_view pattern) {
  std::string d = dir;
  if (!d.empty() && d.back() != '/') d += '/';
  std::vector<std::string> out;
  for (auto& n : regularFiles(d))
    if (wildMatch(pattern, n)) out.push_back(std::move(n));
  std::sort(out.begin(), out.end(), lessNoCase);
  return out;
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The unsigned type keeps bytes from 0x80 up from comparing as negative and being refused as
  // control characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string getEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::string programDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from n.
  return dirName(std::string(buf, size_t(n)));
}

std::string shownDir(const std::string& prefix) {
  if (!prefix.empty()) return prefix;
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return "the current directory";
  return std::string(buf) + "/";
}

std::vector<std::string> dataDirs() {
  const std::string dir = programDir();
  if (dir.empty()) return {};
  return {dir, dir + "../share/kestrovane/"};
}

void replaceFile(const std::string& path, std::string_view content, bool flush) {
  AtomicFile file(path);
  file.write(content);
  file.commit(flush);
}

}  // namespace kv::os
