/*
 * Runs the commands that need no screen, with exceptions as the one path for failure. runBatch
 * installs an alert sink that throws, applies the global settings and reads the configuration
 * before dump or generate looks up a file. generate loads the named design into the shared design
 * object, runs the template into a memory sink and writes the target only when the run ended
 * without an open question or an error. Helpers throw BatchError with a finished text, and
 * runBatch prints it and answers 1.
 */
#include "shell/batch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "codegen/engine.h"
#include "codegen/textfile.h"
#include "designer/designer.h"
#include "designer/designio.h"
#include "designer/generate.h"
#include "designer/generate_snapshot.h"
#include "persist/config.h"
#include "persist/designdump.h"
#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/widgets/alert.h"
#include "shell/mainloop.h"

namespace kv::shell {
namespace {

namespace con = kv::console;

// A failure of a batch command; what() is the one line shown after "kestrovane: ".
class BatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parsed form of a --generate command line. An absent output means that the name is proposed
// by the loaded design, so it can't be settled while parsing.
struct GenerateRequest {
  std::string design;
  std::string templ;
  std::optional<std::string> output;
  std::map<std::string, std::string> answers;  // ACCEPT variable -> text
  std::map<std::string, bool> yesNo;           // ASKYN variable -> Yes
};

// The value after an option, or BatchError naming the option.
const std::string& valueOf(const std::vector<std::string>& args, size_t& i) {
  // Moving the caller's index onto the value makes the loop's own increment land on the next
  // argument. The value is taken as it stands, even when it begins with "-".
  if (i + 1 >= args.size()) throw BatchError(args[i] + " needs a value");
  return args[++i];
}

// Options and file names may come in any order, because the files are collected first and counted
// after the loop. A repeated option replaces the earlier value.
GenerateRequest parseGenerate(const std::vector<std::string>& args) {
  GenerateRequest r;
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--output") {
      r.output = valueOf(args, i);
    } else if (a == "--answer") {
      const std::string& pair = valueOf(args, i);
      const size_t eq = pair.find('=');
      // The first "=" parts name and value: "TITLE=a=b" gives TITLE the text "a=b", "TITLE=" gives
      // it an empty text, and "=x" is refused for want of a name.
      if (eq == std::string::npos || eq == 0) throw BatchError("--answer needs NAME=VALUE, not " + pair);
      r.answers[pair.substr(0, eq)] = pair.substr(eq + 1);
    } else if (a == "--yes" || a == "--no") {
      // The reference a stays on the option itself although valueOf moves i, so the comparison
      // still sees "--yes" or "--no".
      r.yesNo[valueOf(args, i)] = a == "--yes";
    } else if (a.size() > 1 && a[0] == '-') {
      throw BatchError("unknown option " + a);
    } else {
      // A lone "-" also arrives here, since the option test asks for more than one character.
      files.push_back(a);
    }
  }
  if (files.size() != 2) throw BatchError("--generate needs a design file and a template");
  r.design = files[0];
  r.templ = files[1];
  return r;
}

// Answers the template's questions from the command line; an unanswered
// question ends the run and is remembered so the caller can name it.
class CommandLineHost : public kv::codegen::GenHost {
 public:
  // Both references are kept, so the request and the stream must outlive the host.
  CommandLineHost(const GenerateRequest& r, std::ostream& err) : request_(r), err_(err) {}
  std::optional<std::string> accept(const std::string&, const std::string& variable) override {
    auto it = request_.answers.find(variable);
    // An answer given as empty text counts as an answer; only a name that is absent from the map
    // stops the run.
    if (it != request_.answers.end()) return it->second;
    missing("--answer " + variable + "=...", variable);
    return std::nullopt;
  }
  bool askYesNo(const std::string&, const std::string& variable) override {
    auto it = request_.yesNo.find(variable);
    if (it != request_.yesNo.end()) return it->second;
    missing("--yes " + variable + " or --no " + variable, variable);
    // This value only fills the return; the recorded question makes generate throw before any file
    // is written.
    return false;
  }
  // The lines the alert would show, as the terminal shows code page 437.
  void message(const std::string& text) override {
    for (const std::string& line : kv::widgets::alertLines(text)) err_ << kv::console::cp437ToUtf8(line) << "\n";
  }
  // The generator learns of a missing answer through this query, as neither accept nor askYesNo
  // throws.
  bool stopRequested() override { return !unanswered.empty(); }

  std::string unanswered;

 private:
  void missing(const std::string& option, const std::string& variable) {
    // Only the first open question is kept, because later ones may depend on the filler answer.
    // For variable X of an ACCEPT the text reads "the template asks for X: give --answer X=...".
    if (unanswered.empty()) unanswered = "the template asks for " + variable + ": give " + option;
  }
  const GenerateRequest& request_;
  std::ostream& err_;
};

// An alert text (lines parted by ';') as one line.
std::string oneLine(const std::string& text) {
  std::string line;
  // "Cannot read;A.KSV" becomes "Cannot read: A.KSV", which keeps an error to a single line.
  for (char c : text) line += c == ';' ? std::string(": ") : std::string(1, c);
  return line;
}

// A name from the command line: a path when it has a directory part, else a
// file of `dir` (any letter case).
std::string resolved(const std::string& name, const std::string& dir) {
  if (!kv::os::dirName(name).empty()) return name;
  // The plain join is the fallback when no file matches, which gives a new output file its path
  // and lets templatePath test and report a missing template.
  return kv::os::findFile(dir + name).value_or(dir + name);
}

// Writes the generated source whole, replacing the old file only when every
// byte was written.
void writeGeneratedFile(const std::string& path, const std::string& bytes) { kv::os::replaceFile(path, bytes); }

void loadForBatch(const std::string& name) {
  kv::model::Design& d = kv::designer::design();
  try {
    // Loading is finished before installDesign is entered, so a refused or failed load never
    // reaches the installation.
    kv::designer::installDesign(d, kv::designer::loadDesignFile(d, name));
  } catch (const kv::designer::LoadRefused& e) {
    throw BatchError(oneLine(e.what()));
  } catch (const kv::designer::LoadFailed& e) {
    throw BatchError(oneLine(e.what()));
  }
}

std::string templatePath(const std::string& name) {
  const std::string dir = kv::persist::templateDir();
  const std::string path = resolved(name, dir);
  // The message shows the name as typed together with the template directory, not the joined path.
  if (!kv::os::fileExists(path)) throw BatchError("template " + name + " not found in " + kv::os::shownDir(dir));
  return path;
}

// The generated file's name as <FILENAME> gives it (".PRG" added when it has no
// extension) and the path it is written to.
std::pair<std::string, std::string> outputName(const std::optional<std::string>& given) {
  std::string name = given ? *given : kv::designer::proposedFileName(kv::designer::design());
  // The dot is looked for in the base name alone, so a dot in a directory doesn't count as an
  // extension. "gen/out" gives the pair "out.PRG" and "gen/out.PRG", while "out" gives "out.PRG"
  // and a path in the KV_PRG directory.
  std::string base = kv::os::baseName(name);
  if (base.find('.') == std::string::npos) {
    base += ".PRG";
    name += ".PRG";
  }
  return {base, resolved(name, kv::persist::GETPATH("KV_PRG"))};
}

// The order matters: arguments are checked before anything is loaded, and the design must be
// loaded before outputName can ask it for a proposed name.
int generate(const std::vector<std::string>& args, std::ostream& err) {
  const GenerateRequest request = parseGenerate(args);
  loadForBatch(request.design);
  const std::string templ = templatePath(request.templ);
  const auto [fileName, target] = outputName(request.output);

  // maxRow is the last row counted from 0, so one is added to get the number of screen rows: 24
  // gives 25.
  const kv::codegen::GenDesign copy = kv::designer::snapshotDesign(kv::designer::design(), con::maxRow() + 1);
  kv::AreaScope keepArea(kv::SELECT());
  const int in = kv::codegen::fileOpen(templ);
  if (in < 0) throw BatchError("template " + templ + " cannot be read");
  kv::codegen::FileLineSource source(in);
  kv::codegen::TextLineSink sink;
  CommandLineHost host(request, err);
  // The template sees only the base name; the full target path is used for writing alone.
  const kv::codegen::GenResult result = kv::codegen::generate(copy, source, sink, host, fileName);
  // Closed before the two checks below, since either of them may throw.
  kv::codegen::fileClose(in);
  // Tested before result.error so that a run stopped by an open question names the option to give,
  // not a general generator error.
  if (!host.unanswered.empty()) throw BatchError(host.unanswered);
  if (result.error) throw BatchError("Error Generating File: " + result.reason);
  try {
    writeGeneratedFile(target, sink.bytes);
  } catch (const kv::RuntimeError& e) {
    throw BatchError(e.description());
  }
  return 0;
}

int dump(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() != 2) throw BatchError("--dump needs one design file");
  try {
    // The design read here goes straight to the printer; this function doesn't install it in the
    // shared design object.
    out << kv::persist::dumpDesign(kv::designer::readDesignFile(args[1]));
  } catch (const kv::designer::LoadRefused& e) {
    throw BatchError(oneLine(e.what()));
  }
  return 0;
}

}  // namespace

std::string usageText() {
  return "Usage: kestrovane [/M] [TABLE [INDEX]]\n"
         "       kestrovane --generate DESIGN.KSV TEMPLATE.BRO [-o OUT.PRG]\n"
         "                  [--answer NAME=VALUE]... [--yes NAME | --no NAME]...\n"
         "       kestrovane --dump DESIGN.KSV\n"
         "       kestrovane --help | --version\n"
         "\n"
         "Without an option, the full-screen designer of browse windows starts;\n"
         "/M forces monochrome, TABLE and INDEX open the first window.\n"
         "\n"
         "  --generate  run TEMPLATE over the design and write the generated source\n"
         "              (OUT, or the design's first table with .PRG) to KV_PRG;\n"
         "              --answer answers an ACCEPT question, --yes and --no an ASKYN\n"
         "  --dump      print the design as text, one setting per line\n"
         "  --help      print this text\n"
         "  --version   print the version\n"
         "\n"
         "Directories come from KESTROV.CFG and the variables KV_DBF, KV_NTX,\n"
         "KV_BRO, KV_KSV and KV_PRG. See kestrovane(1).\n";
}

bool isBatchCommandLine(const std::vector<std::string>& args) {
  // Only the first argument decides, and only its start: "/M" and an empty text are no batch
  // command, while a bare "--" is one and is then refused by runBatch as unknown.
  return !args.empty() && args[0].rfind("--", 0) == 0;
}

int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // at throws on an empty list, and outside the try block, so callers ask isBatchCommandLine
  // first.
  const std::string& command = args.at(0);
  try {
    if (command == "--help") {
      out << usageText();
      return 0;
    }
    if (command == "--version") {
      out << "kestrovane 1.2\n";
      return 0;
    }
    // Checked before the sink and the settings are touched, so an unknown command changes no
    // shared state.
    if (command != "--generate" && command != "--dump") throw BatchError("unknown option " + command + " (see --help)");
    // A message meant for the screen ends the run and becomes its error line.
    kv::widgets::setAlertSink([](std::string_view message) -> int { throw BatchError(oneLine(std::string(message))); });
    // The destructor removes the sink on a normal return and also when an exception leaves the
    // block, in which case it runs before the handler does. Without it a later alert in the same
    // process would still throw.
    struct SinkReset {
      ~SinkReset() { kv::widgets::setAlertSink({}); }
    } sinkReset;
    makeGlobalSettings(false);
    kv::persist::READCONFIG();
    const int status = command == "--dump" ? dump(args, out) : generate(args, err);
    kv::DBCLOSEALL();
    return status;
  } catch (const BatchError& e) {
    err << "kestrovane: " << e.what() << "\n";
  } catch (const kv::RuntimeError& e) {
    err << "kestrovane: " << e.description() << "\n";
  } catch (const con::KeysExhausted&) {
    err << "kestrovane: a question needs the screen; run the designer to answer it\n";
  }
  // Reached from the three handlers only. Tables opened before the failure are closed here, as the
  // call inside the try block was skipped.
  kv::DBCLOSEALL();
  return 1;
}

}  // namespace kv::shell
