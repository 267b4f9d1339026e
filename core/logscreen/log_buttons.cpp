#include "core/logscreen/log_buttons.h"

namespace tesselog {

namespace {

constexpr int ButtonsPerSet = 4;

}  // namespace

LogButtons::LogButtons(LoggingScreenControls& controls, const LoggingStatus& logging)
    : controls_(controls), logging_(logging) {}

LogButtonAction LogButtons::Press(int index) const {
    const LoggingMode state = logging_.LoggingState.load();
    if (state == LoggingMode::Recording) return index == 0 ? LogButtonAction::Pause : LogButtonAction::None;
    const bool file = state == LoggingMode::StandBy;
    switch (index) {
        case 0: return file ? LogButtonAction::Go : LogButtonAction::File;
        case 1: return file ? LogButtonAction::QuickLine : LogButtonAction::ReadingsScale;
        case 2: return LogButtonAction::Exit;
        case 3: return LogButtonAction::Menu;
        default: return LogButtonAction::None;
    }
}

void LogButtons::FocusNext() {
    const LoggingMode state = logging_.LoggingState.load();
    if (state == LoggingMode::Recording) return;
    focus_ = (focus_ + 1) % ButtonsPerSet;
    controls_.SetDefaultButton(state == LoggingMode::Monitoring ? LogButtonSet::First : LogButtonSet::Second, focus_);
}

void LogButtons::Swap(LogButtonSet hidden, LogButtonSet shown) {
    controls_.ShowButtonSet(hidden, false);
    controls_.ShowButtonSet(shown, true);
    controls_.SetDefaultButton(shown, 0);
    focus_ = 0;
}

void LogButtons::ShowFirst() { Swap(LogButtonSet::Second, LogButtonSet::First); }

void LogButtons::ShowStandBy() { Swap(LogButtonSet::First, LogButtonSet::Second); }

void LogButtons::ShowStandBySet(bool shown) { controls_.ShowButtonSet(LogButtonSet::Second, shown); }

void LogButtons::ShowPause() {
    controls_.ShowButtonSet(LogButtonSet::Pause, true);
    controls_.SetDefaultButton(LogButtonSet::Pause, 0);
}

void LogButtons::HidePause() { controls_.ShowButtonSet(LogButtonSet::Pause, false); }

void LogButtons::EnableStandBySet(bool enabled) { controls_.EnableButtonSet(LogButtonSet::Second, enabled); }

}  // namespace tesselog
