// The names the checker accepts: Clipper 5.2 standard library functions, the
// members of TBrowse and TBColumn, and the constants of inkey.ch.
#include <set>
#include <string>

#include "prgcheck_lex.h"

namespace kv::prgcheck::detail {
namespace {

// Standard library of Clipper 5.2 (and the 5.3 additions a 5.2 program may not
// use are left out). IF is the inline form of IIF.
const char* const kRuntime[] = {
    "AADD", "ABS", "ACHOICE", "ACLONE", "ACOPY", "ADEL", "ADIR", "AEVAL", "AFIELDS", "AFILL", "AINS", "ALERT",
    "ALIAS", "ALLTRIM", "ALTD", "ARRAY", "ASC", "ASCAN", "ASIZE", "ASORT", "AT", "ATAIL", "BIN2I", "BIN2L",
    "BIN2W", "BOF", "BREAK", "BROWSE", "CDOW", "CHR", "CMONTH", "COL", "COLORSELECT", "CTOD", "CURDIR", "DATE",
    "DAY", "DBAPPEND", "DBCLEARFILTER", "DBCLEARINDEX", "DBCLEARRELATION", "DBCLOSEALL", "DBCLOSEAREA",
    "DBCOMMIT", "DBCOMMITALL", "DBCREATE", "DBCREATEINDEX", "DBDELETE", "DBEDIT", "DBEVAL", "DBF", "DBFILTER",
    "DBGOBOTTOM", "DBGOTO", "DBGOTOP", "DBRECALL", "DBREINDEX", "DBRELATION", "DBRSELECT", "DBSEEK",
    "DBSELECTAREA", "DBSETDRIVER", "DBSETFILTER", "DBSETINDEX", "DBSETORDER", "DBSETRELATION", "DBSKIP",
    "DBSTRUCT", "DBUNLOCK", "DBUNLOCKALL", "DBUSEAREA", "DELETED", "DESCEND", "DEVOUT", "DEVOUTPICT", "DEVPOS",
    "DIRECTORY", "DISKSPACE", "DISPBEGIN", "DISPBOX", "DISPCOUNT", "DISPEND", "DISPOUT", "DOSERROR", "DOW",
    "DTOC", "DTOS", "EMPTY", "EOF", "ERRORBLOCK", "ERRORLEVEL", "EVAL", "EXP", "FCLOSE", "FCOUNT", "FCREATE",
    "FERASE", "FERROR", "FIELD", "FIELDBLOCK", "FIELDGET", "FIELDNAME", "FIELDPOS", "FIELDPUT", "FIELDWBLOCK",
    "FILE", "FKLABEL", "FKMAX", "FLOCK", "FOPEN", "FOUND", "FREAD", "FREADSTR", "FRENAME", "FSEEK", "FWRITE",
    "GETENV", "HARDCR", "HEADER", "I2BIN", "IF", "IIF", "INDEXEXT", "INDEXKEY", "INDEXORD", "INKEY", "INT",
    "ISALPHA", "ISCOLOR", "ISDIGIT", "ISLOWER", "ISPRINTER", "ISUPPER", "L2BIN", "LASTKEY", "LASTREC", "LEFT",
    "LEN", "LOG", "LOWER", "LTRIM", "LUPDATE", "MAX", "MAXCOL", "MAXROW", "MEMOEDIT", "MEMOLINE", "MEMOREAD",
    "MEMORY", "MEMOTRAN", "MEMOWRIT", "MEMVARBLOCK", "MIN", "MLCOUNT", "MLCTOPOS", "MLPOS", "MOD", "MONTH",
    "MPOSTOLC", "NETERR", "NETNAME", "NEXTKEY", "NOSNOW", "OS", "OUTERR", "OUTSTD", "PADC", "PADL", "PADR",
    "PCOL", "PCOUNT", "PROCLINE", "PROCNAME", "PROW", "QOUT", "QQOUT", "RAT", "READEXIT", "READINSERT",
    "READKEY", "READMODAL", "READVAR", "RECCOUNT", "RECNO", "RECSIZE", "REPLICATE", "RESTSCREEN", "RIGHT",
    "RLOCK", "ROUND", "ROW", "RTRIM", "SAVESCREEN", "SCROLL", "SECONDS", "SELECT", "SET", "SETBLINK",
    "SETCANCEL", "SETCOLOR", "SETCURSOR", "SETKEY", "SETMODE", "SETPOS", "SETPRC", "SOUNDEX", "SPACE", "SQRT",
    "STR", "STRTRAN", "STUFF", "SUBSTR", "TBCOLUMNNEW", "TBROWSEDB", "TBROWSENEW", "TIME", "TONE",
    "TRANSFORM", "TRIM", "TYPE", "UPDATED", "UPPER", "USED", "VAL", "VALTYPE", "VERSION", "WORD", "YEAR",
};

// TBrowse and TBColumn instance variables and methods (5.3 adds applyKey, setKey
// and the column picture).
const char* const kMembers[] = {
    "nTop", "nLeft", "nBottom", "nRight", "colorSpec", "colSep", "headSep", "footSep", "autoLite", "cargo",
    "freeze", "rowPos", "colPos", "rowCount", "colCount", "leftVisible", "rightVisible", "stable", "hitTop",
    "hitBottom", "skipBlock", "goTopBlock", "goBottomBlock", "addColumn", "insColumn", "delColumn",
    "getColumn", "setColumn", "colWidth", "up", "down", "left", "right", "pageUp", "pageDown", "goTop",
    "goBottom", "home", "end", "panHome", "panEnd", "panLeft", "panRight", "stabilize", "refreshAll",
    "refreshCurrent", "invalidate", "configure", "colorRect", "hilite", "deHilite", "applyKey", "setKey",
    "block", "heading", "footing", "width", "picture", "defColor", "colorBlock",
};

// Irregular names are listed and the regular families are added by the loops. The exact spelling
// is stored, since isInkeyName compares without folding case.
std::set<std::string> inkeySet() {
  std::set<std::string> s = {
      "K_UP", "K_DOWN", "K_LEFT", "K_RIGHT", "K_HOME", "K_END", "K_PGUP", "K_PGDN", "K_CTRL_UP", "K_CTRL_DOWN",
      "K_CTRL_LEFT", "K_CTRL_RIGHT", "K_CTRL_HOME", "K_CTRL_END", "K_CTRL_PGUP", "K_CTRL_PGDN", "K_ALT_UP",
      "K_ALT_DOWN", "K_ALT_LEFT", "K_ALT_RIGHT", "K_ALT_HOME", "K_ALT_END", "K_ALT_PGUP", "K_ALT_PGDN",
      "K_ENTER", "K_RETURN", "K_CTRL_RET", "K_CTRL_ENTER", "K_ALT_ENTER", "K_ESC", "K_ALT_ESC", "K_SPACE",
      "K_INS", "K_DEL", "K_BS", "K_CTRL_BS", "K_ALT_BS", "K_TAB", "K_SH_TAB", "K_CTRL_TAB", "K_ALT_TAB",
      "K_CTRL_INS", "K_CTRL_DEL", "K_ALT_INS", "K_ALT_DEL", "K_ALT_EQUALS", "K_CTRL_PRTSCR", "K_CTRL_QUESTION",
  };
  // Gives four names for each of F1 to F12, from K_F1 to K_ALT_F12, 48 in all. p is a plain char
  // pointer; the addition works because to_string supplies a std::string on the right.
  for (int f = 1; f <= 12; ++f) {
    for (const char* p : {"K_F", "K_SH_F", "K_CTRL_F", "K_ALT_F"}) s.insert(p + std::to_string(f));
  }
  // The letters follow one another in ASCII, so counting through char reaches them all. The 26
  // turns add 52 names, from K_ALT_A to K_CTRL_Z.
  for (char ch = 'A'; ch <= 'Z'; ++ch) {
    s.insert(std::string("K_ALT_") + ch);
    s.insert(std::string("K_CTRL_") + ch);
  }
  // Digits are accepted with ALT only, as K_ALT_0 to K_ALT_9.
  for (char d = '0'; d <= '9'; ++d) s.insert(std::string("K_ALT_") + d);
  return s;
}

template <size_t N>
std::set<std::string> significantSet(const char* const (&names)[N], bool cut) {
  // N is deduced from the array, so a name can be added to a table without keeping a count in
  // step.
  std::set<std::string> s;
  // With cut, a long entry is shortened, DBCLEARFILTER to DBCLEARFIL. The lookup has to shorten
  // its argument in the same way, or the long names would never match. Without cut only the case
  // is folded.
  for (const char* n : names) s.insert(cut ? significant(n) : upper(n));
  return s;
}

}  // namespace

// Compares the first ten characters in any case, so DbClearFilter and DBCLEARFIL are both found. A
// name that differs from a listed one only after the tenth character is accepted too. The set is
// built on the first call and kept for later ones.
bool isRuntimeFunction(std::string_view name) {
  static const std::set<std::string> s = significantSet(kRuntime, true);
  return s.count(significant(name)) > 0;
}

// Compares the whole name, ignoring case. Cut to ten characters, a misspelt goBottomBlok would
// become GOBOTTOMBL just as goBottomBlock does, and would pass. A true result does not tell a
// browse member from a column member, as both kinds share one list.
bool isBrowseMember(std::string_view name) {
  static const std::set<std::string> s = significantSet(kMembers, false);
  return s.count(upper(name)) > 0;
}

// K_ESC is found but k_esc is not. A caller that wants to suggest the right spelling has to ask
// again with upper(name).
bool isInkeyName(std::string_view name) {
  static const std::set<std::string> s = inkeySet();
  return s.count(std::string(name)) > 0;
}

}  // namespace kv::prgcheck::detail
