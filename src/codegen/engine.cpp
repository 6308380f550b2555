/*
 * Turns template lines into output lines. generate() reads a line, hands "$" lines to directive()
 * and passes the others to expandLine(), which cuts them into plain text and markers and asks
 * parseMarker() what each marker stands for. All state of a run sits in one Expander created by
 * generate(), so runs do not influence each other. Problems are recorded through fail() instead of
 * being thrown, and the main loop checks the error flag before it writes or reads on.
 */
#include "codegen/engine.h"

#include <algorithm>
#include <cstring>

#include "codegen/expander.h"
#include "codegen/textfile.h"
#include "platform/date.h"
#include "platform/text.h"

namespace kv::codegen {

int MemoryLineSource::readLine(std::string& line) {
  line.clear();
  const char* base = text_.data();
  const size_t n = text_.size();
  if (pos_ >= n) return 0;
  const char* lf = static_cast<const char*>(std::memchr(base + pos_, '\n', n - pos_));
  const size_t end = lf ? size_t(lf - base) : n;
  // The common line holds neither CR nor Ctrl-Z: one copy.
  size_t run = pos_;
  // run is the start of the bytes not yet copied. A CR flushes them and is stepped over: "AB", CR,
  // "C" is appended as "AB" and then "C", giving "ABC".
  for (size_t i = pos_; i < end; ++i) {
    const char c = base[i];
    if (c == '\r') {
      line.append(base + run, i - run);
      run = i + 1;
    } else if (c == 0x1A) {
      line.append(base + run, i - run);
      // The position stays on the Ctrl-Z, so reading again finds it at once and gives an empty
      // line and 0, the same as the end of the text.
      pos_ = i;
      return 0;
    }
  }
  line.append(base + run, end - run);
  pos_ = lf ? end + 1 : n;
  return lf ? 1 : 0;
}

void MemoryLineSource::seek(int64_t position) {
  // A negative position is ignored and one past the end is cut to the end, where the next read
  // reports end of file. The comparison is made in 64-bit signed form before the conversion to
  // size_t.
  if (position >= 0) pos_ = size_t(std::min<int64_t>(position, int64_t(text_.size())));
}

int FileLineSource::readLine(std::string& line) { return codegen::readLine(handle_, line); }
int64_t FileLineSource::tell() { return fileTell(handle_); }
void FileLineSource::seek(int64_t position) { fileSeek(handle_, position); }

bool FileLineSink::writeLine(std::string_view line) { return codegen::writeLine(handle_, line) >= 0; }

bool TextLineSink::writeLine(std::string_view line) {
  appendTextLine(bytes, line);
  return true;
}

std::optional<std::string> GenHost::accept(const std::string&, const std::string&) { return std::nullopt; }
bool GenHost::askYesNo(const std::string&, const std::string&) { return false; }
void GenHost::message(const std::string&) {}
void GenHost::echo(std::string_view) {}
bool GenHost::stopRequested() { return false; }
int32_t GenHost::today() { return julianToday(); }

bool FINDCOND(const std::function<bool(int)>& cond, int n) {
  for (int i = 1; i <= n; ++i) {
    if (cond(i)) return true;
  }
  return false;
}

// ORDERS->ITEM gives ITEM, and A->B->C gives B->C. The result is a view into the argument, so the
// caller's text must outlive it.
std::string_view STRIPPREFI(std::string_view text) {
  size_t at = text.find("->");
  return at == std::string_view::npos ? text : text.substr(at + 2);
}

namespace detail {

bool isEmptyText(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Picks the first delimiter that the text does not contain. For brackets only "]" matters, because
// "[" does not end such a string.
std::string quoteText(std::string_view s) {
  if (s.find('"') == std::string_view::npos) return "\"" + std::string(s) + "\"";
  if (s.find('\'') == std::string_view::npos) return "'" + std::string(s) + "'";
  if (s.find(']') == std::string_view::npos) return "[" + std::string(s) + "]";
  // Holds all three delimiters: a sum of double-quoted parts and '"' literals.
  std::string out = "(";
  size_t from = 0;
  for (;;) {
    // The text a"'b] becomes ("a" + '"' + "'b]"). In the last round q is npos, so substr takes the
    // rest before the loop ends.
    size_t q = s.find('"', from);
    out += "\"" + std::string(s.substr(from, q - from)) + "\"";
    if (q == std::string_view::npos) break;
    out += " + '\"' + ";
    from = q + 1;
  }
  return out + ")";
}

Expander::Expander(const GenDesign& d, LineSource& s, GenHost& h, std::string name)
    : design(d), source(s), host(h), fileName(std::move(name)) {
  const int n = int(d.windows.size());
  for (int b = 0; b < n; ++b) layerOrder.push_back(b);
  // Windows are visited by rising layer, and equal layers keep their design order: layers 2, 1, 1
  // give the indexes 1, 2, 0, and the run starts at window 1. Without windows current is -1, which
  // window() turns into null.
  std::stable_sort(layerOrder.begin(), layerOrder.end(),
                   [&](int a, int b) { return d.windows[size_t(a)].box.nLayer < d.windows[size_t(b)].box.nLayer; });
  current = n > 0 ? layerOrder[0] : -1;
  // One piece buffer per nesting depth, allocated once so none moves while in use.
  pieceBuffers.resize(size_t(kMaxActionDepth) + 1);
}

// Keeps the first reason only, since later failures are often consequences of it. It does not end
// anything by itself; callers return or break.
void Expander::fail(std::string why) {
  if (!error) reason = "line " + std::to_string(lineNo) + ": " + std::move(why);
  error = true;
}

// falseEntries mirrors the number of false values in conds, so one comparison tells whether output
// is suppressed at any level. Changes to the stack must go through pushCond and popCond to keep
// the two in step.
void Expander::pushCond(bool value) {
  conds.push_back(value);
  if (!value) ++falseEntries;
}

void Expander::popCond() {
  if (!conds.back()) --falseEntries;
  conds.pop_back();
}

const GenWindow* Expander::window() const { return current >= 0 ? &design.windows[size_t(current)] : nullptr; }

const GenColumn* Expander::column() const {
  const GenWindow* w = window();
  if (!w || currentColumn < 0 || currentColumn >= int(w->columns.size())) return nullptr;
  return &w->columns[size_t(currentColumn)];
}

void Expander::expandLine(std::string_view line, std::string& out) {
  // Must come before the buffer is picked: depths 0 to 16 have a buffer each, and depth 17 would
  // index past the last one.
  if (depth > kMaxActionDepth) {
    fail("action texts nested too deeply");
    return;
  }
  // Each depth needs its own buffer because the caller is still looping over its pieces while an
  // action text is expanded below it.
  std::vector<Piece>& pieces = pieceBuffers[size_t(depth)];
  splitPieces(line, pieces);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece p = pieces[i];
    if (!p.marker) {
      out.append(p.text);
      continue;
    }
    Expansion e = parseMarker(p.text);
    if (e.present && e.rescan) {
      ++depth;
      expandLine(e.text, out);
      --depth;
    } else if (!e.present || isEmptyText(e.text)) {
      // A marker that gives no text drops the whole output line, which is how lines holding only
      // conditions vanish. The loop still goes on, so that later markers such as <ENDIF> take
      // effect.
      skip = true;
    } else {
      out.append(e.text);
    }
  }
}

// The order matters: conditions are handled even in false blocks to keep the stack balanced, other
// markers there are not evaluated, and built-in tags win over template variables of the same name.
Expansion Expander::parseMarker(std::string_view piece) {
  std::string_view marker = kv::text::viewTrimRight(piece);
  if (conditionMarker(marker)) return {};
  if (falseEntries > 0) return {};
  Expansion e = tag(marker);
  if (e.present) return e;
  return variable(marker, piece);
}

bool Expander::hasTextVar(std::string_view marker) const {
  for (const auto& v : textVars) {
    if (v.first == marker) return true;
  }
  return false;
}

Expansion Expander::variable(std::string_view marker, std::string_view piece) {
  auto found = textVars.find(marker);
  if (found != textVars.end()) return {true, found->second, false};
  // An unknown marker comes out exactly as written, trailing blanks included, so angle brackets in
  // ordinary source text survive.
  return {true, piece, false};
}

}  // namespace detail

namespace {

// A tab becomes three blanks wherever it stands, not a jump to a tab stop.
void expandTabs(const std::string& in, std::string& out) {
  out.clear();
  size_t from = 0;
  for (size_t tab; (tab = in.find('\t', from)) != std::string::npos; from = tab + 1) {
    out.append(in, from, tab - from);
    out.append(3, ' ');
  }
  out.append(in, from, std::string::npos);
}

}  // namespace

GenResult generate(const GenDesign& design, LineSource& source, LineSink& sink, GenHost& host,
                   const std::string& fileName) {
  detail::Expander x(design, source, host, fileName);
  GenResult result;
  std::string line, out, tabbed;
  while (!x.error && !x.exitFlag) {
    int r = source.readLine(line);
    if (r < 0) {
      x.fail("the template could not be read");
      break;
    }
    // A last line without a line end is handled like any other line.
    if (r == 0 && line.empty()) break;
    ++x.lineNo;
    if (!line.empty() && line[0] == '$') {
      x.directive(line);
    } else {
      out.clear();
      x.skip = false;
      x.repositioned = false;
      x.expandLine(line, out);
      if (!x.skip && !x.error && x.falseEntries == 0) {
        const std::string* text = &out;
        if (out.find('\t') != std::string::npos) {
          expandTabs(out, tabbed);
          text = &tabbed;
        }
        if (!sink.writeLine(*text)) {
          x.fail("the generated file could not be written");
          break;
        }
        ++result.linesWritten;
        result.bytesWritten += text->size();
        host.echo(*text);
      }
    }
    if (r == 0) break;
    // Polled after directives and dropped lines too, so a template that writes nothing can still
    // be stopped.
    if (!x.error && !x.exitFlag && host.stopRequested()) {
      result.stopped = true;
      break;
    }
  }
  // Only a run that reached the end of the template is checked for open blocks; <EXIT> or a stop
  // may well come inside one.
  if (!x.error && !x.exitFlag && !result.stopped) x.checkAllClosed();
  result.error = x.error;
  result.reason = x.reason;
  result.exited = x.exitFlag && !x.error;
  return result;
}

}  // namespace kv::codegen
