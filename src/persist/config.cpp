// The five stored directories, GETPATH, and reading and writing KESTROV.CFG.
#include "persist/config.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "persist/config_internal.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/table/tablewriter.h"
#include "platform/text.h"

namespace kv::persist {
namespace {

// Widths of the PATHNAME and EXT fields. The five keys are exactly six characters long, so a
// longer key would need a wider EXT.
constexpr int kValueWidth = 50;
constexpr int kKeyWidth = 6;

struct ConfigState {
  // Position i belongs to kPathKeys[i], so the order of the two must stay the same.
  std::array<std::string, 5> values;
};

ConfigState& state() {
  static ConfigState s;
  return s;
}

// Compares exactly, letter case included, and gives -1 for an unknown key, which callers must test
// before indexing.
int keyIndex(const std::string& key) {
  for (int i = 0; i < 5; ++i)
    if (key == kPathKeys[i]) return i;
  return -1;
}


// The existing directory that `dir` (ending in "/") names when letter case is
// ignored component by component; `dir` itself when it exists or nothing matches.
std::string resolveDirCase(const std::string& dir) {
  namespace fs = std::filesystem;
  // With an error code the file system calls report failure instead of throwing, so an unreadable
  // path counts as no match.
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return dir;
  // dir must not be empty and must end in "/", so that each find below meets a slash; mapPrefix
  // ensures both. If the disk holds /data/DBF, "/DATA/dbf/" builds "/", "/data/", "/data/DBF/".
  std::string built = dir.front() == '/' ? "/" : "";
  size_t pos = dir.front() == '/' ? 1 : 0;
  while (pos < dir.size()) {
    size_t slash = dir.find('/', pos);
    std::string part = dir.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string exact = built + part;
    // An exact name wins over a scan. "." and ".." are taken as they are, because a directory
    // listing does not return them.
    if (part == "." || part == ".." || fs::is_directory(exact, ec)) {
      built = exact + "/";
      continue;
    }
    std::string found;
    // If several names differ only in case, the first one listed is taken, and the listing order
    // is unspecified.
    for (fs::directory_iterator it(built.empty() ? "." : built, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (text::equalNoCase(name, part) && it->is_directory(ec)) {
        found = name;
        break;
      }
    }
    if (found.empty()) return dir;
    built += found + "/";
  }
  return built;
}

}  // namespace

std::string mapPrefix(const std::string& value) {
  std::string v = value;
  for (char& c : v)
    if (c == '\\') c = '/';
  if (v.size() >= 2 && v[1] == ':' && text::isLetter(v[0]))
    v.erase(0, 2);
  // Empty must stay empty: adding the slash would turn the current directory into the root.
  if (v.empty()) return v;
  if (v.back() != '/') v += '/';
  return resolveDirCase(v);
}

std::string GETPATH(const std::string& key) {
  std::string value = os::getEnv(key);
  // Looked up on each call, so a changed variable or stored value takes effect at the next one.
  if (value.empty() || text::isBlank(value)) value = storedPath(key);
  return mapPrefix(value);
}

std::string storedPath(const std::string& key) {
  int i = keyIndex(key);
  return i < 0 ? std::string() : state().values[i];
}

void setStoredPath(const std::string& key, const std::string& value) {
  int i = keyIndex(key);
  if (i < 0) return;
  // Cut first and trimmed second, so blanks that the cut leaves at the end go too.
  state().values[i] = text::trimRight(value.substr(0, kValueWidth));
}

void resetConfig() { state() = ConfigState{}; }

std::optional<std::array<std::string, 5>> readConfigFile(const std::string& path,
                                                         std::string& error) {
  int saved = SELECT();
  // Works on a copy: keys absent from the file keep their current values, and a failure halfway
  // leaves the stored ones alone.
  std::array<std::string, 5> values = state().values;
  bool opened = false;
  bool ok = true;
  try {
    DBUSEAREA(true, "", path, "CONFIG", true, false);
    // Set only once the open has succeeded, so the close below cannot hit the caller's work area.
    opened = true;
    int extPos = FIELDPOS("EXT");
    int pathPos = FIELDPOS("PATHNAME");
    const FieldInfo* ext = extPos ? fieldInfo(extPos) : nullptr;
    const FieldInfo* dir = pathPos ? fieldInfo(pathPos) : nullptr;
    if (!ext || !dir || ext->type != 'C' || dir->type != 'C') {
      error = os::baseName(path) + " has no character fields EXT and PATHNAME";
      ok = false;
    } else {
      for (DBGOTOP(); !DBEOF(); DBSKIP(1)) {
        int i = keyIndex(text::trimRight(FIELDGET(extPos).text()));
        if (i >= 0) values[i] = text::trimRight(FIELDGET(pathPos).text().substr(0, kValueWidth));
      }
    }
  } catch (const RuntimeError& e) {
    error = "Unable to read " + os::baseName(path) + ": " + e.description();
    // The operation is added only when it says more than the file already named.
    if (!e.operation().empty() && e.operation() != path) error += " (" + e.operation() + ")";
    ok = false;
  }
  if (opened) {
    // A failure to close is ignored, as the outcome of the reading is already settled.
    try {
      DBCLOSEARE();
    } catch (const RuntimeError&) {
    }
  }
  // Runs on success and on a caught failure alike, after the close, to give the caller its work
  // area back.
  DBSELECTAR(saved);
  if (!ok) return std::nullopt;
  return values;
}

std::string templateDir() {
  const std::string configured = GETPATH("KV_BRO");
  if (!os::listDir(configured, "*.BRO").empty()) return configured;
  for (const std::string& dir : os::dataDirs())
    if (!os::listDir(dir, "*.BRO").empty()) return dir;
  return configured;
}

void READCONFIG() {
  auto path = os::findFile(kConfigFile);
  if (!path) {
    std::string dir = os::programDir();
    if (!dir.empty()) path = os::findFile(dir + kConfigFile);
  }
  if (!path) return;
  std::string error;
  auto values = readConfigFile(*path, error);
  if (!values) {
    reportConfigError(error);
    return;
  }
  // Assigned in one step, after the whole table was read.
  state().values = *values;
}

bool WRITECONFI() {
  // An existing file of another letter case is replaced rather than duplicated.
  std::string target = os::findFile(kConfigFile).value_or(kConfigFile);
  // Creating, appending and committing share one handler, so a RuntimeError from any of them gives
  // one alert and false.
  try {
    table::TableWriter file(target, {{"EXT", 'C', kKeyWidth, 0}, {"PATHNAME", 'C', kValueWidth, 0}});
    for (int i = 0; i < 5; ++i)
      file.append({Value::str(kPathKeys[i]), Value::str(state().values[i].substr(0, kValueWidth))});
    file.commit();
  } catch (const RuntimeError& e) {
    std::string msg = "Unable to write " + kConfigFile + ": " + e.description();
    reportConfigError(msg);
    return false;
  }
  return true;
}

}  // namespace kv::persist
