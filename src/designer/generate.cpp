/*
 * Drives one source generation from start to finish. The questions come first, and each cancelled
 * or refused one returns before the screen or a file is touched. Then a snapshot of the design is
 * expanded from the template into a temporary file while the lines are echoed, and the outcome
 * decides whether that file is committed to the target name. The handles must be closed before the
 * commit, and the screen, colour and cursor are put back last, after the result alert.
 */
#include "designer/generate.h"

#include <any>
#include <optional>

#include "codegen/engine.h"
#include "codegen/textfile.h"
#include "designer/generate_echo.h"
#include "designer/generate_snapshot.h"
#include "persist/config.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/date.h"
#include "platform/error.h"
#include "platform/os/atomic_file.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"

namespace kv::designer {
namespace {

namespace con = kv::console;
using kv::codegen::FileLineSink;
using kv::codegen::FileLineSource;
using kv::codegen::GenDesign;
using kv::codegen::GenResult;
using kv::codegen::fileClose;
using kv::codegen::fileOpen;
using kv::codegen::generate;

// Asks for the output file name; nothing when the user cancels or refuses.
std::optional<std::string> askOutputName(const kv::model::Design& design) {
  auto typed = kv::sources::EDITSTRING(proposedFileName(design), 7, "Generated Source File");
  if (!typed) return std::nullopt;
  std::string name = kv::text::trim(*typed);
  if (name.empty()) return std::nullopt;
  // The name is checked after trimming and before the extension is added: INVOICE becomes
  // INVOICE.PRG, while a name that already contains a dot is kept as typed.
  if (!kv::os::isPlainFileName(name)) {
    kv::widgets::ALERT("Not a plain file name;" + name);
    return std::nullopt;
  }
  if (name.find('.') == std::string::npos) name += ".PRG";
  return name;
}

// Puts the generated file in place; false when that failed (the old file stays).
bool commitQuietly(kv::os::AtomicFile& file) {
  try {
    file.commit();
    return true;
  } catch (const kv::RuntimeError&) {
    return false;
  }
}

}  // namespace

std::string proposedFileName(const kv::model::Design& design) {
  std::string source;
  // An empty design, a null first browse or cargo that is not a string each leave the source
  // empty, which leads to the ARRAYBRO fallback.
  if (!design.aBrowses.empty() && design.aBrowses[0]) {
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
  if (!picked || kv::text::trim(*picked).empty()) return;
  auto templatePath = kv::os::findFile(broDir + kv::text::trim(*picked));
  if (!templatePath) return;

  auto name = askOutputName(design);
  if (!name) return;
  std::string target = kv::persist::GETPATH("KV_PRG") + *name;
  // When a file is found, its path as found becomes the target, so the commit and the messages
  // refer to that file. An answer other than the first button ends the run with nothing changed.
  const auto existing = kv::os::findFile(target);
  if (existing) {
    target = *existing;
    if (kv::widgets::ALERT(kv::os::baseName(target) + " exists;Replace it?", {"Yes", "No"}) != 1) return;
  }

  // The engine works on this copy, taken while the console still shows the designer.
  GenDesign copy = snapshotDesign(design, con::maxRow() + 1);
  kv::AreaScope keepArea(kv::SELECT());
  const std::string screen = con::saveScreen(0, 0, con::maxRow(), con::maxCol());
  const std::string oldColor = con::setColor("W/N");
  const int oldCursor = con::cursorShape();
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
  con::setPos(0, 0);

  EchoScreen echo(con::maxRow() + 1, con::standardAttr());
  ScreenHost host(echo);
  // The lines go through a text handle on the temporary of an atomic file.
  std::optional<kv::os::AtomicFile> file;
  // A failure here leaves the optional empty, which makes out -1 below, so it is reported through
  // the common result alert instead of ending the function early.
  try {
    file.emplace(target);
  } catch (const kv::RuntimeError&) {
  }
  const int in = fileOpen(*templatePath);
  const int out = file ? fileOpen(file->tempPath(), 2) : -1;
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
  // The close stands before the error test in the condition so that the handle is closed even
  // after a failed generation. A close failure counts as an error, but does not overwrite an
  // earlier reason.
  if (out >= 0 && !fileClose(out) && !result.error) {
    result.error = true;
    result.reason = "the generated file could not be written";
  }
  // The echo repaints only now and then, so the last lines may not be on the screen yet.
  echo.draw();

  // A complete file replaces the old one; after an error or Esc an existing file
  // is kept as it was, while a new file keeps the lines already written.
  std::string fate;
  const std::string lines = std::to_string(result.linesWritten) + " lines";
  const bool complete = !result.error && !result.stopped;
  // If a run stops after 40 lines, a new file is committed with those 40 lines, but an existing
  // one is left alone. With no lines written, nothing is committed.
  const bool keepPartial = !existing && result.linesWritten > 0;
  // A non-negative out implies that file holds a value, because out is -1 without one.
  if (out >= 0 && (complete || keepPartial) && commitQuietly(*file)) {
    written = true;
    fate = target + ": " + lines;
  } else {
    file.reset();
    fate = existing ? target + " is unchanged" : target + " was not written";
    // A complete run has no error, so both handles were opened; it can reach this branch only
    // through a failed commit.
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

}  // namespace kv::designer
