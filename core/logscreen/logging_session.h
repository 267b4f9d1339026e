// The logging screen's program, without windows: everything its handlers
// share on the user-interface thread, the start and stop of logging, the
// command handler (buttons, menu, keys, navigation), the map-overflow
// message, the once-a-second connection watch, and the entries of the
// reader threads' messages. The Win32 logging screen forwards its messages
// here and implements the interfaces of logging_screen_io.h; the replay tool
// drives the same session on a manual clock.
//
// Logging states (LoggingMode): Monitoring (no file), Stand By (file open
// and paused), Recording ("Logging"); Monitoring -> Stand By by "&File",
// Stand By -> Recording by "&Go", Recording -> Stand By by the pause, Stand By
// or Monitoring -> closed screen by "E&xit". The buttons, the watch, the
// ports and the command table are parts of their own (log_buttons.h,
// logging_watch.h, logging_port_set.h, logging_commands.h) that the session
// makes and drives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/acquisition/acquisition_state.h"
#include "core/acquisition/console_reading.h"
#include "core/datafile/data_file.h"
#include "core/datafile/data_file_writers.h"
#include "core/gps/coordinates.h"
#include "core/gps/gps_framer.h"
#include "core/gps/nmea_mode.h"
#include "core/gps/position_handler.h"
#include "core/logscreen/field_warnings_view.h"
#include "core/logscreen/log_buttons.h"
#include "core/logscreen/logging_commands.h"
#include "core/logscreen/logging_port_set.h"
#include "core/logscreen/logging_screen_io.h"
#include "core/logscreen/logging_services.h"
#include "core/logscreen/logging_watch.h"
#include "core/logscreen/profile_painting.h"
#include "core/logscreen/recording_state.h"
#include "core/logscreen/scale_fit.h"
#include "core/logscreen/screen_look.h"
#include "core/logscreen/screen_keys.h"
#include "core/logscreen/sleep_recovery.h"
#include "core/logscreen/status_painting.h"
#include "core/map/map_geometry.h"
#include "core/settings/sensor_tables.h"
#include "core/settings/settings.h"

namespace tesselog {

// Texts of the buttons, the overflow and the exit.
constexpr char ForeignFileText[] = "File not from Tesselog program";
constexpr char GoRefusedText[] = "Cannot start logging.\r\nPlease increase the map size\r\nby 20-25%.";
constexpr char OverflowPauseText[] = "Please select Map Size option\r\nand increase the map size\r\nby 20-25%.";
constexpr char ExitQuestionText[] = "Exit Logging?";
constexpr char QuickLineCaption[] = "Quick Line";
constexpr char NoRecentReadingsText[] = "No readings in the last minute to fit the scale to.";

// The message that brought a command.
enum class LogInput { Command, DeadChar, KeyDown };

// The menu code of a menu item id (501..517), 0 for any other id.
int MenuCodeOfId(int menuId);

// Line counters not kept elsewhere. The stations, lengths and times of the
// line and of the file live in ConsoleReadingState (LineStationCount,
// TotalStationCount, LineTimeBefore...) and GpsPositionState (LineDistance,
// TotalDistance, GpsPositionCount).
struct LineCounters {
    int32_t LinesStarted = 0;
};

// The map drawing and the GPS handler's epochs are held back while a
// command has a box or a dialog up or redraws the screen. A hold switches
// them off when it is made and on again when it goes, on every way out of
// the command.
class ScreenUpdatesHold {
public:
    explicit ScreenUpdatesHold(bool& enabled) : enabled_(enabled) { enabled_ = false; }
    ~ScreenUpdatesHold() { enabled_ = true; }
    ScreenUpdatesHold(const ScreenUpdatesHold&) = delete;
    ScreenUpdatesHold& operator=(const ScreenUpdatesHold&) = delete;

private:
    bool& enabled_;
};

class LoggingSession {
public:
    // The session of a run on `recording`, which the map and the other parts
    // were made on before it; it acts through `services`.
    LoggingSession(Settings& settings, LoggingServices& services, RecordingState& recording);
    LoggingSession(const LoggingSession&) = delete;
    LoggingSession& operator=(const LoggingSession&) = delete;

    // --- Start and stop ---

    // "&Logging" of the main window. True when the logging screen is shown
    // (ScreenMode 1); false after a port conflict or a port that failed to
    // open, with everything opened by this attempt closed again.
    bool StartLogging();
    // "E&xit": 1 when the logging screen was closed, 0 when the operator
    // chose to stay (Stand By).
    int StopLogging(bool confirm = true);
    // "OK" of the main window's Survey Setup: the next recorded reading is
    // taken at the new start station, not one increment past it.
    void OnSurveySetupAccepted() { Readings.StationStarted = 0; }

    // --- Messages of the logging screen ---

    // WM_COMMAND (control or menu id in the low word), WM_KEYDOWN and
    // WM_DEADCHAR (key code).
    void OnCommand(LogInput input, uint64_t wordParameter);
    // MSG_MAP_OVERFLOW, sent by the map drawing of the fix that left the
    // map, so it is handled inside that fix: while recording it is the pause
    // ("PAUSED BMP"); before "&Go" or while paused the operator is warned at
    // once. Either way "&Go" is refused until "Map &Size" accepts a map that
    // holds the track.
    void OnMapOverflow();
    // WM_TIMER of timer 1: the file is flushed while recording, a failed
    // write is acted on, then the connections are watched.
    void OnWatchTimer();
    // A write or flush of the data file failed: recording stops, the file is
    // closed (state 0, "&File" offered again, the readings still shown) and
    // the operator is told once. False when there was nothing to do.
    bool StopOnWriteFailure();
    // MSG_CONSOLE_DATA of console k (0..8).
    void OnConsoleData(int k, ReadingDisplay& display);
    // MSG_GPS_DATA. At the position limit the program ends (EndProgram with
    // PositionLimitMessage).
    GpsDataOutcome OnGpsData(Canvas& canvas, GpsScreenHooks& screen);

    // The window went to a screen of another display scale: the panes laid
    // out again and the map, whose pixels are the device's, drawn anew.
    void OnDisplayScaleChanged();

    // --- The pieces, also for tests and the replay ---
    void PressButton(int index);  // 0..3 of the set the state shows
    void RunCode(int code);       // 101..129
    void ScheduleMapOverflow() { MapOverflowState = MapOverflow::PauseAsked; }

    // What the status painting shows of the session as it stands: the
    // settings' part, the state, the file, the line's and the file's counters,
    // the GPS texts and the warning line with the sleep note. The grid's note
    // and the colours are the screen's to add.
    StatusInputs StatusSnapshot() const;

    // --- What the screen and the tests read ---

    // The state the session shares with the map, the append check, the
    // background layer and the platform's ports and panes.
    RecordingState& Recording;

    bool ReviewActive() const { return Commands.ReviewActive(); }
    // Off while a command holds the map drawing and the GPS epochs back.
    bool ScreenUpdatesOn() const { return ScreenUpdatesEnabled; }
    // The display parts the last display dialog changed (DisplayChanged*).
    int32_t DisplayChanges() const { return Commands.DisplayChanges(); }
    const HeaderContext& FileHeader() const { return Header; }
    int32_t LinesStarted() const { return Counters.LinesStarted; }

    // WM_POWERBROADCAST: the computer goes to sleep, and wakes.
    void OnSuspend() { Sleep.Suspend(); }
    void OnResume() { Sleep.Resume(); }

private:
    Settings& Config;
    LoggingServices& Services;

    // The recording's parts under the names the handlers use.
    ConsoleStreams& Consoles;
    LoggingStatus& Logging;
    ConsoleReadingState& Readings;
    GpsStreams& Gps;
    GpsPositionState& GpsState;
    UtmZoneState& Zone;
    NmeaModeTable& Mode;
    GpsFieldLayout& GpsLayout;
    SensorTables& Sensors;
    ProfilePaneState& Profiles;
    FieldWatch& Field;
    DataFile& File;
    DataFileWriter& Writer;
    MapOverflow& MapOverflowState;
    bool& MapVisible;

    // The session's own state.
    LineCounters Counters;
    // Switched by a ScreenUpdatesHold, and off for good at the position limit.
    bool ScreenUpdatesEnabled = true;
    HeaderContext Header;
    // The command buttons: the set shown and the keyboard's button.
    LogButtons Buttons;
    // Timer 1's watch, a failed write, the field warnings after the readers.
    LoggingWatch Watch;
    // The command table (menu, letters, navigation) and the map's review.
    LoggingCommands Commands;
    // The consoles' and the receiver's ports and readers.
    LoggingPortSet PortSet;
    // The computer's sleep and wake (WM_POWERBROADCAST).
    SleepRecovery Sleep;
    // The sunlight display, and the readings the scale can be fitted to.
    ScreenLook Look;
    RecentReadings Recent;

    void PressFile();
    void PressGo();
    void PressPause();
    void OpenDataFile();
    void PauseRecording();
    void PressQuickLine();
    void PressExit();
    void PressMenu();
    void HandleKey(uint32_t key);
    void AppendToExisting();
    void CutTornEnd();
    bool ScanAppendedFile();
    void WriteLineStart();
    void ResetLineCounters();
    void ResetAllCounters();
    void RunButton(LogButtonAction action);
    void StartNewLine();
    // The steps of StartLogging and StopLogging.
    void ResetForStart();
    void StartReaders();
    void EnterLoggingScreen();
    void ReportMapOverflow();
    void WarnMapOverflow();
    void Save();
    void Information(const char* text);
    bool GpsEnabled() const { return Config.GpsInput == 1; }
    int ConsoleCount() const;

    ScreenUpdatesHold HoldScreenUpdates() { return ScreenUpdatesHold(ScreenUpdatesEnabled); }

    // The keys of screen_keys.h (logging_keys.cpp).
    bool RunScreenKey(ScreenKey key);
    void RunSunlight();
    void RunFitScale();
};

}  // namespace tesselog
