// The logging screen's command table: the codes 101..129 of the pop-up
// menu, their letter keys and the navigation buttons, with the map's review,
// the display options and the rebuilds of the map they ask for. The session
// owns it, holds the screen updates back around a code and does what a code
// gives back for it to do.
#pragma once

#include <cstdint>
#include <optional>

#include "core/datafile/data_file_writers.h"
#include "core/logscreen/log_buttons.h"
#include "core/logscreen/logging_services.h"
#include "core/logscreen/logging_watch.h"
#include "core/logscreen/recording_state.h"
#include "core/settings/settings.h"

namespace tesselog {

// Texts of the logging commands.
constexpr char GpsOnlyOptionText[] = "Option avaiable only when GPS is enabled";
constexpr char MapOnlyOptionText[] = "Option avaiable only when map is visible";
constexpr char MapTooSmallText[] = "Map Size too small\r\nPlease select Map Size option\r\nand increase the map size";
constexpr char GridIntervalText[] =
    "Grid Interval must be >= 0.5 of map unit. Program assumed minimum value.";
constexpr char NoGpsPositionText[] = "Valid GPS position must be received to use this option.";
constexpr char BackgroundFullText[] = "Maximum 10 background files already loaded.";
constexpr char NoBackgroundText[] = "No background files to remove";

// Menu codes (menu id -> code).
constexpr int CodeNewLine = 101;
constexpr int CodeNewStation = 102;
constexpr int CodeComment = 103;
constexpr int CodeReadingsScale = 105;
constexpr int CodeSpeedScale = 106;
constexpr int CodeProfileOptions = 107;
constexpr int CodeHideMenu = 108;
constexpr int CodeToggleView = 109;
constexpr int CodeMapSize = 110;
constexpr int CodeMapDisplayOptions = 111;
constexpr int CodeGpsMask = 112;
constexpr int CodeAudio = 113;
// Not among the menu codes of the first version: "Coordinates &Units" (menu
// item 514) and the U key open Set Coordinates Display Units.
constexpr int CodeCoordinatesUnits = 114;
// "&Field Warnings" (menu item 517): the thresholds and switches of the
// field warnings.
constexpr int CodeFieldWarnings = 115;
constexpr int CodeEnterBackground = 119;
constexpr int CodeRemoveBackground = 120;
// The navigation codes 121..129 are the map's (map_geometry.h).


// What a code asks the session to do after it.
enum class CodeAsk {
    Nothing,
    NewLine,  // New Line accepted and stored: the session starts the line
};

// What a rebuild of the map redoes (LoggingCommands::RebuildMap); Refresh:
// the tiles refreshed, none when empty.
struct MapRebuild {
    bool NewScale = false;
    bool Grid = false;
    std::optional<TileRefreshMode> Refresh;
    bool Background = false;
    bool Replay = false;
    bool Profiles = false;
};

class LoggingCommands {
public:
    // The commands of a run on `recording`; the review steps show and enable
    // `buttons`' stand-by set, the field warnings' dialog clears through
    // `watch`.
    LoggingCommands(Settings& settings, LoggingServices& services, RecordingState& recording, LogButtons& buttons,
                    LoggingWatch& watch);
    LoggingCommands(const LoggingCommands&) = delete;
    LoggingCommands& operator=(const LoggingCommands&) = delete;

    // The direction, zoom and fit-all codes act on the map at once, with a
    // file open and the map shown. False for any other code.
    bool Navigate(int code);
    // Code 101..120 or a review code: refused with its "INFORMATION" text
    // when it needs GPS or the map pane and they are missing, else run.
    CodeAsk Run(int code);

    bool ReviewActive() const { return MapReviewActive; }
    // Out of the review without redrawing (the screen closes or the file
    // went): the map's view back, the navigation and the stand-by set as
    // outside it.
    void LeaveReview();
    // A new start: no review.
    void ForgetReview() { MapReviewActive = false; }
    // The display parts the last display dialog changed (DisplayChanged*).
    int32_t DisplayChanges() const { return DisplayOptionsChanged; }

    void RebuildMap(const MapRebuild& what);
    // A new readings scale is in the settings: grids, curves, colours and the
    // map follow (the dialog's OK and the fit).
    void ApplyReadingsScale(bool newGrids, int32_t changed);

private:
    Settings& Config;
    LoggingServices& Services;
    LoggingStatus& Logging;
    ConsoleReadingState& Readings;
    GpsPositionState& GpsState;
    GpsFieldLayout& GpsLayout;
    ProfilePaneState& Profiles;
    FieldWatch& Field;
    DataFileWriter& Writer;
    MapOverflow& MapOverflowState;
    bool& MapVisible;
    LogButtons& Buttons;
    LoggingWatch& Watch;

    bool MapReviewActive = false;
    int32_t DisplayOptionsChanged = 0;

    void Save();
    void Information(const char* text);
    bool GpsEnabled() const { return Config.GpsInput == 1; }
    int ConsoleCount() const;
    void ClampGridInterval();
    bool TakeMapSize(int32_t size);

    // One handler per code.
    bool ChooseNewLine();
    void RunNewStation();
    void RunComment();
    void RunReadingsScale();
    void RunSpeedScale();
    void RunProfileOptions();
    void RunHideMenu();
    void RunToggleView();
    void RunMapSize();
    void RunMapDisplayOptions();
    void RunGpsMask();
    void RunAudio();
    void RunCoordinatesUnits();
    void RunFieldWarnings();
    void RunEnterBackground();
    void RunRemoveBackground();
    void RunEnterReview();
    void RunExitReview();
};

}  // namespace tesselog
