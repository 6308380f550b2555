// Command codes of the designer. Menu entries send these to the designer; the
// codes 500 to 522 cannot come from the keyboard (there is no 509). The other
// commands of the designer are console key codes (console/keys.h).
#pragma once

namespace kv::model::cmd {

inline constexpr int DEFAULT_COLUMN_COLOR = 500;
inline constexpr int FILTER_SET = 501;
inline constexpr int MODE_43 = 502;
inline constexpr int MODE_50 = 503;
inline constexpr int MODE_25 = 504;
inline constexpr int CLEAR_FOOTERS = 505;
inline constexpr int CLEAR_HEADERS = 506;
inline constexpr int CONTENTS_EDIT = 507;
inline constexpr int RELATION_SET = 508;
inline constexpr int BROWSE_BORDER = 510;
inline constexpr int GENERATE = 511;
inline constexpr int FREEZE_COLUMNS = 512;
inline constexpr int INSIDE_BOX_COLOR = 513;
inline constexpr int OUTSIDE_BOX_COLOR = 514;
inline constexpr int SIZE_BROWSE = 515;
inline constexpr int MOVE_BROWSE = 516;
inline constexpr int SAVE = 517;
inline constexpr int LOAD = 518;
inline constexpr int DEFAULT_SEPARATORS = 519;
inline constexpr int SET_PRIMARY_INDEX = 520;
inline constexpr int DIRECTORIES = 521;
inline constexpr int ZAP_ALL_COLUMNS = 522;

}  // namespace kv::model::cmd
