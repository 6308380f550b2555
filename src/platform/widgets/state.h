// Module-wide settings and pending lists of the widgets, kept in one struct
// (widgets_state.cpp). Internal to the widgets module.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::widgets {

class FieldEditor;

struct PendingPrompt {
  int row = 0;
  int col = 0;
  std::string text;
  std::string message;
};

struct WidgetState {
  bool insert = false;      // READINSERT
  bool exitAtEnds = false;  // READEXIT
  bool scoreboard = true;   // SET SCOREBOARD
  bool wrap = false;        // SET WRAP
  int messageRow = 0;       // SET MESSAGE TO
  bool messageCenter = false;
  bool monochrome = false;  // alerts in the monochrome colours
  std::function<int(std::string_view)> alertSink;  // takes alerts instead of the screen
  std::vector<PendingPrompt> prompts;  // PROMPTs waiting for MENUTO
  const FieldEditor* active = nullptr; // the field being edited by READMODAL
};

WidgetState& state();

}  // namespace kv::widgets
