// Message boxes that stay until a key is pressed (the title screen uses one).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv::designer {

struct BoxLine {
  std::string text;
  std::string color;  // empty: the box colour
};

// Shows a framed box of centred lines ("D" in either case: double frame, else
// single) in the given colour, waits for a key (consumed) and restores the screen.
// Omitted coordinates centre the box on the screen.
void DYNABOX(const std::string& boxType, const std::string& color, std::optional<double> top,
             std::optional<double> left, std::optional<double> bottom, std::optional<double> right,
             const std::vector<BoxLine>& lines);

}  // namespace kv::designer
