// Builds the help table from the topic texts: helpbuild SOURCE_DIR OUTPUT_DIR reads
// every KEY.txt of SOURCE_DIR (first line the title, then an empty line, then the
// text) and writes KSVHELP.DBF/.DBT with the fields HELPKEY, TITLE and DETAILS and
// KSVHELP.NTX on HELPKEY into OUTPUT_DIR. Exit status 1 with a message on failure.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/table/table.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeyWidth = 10;
constexpr int kTitleWidth = 40;

struct Topic {
  std::string key;
  std::string title;
  std::string text;
};

// Joins the lines of each paragraph; an empty line ends a paragraph and a line
// starting with a blank stays a line of its own. Lines end in CR LF.
std::string reflow(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::string para;
  auto flush = [&] {
    if (!para.empty()) out.push_back(para);
    para.clear();
  };
  for (const std::string& line : lines) {
    if (line.empty()) {
      flush();
      out.emplace_back();
    } else if (line.front() == ' ') {
      flush();
      out.push_back(line);
    } else {
      para += para.empty() ? line : " " + line;
    }
  }
  flush();
  while (!out.empty() && out.back().empty()) out.pop_back();
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) text += (i ? "\r\n" : "") + out[i];
  return text;
}

Topic readTopic(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(kv::text::trimRight(line));
  }
  Topic t;
  t.key = file.stem().string();
  if (t.key.size() > static_cast<size_t>(kKeyWidth))
    throw std::runtime_error(file.string() + ": help key longer than 10 characters");
  if (lines.size() < 3 || lines[0].empty() || !lines[1].empty())
    throw std::runtime_error(file.string() + ": expected a title, an empty line and a text");
  if (lines[0].size() > static_cast<size_t>(kTitleWidth))
    throw std::runtime_error(file.string() + ": title longer than 40 characters");
  t.title = lines[0];
  t.text = reflow(std::vector<std::string>(lines.begin() + 2, lines.end()));
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpbuild SOURCE_DIR OUTPUT_DIR\n";
    return 1;
  }
  try {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(argv[1]))
      if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error(std::string(argv[1]) + ": no topic files");

    std::string out = std::string(argv[2]) + "/";
    kv::DBCREATE(out + "KSVHELP.DBF", {{"HELPKEY", 'C', kKeyWidth, 0},
                                       {"TITLE", 'C', kTitleWidth, 0},
                                       {"DETAILS", 'M', 10, 0}});
    kv::DBUSEAREA(true, "", out + "KSVHELP.DBF", "KSVHELP", false, false);
    for (const fs::path& f : files) {
      Topic t = readTopic(f);
      kv::DBAPPEND();
      kv::FIELDPUT(1, kv::Value::str(t.key));
      kv::FIELDPUT(2, kv::Value::str(t.title));
      kv::FIELDPUT(3, kv::Value::memo(t.text));
    }
    kv::DBCREATEIND(out + "KSVHELP.NTX", "HELPKEY", [] { return kv::FIELDGET(1); });
    kv::DBCLOSEALL();
  } catch (const kv::RuntimeError& e) {
    std::cerr << "helpbuild: " << e.description() << " " << e.operation() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "helpbuild: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
