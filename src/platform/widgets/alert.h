// The alert box: a modal message with a row of buttons in the middle of the
// screen. It draws over whatever is there and puts back the covered cells, the
// cursor position and the cursor shape when it returns (also when a key read throws).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::widgets {

// The message is split into lines at ';' and lines longer than kAlertWrapWidth
// are wrapped at blanks. Empty options are skipped and at most 4 are used; none
// gives a single "Ok" button. color: its first pair paints the box ("W+/R" by
// default) and the highlighted button shows that pair reversed ("W+/B" with the
// default; see setAlertMonochrome). timeoutSeconds > 0 ends the box with 0 when no key came in time.
// Returns the 1-based button chosen, 0 for Esc or a time-out.
int ALERT(std::string_view message, const std::vector<std::string>& options = {},
          std::string_view color = {}, double timeoutSeconds = 0);

// On a monochrome display an alert given no colour is drawn in "W/N" with the
// highlighted button "N/W" instead of the colour defaults. Returns the old setting.
bool setAlertMonochrome(bool on);

// Where alerts go when no one is at the screen (a batch run): while a sink is
// set, ALERT hands it the message and answers what it answers, drawing nothing.
// An empty function puts alerts back on the screen.
void setAlertSink(std::function<int(std::string_view message)> sink);

// Longest line of message text before it wraps.
inline constexpr int kAlertWrapWidth = 60;

// The lines an alert shows for a message: split at ';', wrapped at blanks.
std::vector<std::string> alertLines(std::string_view message, int width = kAlertWrapWidth);

}  // namespace kv::widgets
