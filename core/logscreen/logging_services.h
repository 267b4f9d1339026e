// Everything the logging session and its parts act through: the
// platform's objects of the logging screen, the settings' saving and the
// program's end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/logscreen/logging_screen_io.h"
#include "core/platform/battery.h"
#include "core/platform/clock.h"
#include "core/platform/disk_space.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/file_system.h"
#include "core/platform/keep_awake.h"
#include "core/platform/prompts.h"
#include "core/platform/sound.h"

namespace tesselog {

// Everything the session and its parts act through. All references outlive
// the session.
struct LoggingServices {
    FileSystem& Files;
    Clock& Time;
    SoundPlayer& Sound;
    Prompts& Messages;
    FileDialogs& FileChooser;
    LoggingScreenControls& Controls;
    LoggingDialogs& Dialogs;
    LoggingPorts& Ports;
    LoggingMap& Map;
    AppendValidation& Validation;
    BackgroundFiles& Background;
    int32_t& ScreenMode;                 // the shell's: 0 main window, 1 logging screen
    std::function<void()> SaveSettings;  // writes the settings file; empty: nothing is saved
    // Ends the program with exit code 0 when a file holds the most positions
    // a file may (an appended one, or the recording's at the limit): the
    // readers and the watch stopped, the file on the disk and closed, then a
    // note that is not empty shown in a "STOP" box. Empty: the program goes
    // on (the session has only closed an appended file).
    std::function<void(const std::string& note)> EndProgram = {};
    // The field warnings: the file of their thresholds (none: the defaults,
    // nothing saved), the data file's disk and the computer's power (none:
    // not known, those warnings stay idle).
    std::string QcSettingsPath = {};
    DiskSpace* Disk = nullptr;
    PowerSource* Power = nullptr;
    // Held while the logging screen is open; none: nothing is asked.
    KeepAwake* Awake = nullptr;
    // The file of how the screen looks (none: the defaults, nothing saved).
    std::string LookSettingsPath = {};
};

}  // namespace tesselog
