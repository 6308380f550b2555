// Key codes the widgets act on (the console's codes; several coincide with
// Ctrl-letters). Internal to the widgets module.
#pragma once

namespace kv::widgets::key {

inline constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
inline constexpr int Home = 1, End = 6, PgUp = 18, PgDn = 3;
inline constexpr int CtrlLeft = 26, CtrlRight = 2, CtrlHome = 29, CtrlEnd = 23;
inline constexpr int CtrlPgUp = 31, CtrlPgDn = 30;
inline constexpr int Enter = 13, Esc = 27, Tab = 9, ShiftTab = 271;
inline constexpr int Ins = 22, Del = 7, Backspace = 8, CtrlBackspace = 127;
inline constexpr int CtrlT = 20, CtrlU = 21, CtrlW = 23, CtrlY = 25, CtrlB = 2;

// A key that types a character: codes 32 to 255 except Ctrl-Backspace.
inline bool isData(int k) { return k >= 32 && k <= 255 && k != CtrlBackspace; }

}  // namespace kv::widgets::key
