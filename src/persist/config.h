// Working directories of the five kinds of file (tables, indexes, templates,
// design files, generated source) and the configuration table KESTROV.CFG that
// stores them. The module owns the five stored values (empty at start, empty =
// current directory); environment variables of the same names override them.
// Directory prefixes here end in "/": a stored value written the DOS way is
// mapped (backslashes become "/", a leading drive "X:" is dropped), see GETPATH.
#pragma once

#include <string>

namespace kv::persist {

// The five path keys, in the order the configuration table holds them.
inline constexpr const char* kPathKeys[5] = {"KV_DBF", "KV_NTX", "KV_BRO", "KV_KSV", "KV_PRG"};
inline const std::string kConfigFile = "KESTROV.CFG";

// Directory prefix for a path key: the environment variable of that name when set
// and not blank, else the stored value; "" for an unknown key or an empty value.
// The value is mapped to this file system: every "\" becomes "/", a leading drive
// letter with its colon is dropped ("C:\DATA" -> "/DATA/", "D:" -> ""), and a
// non-empty result always ends in "/". When the directory does not exist as
// written, an existing directory that differs only in letter case is used (values
// are typed in upper case). Callers concatenate: GETPATH("KV_DBF") + "*.DBF".
std::string GETPATH(const std::string& key);

// The directory templates are offered from: GETPATH("KV_BRO") when it holds a
// template (*.BRO), else the first directory of the bundled files (os::dataDirs)
// that does, else GETPATH("KV_BRO").
std::string templateDir();

// Loads the stored values from KESTROV.CFG in the current directory, else beside
// the program. Records may come in any order and number: unknown keys are skipped,
// a repeated key takes the later record. A missing file changes nothing; a file
// that is not a readable configuration table shows an alert and changes nothing.
// The current work area is the same afterwards.
void READCONFIG();

// The configuration screen (rows top..top+17, columns left..left+55): edits the five
// stored values; Ctrl-W/PgUp/PgDn keep every edit and ask "Write changes to disk?",
// Esc drops only the edit of the field the cursor is in. The screen is restored.
void CONFIG(int top = 5, int left = 10);

// Writes the five stored values as five records (KV_DBF..KV_PRG) to KESTROV.CFG in
// the current directory. The file is written whole to a temporary file and then
// renamed over the old one, so a failed write leaves the old file; the failure is
// shown in an alert. Returns true when the file was written.
bool WRITECONFI();

// The stored (not environment-overridden) value of a path key, without trailing
// blanks; "" for an unknown key.
std::string storedPath(const std::string& key);
// Sets the stored value of one of the five keys (cut to 50 characters, trailing
// blanks removed); unknown keys are ignored.
void setStoredPath(const std::string& key, const std::string& value);
// Empties the five stored values (for tests).
void resetConfig();

}  // namespace kv::persist
