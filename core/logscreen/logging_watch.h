// The logging screen's watch: timer 1's limits of the disk and the battery,
// the once-a-second flush and the connection watch, a failed write found and
// its file closed, the field warnings after a reader's message. It changes
// nothing of the screen's buttons, counters or review: where the recording
// must stop it says so, and the session does the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/datafile/data_file.h"
#include "core/datafile/data_file_writers.h"
#include "core/datafile/stream_state.h"
#include "core/gps/position_handler.h"
#include "core/logscreen/field_warnings_view.h"
#include "core/logscreen/logging_screen_io.h"
#include "core/logscreen/profile_painting.h"
#include "core/platform/battery.h"
#include "core/platform/clock.h"
#include "core/platform/disk_space.h"
#include "core/platform/prompts.h"
#include "core/platform/sound.h"
#include "core/settings/settings.h"

namespace tesselog {

// Shown under "FILE ERROR", followed by the file's path, when a record could
// not be written.
constexpr char WriteFailedText[] =
    "Writing to the data file failed: the disk may be full or removed.\r\n"
    "Recording has stopped. Everything recorded before is in the file.\r\n"
    "Choose File to continue in a new file on another disk.";

// What the watch reads and acts on. All references outlive the watch.
struct WatchParts {
    const Settings& Config;
    Clock& Time;
    SoundPlayer& Sound;
    Prompts& Messages;
    LoggingScreenControls& Controls;
    // The services' disk and power, looked up at each tick; none: that
    // warning stays idle.
    DiskSpace* const& Disk;
    PowerSource* const& Power;
    ConsoleStreams& Consoles;
    LoggingStatus& Logging;
    const GpsPositionState& GpsState;
    DataFile& File;
    DataFileWriter& Writer;
    ProfilePaneState& Profiles;
    FieldWatch& Field;
};

class LoggingWatch {
public:
    explicit LoggingWatch(const WatchParts& parts);
    LoggingWatch(const LoggingWatch&) = delete;
    LoggingWatch& operator=(const LoggingWatch&) = delete;

    // Timer 1, before the failed write is looked at: the disk (once a minute)
    // and the battery checked, then the open file's records on the disk.
    void CheckLimitsAndFlush();
    // Timer 1, after: every console silent too long shows "No connection"
    // (while recording the break is recorded once), the alarm rings, the
    // field warnings are shown.
    void CheckConnections();

    // A write or flush that failed and was not acted on yet: the state goes
    // to Monitoring first, so the GPS reader writes nothing more, then the
    // file is closed; it ends with the last whole record or group. Gives the
    // file's path, none when there was nothing to do.
    std::optional<std::string> CloseFailedFile();
    // The operator told once, with the closed file's path, under "FILE ERROR".
    void ReportWriteFailure(const std::string& path);

    // After a GPS sentence: the positions counted, the step of a fix while
    // recording and the fix's time against the computer's clock.
    void AfterGpsData(const GpsDataOutcome& outcome, int32_t countBefore);
    // The parts of the field warnings that changed drawn, and the sound at an
    // onset; quick after each reading.
    void ShowFieldWarnings(bool quick);

private:
    WatchParts parts_;
};

}  // namespace tesselog
