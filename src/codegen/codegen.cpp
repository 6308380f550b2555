/*
 * Runs one interactive generation, from picking a template to putting the finished file in place.
 * The questions come first, and leaving any of them returns before a file or the screen has been
 * changed. After that a snapshot of the design is expanded by generate() into a temporary file
 * beside the target, and only a rename makes it the real output. One GenResult collects the
 * outcome: closing or renaming can still turn a success into an error, and the closing alert reads
 * the final state.
 */
#include "codegen/codegen.h"

#include <unistd.h>

#include <any>

#include <cstdio>

#include "codegen/echo.h"
#include "codegen/engine.h"
#include "codegen/snapshot.h"
#include "codegen/textfile.h"
#include "persist/config.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/date.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"

namespace kv::codegen {
namespace {

namespace con = kv::console;

// Strips blanks only, not tabs, from both ends; a text of nothing but blanks comes back empty,
// which the callers treat as no answer.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t lead = s.find_first_not_of(' ');
  return lead == std::string::npos ? std::string() : s.substr(lead);
}

// Asks for the output file name; nothing when the user cancels or refuses.
std::optional<std::string> askOutputName(const kv::model::Design& design) {
  auto typed = kv::sources::EDITSTRING(proposedFileName(design), 7, "Generated Source File");
  if (!typed) return std::nullopt;
  std::string name = trimmed(*typed);
  if (name.empty()) return std::nullopt;
  // The name is appended to the KV_PRG path later, so it must pass as a plain name before it gets
  // there.
  if (!kv::os::isPlainFileName(name)) {
    kv::widgets::ALERT("Not a plain file name;" + name);
    return std::nullopt;
  }
  // Any dot counts as an extension: ORDERS becomes ORDERS.PRG, while ORDERS.TXT stays as typed.
  if (name.find('.') == std::string::npos) name += ".PRG";
  return name;
}

// The temporary file shares the target's directory, so the rename stays within one file system.
// The process id and the serial keep names apart between processes and between runs: the first run
// of process 812 for A.PRG uses .~812_1_A.PRG.
std::string tempNameBeside(const std::string& target) {
  static int serial = 0;
  return kv::os::dirName(target) + ".~" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + "_" +
         kv::os::baseName(target);
}

}  // namespace

std::string proposedFileName(const kv::model::Design& design) {
  std::string source;
  if (!design.aBrowses.empty() && design.aBrowses[0]) {
    // The pointer form of any_cast gives null when the cargo holds another type, so such a window
    // falls through to ARRAYBRO instead of throwing.
    if (const auto* s = std::any_cast<std::string>(&design.aBrowses[0]->cargo())) source = *s;
  }
  if (source.empty() || source == kv::model::kArraySource) source = "ARRAYBRO";
  return source + ".PRG";
}

void CODEGEN(const kv::model::Design& design) {
  const std::string broDir = kv::persist::templateDir();
  if (kv::os::listDir(broDir, "*.BRO").empty()) {
    kv::widgets::ALERT("No template (*.BRO) to generate from;in " + kv::os::shownDir(broDir));
    return;
  }
  auto picked = kv::sources::GETFILE(3, 55, {}, std::string("*.BRO"), std::string("Template"), broDir);
  if (!picked || trimmed(*picked).empty()) return;
  auto templatePath = kv::os::findFile(broDir + trimmed(*picked));
  if (!templatePath) return;

  auto name = askOutputName(design);
  if (!name) return;
  std::string target = kv::persist::GETPATH("KV_PRG") + *name;
  const auto existing = kv::os::findFile(target);
  if (existing) {
    // The path as found replaces the typed one, so the temporary name and the rename both follow
    // the existing file.
    target = *existing;
    if (kv::widgets::ALERT(kv::os::baseName(target) + " exists;Replace it?", {"Yes", "No"}) != 1) return;
  }

  GenDesign copy = snapshotDesign(design, con::maxRow() + 1);
  kv::AreaScope keepArea(kv::SELECT());
  // There is no early return from here on: failures are recorded in result, so that the restoring
  // calls at the end are reached.
  const std::string screen = con::saveScreen(0, 0, con::maxRow(), con::maxCol());
  const std::string oldColor = con::setColor("W/N");
  const int oldCursor = con::cursorShape();
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
  con::setPos(0, 0);

  EchoScreen echo(con::maxRow() + 1, con::standardAttr());
  ScreenHost host(echo);
  const std::string temp = tempNameBeside(target);
  const int in = fileOpen(*templatePath);
  const int out = fileOpen(temp, 1);
  GenResult result;
  bool written = false;
  if (in >= 0 && out >= 0) {
    FileLineSource source(in);
    FileLineSink sink(out);
    result = generate(copy, source, sink, host, *name);
  } else {
    result.error = true;
    result.reason = in < 0 ? "the template could not be opened" : "the generated file could not be created";
  }
  if (in >= 0) fileClose(in);
  // Buffered data may fail to reach the disk only at the close, so a failed close counts as a
  // failed write. An earlier error keeps its own reason.
  if (out >= 0 && !fileClose(out) && !result.error) {
    result.error = true;
    result.reason = "the generated file could not be written";
  }
  echo.draw();

  // A complete file replaces the old one; after an error or Esc an existing file
  // is kept as it was, while a new file keeps the lines already written.
  std::string fate;
  const std::string lines = std::to_string(result.linesWritten) + " lines";
  // A run ended by <EXIT> sets neither flag and therefore counts as complete.
  const bool complete = !result.error && !result.stopped;
  const bool keepPartial = !existing && result.linesWritten > 0;
  if (out >= 0 && (complete || keepPartial) && std::rename(temp.c_str(), target.c_str()) == 0) {
    written = true;
    fate = target + ": " + lines;
  } else {
    if (out >= 0) std::remove(temp.c_str());
    fate = existing ? target + " is unchanged" : target + " was not written";
    // A complete run gets into this branch only when the rename itself failed.
    if (complete) {
      result.error = true;
      result.reason = "the generated file could not be renamed into place";
    }
  }
  if (result.error) {
    con::setColor("W+/R");
    kv::widgets::ALERT("Error Generating File;" + result.reason + ";" + fate);
  } else if (result.stopped) {
    kv::widgets::ALERT("Generation stopped;" + fate);
  } else if (written) {
    kv::widgets::ALERT("Source generated;" + fate);
  }

  con::setColor(oldColor);
  con::setCursor(oldCursor);
  con::restScreen(0, 0, con::maxRow(), con::maxCol(), screen);
}

}  // namespace kv::codegen
