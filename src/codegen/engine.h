// The template expansion engine: copies a template line by line to a sink,
// expanding value markers from a GenDesign, repeating marked blocks by rewinding
// the template, including lines by conditions and obeying directive lines. It owns
// the generation state of one run; the screen, the questions of directive lines
// and the stop key are reached only through a GenHost, so the engine runs the
// same under the designer, in tests, in benchmarks and under the fuzzer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/gendesign.h"

namespace kv::codegen {

// A template read line by line with rewinding (text-mode rules as FILEOPEN).
class LineSource {
 public:
  virtual ~LineSource() = default;
  // 1: a line that ended with LF; 0: end of file (line holds a last unterminated
  // line, possibly empty); -1: read error.
  virtual int readLine(std::string& line) = 0;
  virtual int64_t tell() = 0;
  virtual void seek(int64_t position) = 0;
};

// A template held in memory, read with the same text-mode rules as a file:
// CR dropped, nothing read after a Ctrl-Z. Positions are byte offsets.
class MemoryLineSource : public LineSource {
 public:
  explicit MemoryLineSource(std::string text) : text_(std::move(text)) {}
  int readLine(std::string& line) override;
  int64_t tell() override { return int64_t(pos_); }
  void seek(int64_t position) override;

 private:
  std::string text_;
  size_t pos_ = 0;
};

// A template opened with fileOpen (the source does not close it).
class FileLineSource : public LineSource {
 public:
  explicit FileLineSource(int handle) : handle_(handle) {}
  int readLine(std::string& line) override;
  int64_t tell() override;
  void seek(int64_t position) override;

 private:
  int handle_;
};

// Where generated lines go; false from writeLine stops the generation with an error.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual bool writeLine(std::string_view line) = 0;
};

class MemoryLineSink : public LineSink {
 public:
  bool writeLine(std::string_view line) override {
    lines.emplace_back(line);
    return true;
  }
  std::vector<std::string> lines;
};

// Keeps the bytes a FileLineSink would write, for callers that write the file
// whole themselves.
class TextLineSink : public LineSink {
 public:
  bool writeLine(std::string_view line) override;
  std::string bytes;
};

// Writes each line with writeLine (LF as CR LF) to an open handle.
class FileLineSink : public LineSink {
 public:
  explicit FileLineSink(int handle) : handle_(handle) {}
  bool writeLine(std::string_view line) override;

 private:
  int handle_;
};

// The generation's contacts with the user. The defaults answer like a user who
// presses Esc at every question and never stops the run.
class GenHost {
 public:
  virtual ~GenHost() = default;
  // ACCEPT: the entered text, or nothing after Esc. `variable` is the name after
  // TO, without the angle brackets.
  virtual std::optional<std::string> accept(const std::string& prompt, const std::string& variable);
  // ASKYN: true for "Yes".
  virtual bool askYesNo(const std::string& question, const std::string& variable);
  // MSG.
  virtual void message(const std::string& text);
  // Every line written, after tab expansion.
  virtual void echo(std::string_view line);
  // Polled after every line handled; true ends the run (Esc).
  virtual bool stopRequested();
  // Today's day number for <DATE>.
  virtual int32_t today();
};

struct GenResult {
  bool error = false;    // the run ended with "Error Generating File"
  std::string reason;    // what went wrong, for the template's author
  bool stopped = false;  // ended by the stop key
  bool exited = false;   // ended by <EXIT>
  long linesWritten = 0;
  uint64_t bytesWritten = 0;  // line texts, line ends not counted
};

// Runs one generation of the template over the design. `fileName` is what
// <FILENAME> gives.
GenResult generate(const GenDesign& design, LineSource& source, LineSink& sink, GenHost& host,
                   const std::string& fileName);

// Evaluates cond(1), cond(2) ... cond(n), stopping at the first true.
bool FINDCOND(const std::function<bool(int)>& cond, int n);
// The text after the first "->", or the text itself when it has none.
std::string_view STRIPPREFI(std::string_view text);

// Deepest nesting of action texts expanded inside action texts.
inline constexpr int kMaxActionDepth = 16;

}  // namespace kv::codegen
