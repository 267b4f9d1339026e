// The ports of the logging screen: the consoles' and the receiver's
// assignments checked, every port opened (or none), the readers started and,
// at "E&xit", stopped with their ports closed. The session decides when; the
// port set knows how, and in what order.
#pragma once

#include <cstdint>

#include "core/datafile/stream_state.h"
#include "core/gps/gps_framer.h"
#include "core/logscreen/logging_screen_io.h"
#include "core/platform/clock.h"
#include "core/platform/prompts.h"
#include "core/settings/settings.h"

namespace tesselog {

class LoggingPortSet {
public:
    // The ports the settings assign, opened through `ports`; their state is
    // kept in `consoles` and `gps`, conflicts are told through `messages`.
    LoggingPortSet(const Settings& config, LoggingPorts& ports, Prompts& messages, Clock& time,
                   ConsoleStreams& consoles, GpsStreams& gps);
    LoggingPortSet(const LoggingPortSet&) = delete;
    LoggingPortSet& operator=(const LoggingPortSet&) = delete;

    // The readers' diagnostic file, made at the first start only.
    void CreateDiagnosticFile();
    // Every port given twice gets its own box; true when there was one.
    bool AssignmentsConflict();
    // Every console port and the GPS port opened; when one fails, the ones
    // this call opened are closed again and false comes back.
    bool Open();
    // A reader on each console port, every console's silence counted from now.
    void StartConsoleReaders();
    // The GPS reader, with GPS on.
    void StartGpsReader();
    void ResetSilence();
    // The GPS reader stopped, then every console port closed (each followed
    // by `waitPerPortMs`), `waitAfterAllMs`, and the console threads released.
    void StopReadersAndClose(uint32_t waitAfterAllMs, uint32_t waitPerPortMs);

private:
    int ConsoleCount() const;
    bool GpsEnabled() const { return config_.GpsInput == 1; }
    void CloseOpenedByThisStart(bool gpsOpened);

    const Settings& config_;
    LoggingPorts& ports_;
    Prompts& messages_;
    Clock& time_;
    ConsoleStreams& consoles_;
    GpsStreams& gps_;
    bool diagnosticFileOpen_ = false;
};

}  // namespace tesselog
