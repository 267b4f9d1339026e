// The logging screen's command buttons as a machine of their own: which set
// shows, the button the keyboard is on (Tab moves it, Enter presses it) and
// what each button does in each logging state. The session does what a
// press gives back.
#pragma once

#include <cstdint>

#include "core/datafile/stream_state.h"
#include "core/logscreen/logging_screen_io.h"

namespace tesselog {

// What a press of a command button asks for.
enum class LogButtonAction { None, File, ReadingsScale, Go, QuickLine, Pause, Exit, Menu };

class LogButtons {
public:
    // The buttons of `controls`, by the state in `logging`; the first set
    // shows, "&File" the default.
    LogButtons(LoggingScreenControls& controls, const LoggingStatus& logging);
    LogButtons(const LogButtons&) = delete;
    LogButtons& operator=(const LogButtons&) = delete;

    // Button `index` (0..3) of the set the state shows: "&File", "&Readings
    // Scale", "E&xit", "&Menu" without a file; "&Go", "&QLine", "E&xit",
    // "&Menu" in Stand By; "P A U S E" alone (index 0) while recording.
    LogButtonAction Press(int index) const;
    // Enter: the button the keyboard is on.
    LogButtonAction PressFocused() const { return Press(focus_); }
    // Tab: the next button of the shown set drawn as the default, the fourth
    // wrapping to the first. While recording the pause stays the only one.
    void FocusNext();
    int Focus() const { return focus_; }

    // One set for the other, the shown set's first button the default.
    void ShowFirst();    // "&File" ... shown
    void ShowStandBy();  // "&Go" ... shown
    // The steps of "&Go", the pause and the map's review, in the order the
    // screen shows them; the keyboard's button stays where it is.
    void ShowStandBySet(bool shown);
    void EnableStandBySet(bool enabled);
    void ShowPause();  // "P A U S E" shown and the default
    void HidePause();

private:
    void Swap(LogButtonSet hidden, LogButtonSet shown);

    LoggingScreenControls& controls_;
    const LoggingStatus& logging_;
    int focus_ = 0;
};

}  // namespace tesselog
