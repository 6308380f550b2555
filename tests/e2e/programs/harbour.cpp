/*
 * Runs the compiler through a shell, captures what it prints and judges success from exit status,
 * output and the executable. compileProgram first asks harbourDir for the compiler and returns
 * early with a short reason if there is none. Otherwise the log goes through withLines, which
 * pairs findings with the program's text as sourceLines reads it.
 */
#include "harbour.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sourceLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // getline strips only the LF, so the CR of a CR LF ending would end up in the quoted line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Each "FILE.PRG(n) ..." finding followed by line n of the program.
std::string withLines(const std::string& log, const std::vector<std::string>& lines) {
  static const std::regex finding(R"(\((\d+)\) )");
  std::istringstream in(log);
  std::string out;
  for (std::string row; std::getline(in, row);) {
    out += row + "\n";
    std::smatch m;
    if (!std::regex_search(row, m, finding)) continue;
    const size_t n = std::stoul(m[1].str());
    // Findings count from 1: "(12) " quotes lines[11], while 0 or a number past the end adds
    // nothing.
    if (n >= 1 && n <= lines.size()) out += "    line " + m[1].str() + ": " + lines[n - 1] + "\n";
  }
  return out;
}

}  // namespace

std::optional<std::string> harbourDir() {
  const fs::path dir = fs::path(KV_SOURCE_DIR) / ".." / "shared" / "harbour";
  if (!fs::exists(dir / "hbc")) return std::nullopt;
  // An absolute path still holds after the cd in the compile command.
  return fs::canonical(dir).string();
}

Compiled compileProgram(const std::string& directory, const std::string& program, const std::string& executable) {
  Compiled result;
  const auto dir = harbourDir();
  if (!dir) {
    result.report = "no compiler";
    return result;
  }
  const std::string command = "cd '" + directory + "' && '" + *dir + "/hbc' '" + program + "' -o./" + executable +
                              " -prgflag=-kc -prgflag=-w2 -prgflag=-es2 2>&1";
  std::string log;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    result.report = "cannot run " + command;
    return result;
  }
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) log.append(buf, n);
  const int status = pclose(p);
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A zero exit status alone is not enough: either word in the log, matched case-sensitively, also
  // fails the compile.
  result.ok = exited && log.find("Warning") == std::string::npos && log.find("Error") == std::string::npos &&
              fs::exists(fs::path(directory) / executable);
  result.report = withLines(log, sourceLines(fs::path(directory) / program));
  return result;
}

}  // namespace kv::e2e
