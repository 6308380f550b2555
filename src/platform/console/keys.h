// Key codes of the console (the runtime's INKEY codes) under their usual names.
// Codes below 32 double as Ctrl-letters; function keys are 28 and negative.
#pragma once

namespace kv::console {

// Names the integer codes that the key decoder produces and key readers compare against, and
// computes function-key codes from a key number. Several names share a value, so a code alone does
// not tell which key was pressed: 5 is both K_UP and K_CTRL_E, and a switch cannot list both.
// Codes that are negative or above 255 do not fit in a byte, so they enter the queue through
// pushKey(), not keyboard().
inline constexpr int K_UP = 5, K_DOWN = 24, K_LEFT = 19, K_RIGHT = 4;
inline constexpr int K_HOME = 1, K_END = 6, K_PGUP = 18, K_PGDN = 3;
inline constexpr int K_CTRL_UP = 397, K_CTRL_DOWN = 401, K_CTRL_LEFT = 26, K_CTRL_RIGHT = 2;
inline constexpr int K_CTRL_HOME = 29, K_CTRL_END = 23, K_CTRL_PGUP = 31, K_CTRL_PGDN = 30;
inline constexpr int K_ALT_UP = 408, K_ALT_DOWN = 416, K_ALT_LEFT = 411, K_ALT_RIGHT = 413;
inline constexpr int K_ALT_HOME = 407, K_ALT_END = 415, K_ALT_PGUP = 409, K_ALT_PGDN = 417;
inline constexpr int K_ENTER = 13, K_RETURN = 13, K_CTRL_ENTER = 10, K_CTRL_RET = 10;
inline constexpr int K_ESC = 27, K_SPACE = 32, K_ALT_ENTER = 284, K_ALT_ESC = 257;
// K_CTRL_BS lies inside the range of typed characters, which is why isDataKey() excludes it by
// name.
inline constexpr int K_INS = 22, K_DEL = 7, K_BS = 8, K_CTRL_BS = 127, K_ALT_BS = 270;
inline constexpr int K_TAB = 9, K_SH_TAB = 271, K_CTRL_TAB = 404, K_ALT_TAB = 421;
inline constexpr int K_CTRL_INS = 402, K_CTRL_DEL = 403, K_ALT_INS = 418, K_ALT_DEL = 419;
inline constexpr int K_ALT_EQUALS = 387;

// F1 stands apart from the run that starts at -1 with F2. F11 and F12 jump to -40 because -10 to
// -39 belong to the Shift, Ctrl and Alt sets.
inline constexpr int K_F1 = 28, K_F2 = -1, K_F3 = -2, K_F4 = -3, K_F5 = -4, K_F6 = -5;
inline constexpr int K_F7 = -6, K_F8 = -7, K_F9 = -8, K_F10 = -9, K_F11 = -40, K_F12 = -41;
// Only the ends of the F1 to F10 run are named here; shiftFKey() gives those between.
inline constexpr int K_SH_F1 = -10, K_SH_F10 = -19, K_SH_F11 = -42, K_SH_F12 = -43;
inline constexpr int K_CTRL_F1 = -20, K_CTRL_F10 = -29, K_CTRL_F11 = -44, K_CTRL_F12 = -45;
inline constexpr int K_ALT_F1 = -30, K_ALT_F10 = -39, K_ALT_F11 = -46, K_ALT_F12 = -47;

inline constexpr int K_CTRL_A = 1, K_CTRL_B = 2, K_CTRL_C = 3, K_CTRL_D = 4, K_CTRL_E = 5;
inline constexpr int K_CTRL_F = 6, K_CTRL_G = 7, K_CTRL_H = 8, K_CTRL_I = 9, K_CTRL_J = 10;
inline constexpr int K_CTRL_K = 11, K_CTRL_L = 12, K_CTRL_M = 13, K_CTRL_N = 14, K_CTRL_O = 15;
inline constexpr int K_CTRL_P = 16, K_CTRL_Q = 17, K_CTRL_R = 18, K_CTRL_S = 19, K_CTRL_T = 20;
inline constexpr int K_CTRL_U = 21, K_CTRL_V = 22, K_CTRL_W = 23, K_CTRL_X = 24, K_CTRL_Y = 25;
inline constexpr int K_CTRL_Z = 26;

// The values follow no alphabetical order, so altKey() needs a table instead of adding an offset
// to K_ALT_A.
inline constexpr int K_ALT_A = 286, K_ALT_B = 304, K_ALT_C = 302, K_ALT_D = 288, K_ALT_E = 274;
inline constexpr int K_ALT_F = 289, K_ALT_G = 290, K_ALT_H = 291, K_ALT_I = 279, K_ALT_J = 292;
inline constexpr int K_ALT_K = 293, K_ALT_L = 294, K_ALT_M = 306, K_ALT_N = 305, K_ALT_O = 280;
inline constexpr int K_ALT_P = 281, K_ALT_Q = 272, K_ALT_R = 275, K_ALT_S = 287, K_ALT_T = 276;
inline constexpr int K_ALT_U = 278, K_ALT_V = 303, K_ALT_W = 273, K_ALT_X = 301, K_ALT_Y = 277;
inline constexpr int K_ALT_Z = 300;
// 1 to 9 must stay consecutive: altKey() adds the digit's offset, so '5' gives 376 + 4 = 380. Zero
// follows nine.
inline constexpr int K_ALT_1 = 376, K_ALT_9 = 384, K_ALT_0 = 385;

// F1..F12 (n = 1..12) plain and with Shift, Ctrl or Alt.
constexpr int fKey(int n) { return n == 1 ? K_F1 : n <= 10 ? 1 - n : -40 - (n - 11); }
// n must be 1 to 12, and nothing checks it: 13 would give -44, which is K_CTRL_F11.
constexpr int shiftFKey(int n) { return n <= 10 ? -9 - n : -42 - (n - 11); }
// n = 10 gives -29 and n = 11 gives -44, the two sides of the jump.
constexpr int ctrlFKey(int n) { return n <= 10 ? -19 - n : -44 - (n - 11); }
// n = 1 gives -30 and n = 12 gives -47.
constexpr int altFKey(int n) { return n <= 10 ? -29 - n : -46 - (n - 11); }
// Alt with a letter (either case) or a digit; 0 for any other character.
int altKey(char c);
// A key that types a character: codes 32 to 255 except Ctrl-Backspace.
constexpr bool isDataKey(int k) { return k >= 32 && k <= 255 && k != K_CTRL_BS; }

}  // namespace kv::console
