// The entries of timer 1 and of the reader threads' messages: the watch's
// tick with a failed write acted on, the console and GPS data, and what the
// status painting shows.
#include <string>

#include "core/logscreen/logging_session.h"

namespace tesselog {

void LoggingSession::OnWatchTimer() {
    Watch.CheckLimitsAndFlush();
    StopOnWriteFailure();
    Watch.CheckConnections();
}

// The watch closes the file; the screen then shows no file ("&File" offered
// again, the readings still shown) before the box stands over it.
bool LoggingSession::StopOnWriteFailure() {
    const std::optional<std::string> path = Watch.CloseFailedFile();
    if (!path) return false;
    auto& controls = Services.Controls;
    ResetAllCounters();
    Commands.LeaveReview();
    controls.PauseHint(-1);
    Buttons.HidePause();
    Buttons.ShowFirst();
    controls.EnableFileButton(true);
    controls.EnableNavigation(NavAll, false);
    controls.UpdateStatusLine(StatusMonitoring, Header.DataFileName);
    controls.RepaintScreen();
    Watch.ReportWriteFailure(*path);
    return true;
}

void LoggingSession::OnConsoleData(int k, ReadingDisplay& display) {
    if (k < 0 || k >= MaxConsoles) return;
    RecordingReadingDisplay kept(display, Recent, Config, Services.Time.Tick());
    ConsoleReadingContext context{Config, Consoles, Logging, Readings, File, Services.Time, Services.Sound, kept,
                                  &Field};
    ConsoleReadingHandler(k, context);
    Watch.ShowFieldWarnings(true);
}

StatusInputs LoggingSession::StatusSnapshot() const {
    StatusInputs in;
    TakeStatusSettings(in, Config);
    in.MapVisible = MapVisible;
    in.LoggingState = Logging.LoggingState.load();
    in.FileName = Header.DataFileName;
    in.CurrentLineText = Config.StartLineText;
    in.CurrentStation = Config.CurrentStation;
    in.LineStations = Readings.LineStationCount;
    in.LineLength = GpsState.LineDistance;
    in.LineSeconds = static_cast<int32_t>(Readings.LineTimeMs / 1000);
    in.GpsPositionCount = GpsState.GpsPositionCount;
    in.TotalStations = Readings.TotalStationCount;
    in.LinesStarted = Counters.LinesStarted;
    in.TotalLength = GpsState.TotalDistance;
    in.TotalSeconds = static_cast<int32_t>(Readings.TotalTimeMs / 1000);
    in.GpsTexts = GpsState.Shown;
    in.Warnings = WithSleepNote(Sleep.Note(), Field.Shown().Line);
    return in;
}

GpsDataOutcome LoggingSession::OnGpsData(Canvas& canvas, GpsScreenHooks& screen) {
    GpsPositionContext context{Config,   Mode,     Gps,           Logging,           Readings,
                               GpsState, Zone,     ScreenUpdatesEnabled, Commands.ReviewActive(), GpsLayout,
                               canvas,   Services.Sound, Services.Map,  screen};
    const int32_t countBefore = GpsState.GpsPositionCount;
    const GpsDataOutcome outcome = tesselog::OnGpsData(context);
    if (outcome.PositionLimitReached) {
        // Nothing of this sentence is written: the GPS reader is held in its
        // send, and nothing more is drawn while the program ends.
        ScreenUpdatesEnabled = false;
        if (Services.EndProgram) Services.EndProgram(PositionLimitMessage);
        return outcome;
    }
    Watch.AfterGpsData(outcome, countBefore);
    return outcome;
}

}  // namespace tesselog
