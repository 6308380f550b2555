/*
 * Builds each line in full and writes it with one call, deciding separately for each stream
 * whether the text goes through visibleText first. printFields converts field by field, so the
 * tabs it puts between them stay real tabs instead of showing as ^I.
 */
#include "kvdb/output.h"

#include <unistd.h>

#include "platform/console/cp437.h"

namespace kvdb {

namespace {

bool isTerminal(FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void writeLine(FILE* stream, std::string line) {
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace

std::string visibleText(std::string_view bytes) {
  std::string out;
  size_t plain = 0;  // start of the run of bytes not yet converted
  auto flush = [&](size_t end) { out += kv::console::cp437ToUtf8(bytes.substr(plain, end - plain)); };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    flush(i);
    out += '^';
    // Adding '@' (0x40) gives the caret letter: 0x1B becomes 0x5B, shown as ^[. 0x7F lies outside
    // that range, hence its own case.
    out += c == 0x7F ? '?' : char(c + '@');
    plain = i + 1;
  }
  flush(bytes.size());
  return out;
}

bool stdoutIsTerminal() { return isTerminal(stdout); }

void printFields(const std::vector<std::string>& fields) {
  const bool terminal = isTerminal(stdout);
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += terminal ? visibleText(fields[i]) : fields[i];
  }
  writeLine(stdout, std::move(line));
}

void printError(const std::string& message) {
  writeLine(stderr, isTerminal(stderr) ? visibleText(message) : message);
}

}  // namespace kvdb
