#include "core/logscreen/logging_port_set.h"

#include <algorithm>
#include <cstdio>

namespace tesselog {

namespace {

constexpr uint32_t PortOpenWaitMs = 100;

}  // namespace

LoggingPortSet::LoggingPortSet(const Settings& config, LoggingPorts& ports, Prompts& messages, Clock& time,
                               ConsoleStreams& consoles, GpsStreams& gps)
    : config_(config), ports_(ports), messages_(messages), time_(time), consoles_(consoles), gps_(gps) {}

int LoggingPortSet::ConsoleCount() const { return std::clamp(config_.ConsoleCount, 0, MaxConsoles); }

void LoggingPortSet::CreateDiagnosticFile() {
    if (diagnosticFileOpen_) return;
    ports_.CreateDiagnosticFile();
    diagnosticFileOpen_ = true;
}

bool LoggingPortSet::AssignmentsConflict() {
    const int consoles = ConsoleCount();
    int conflicts = 0;
    char text[96];
    for (int i = 0; i < consoles; ++i) {
        if (GpsEnabled() && config_.ConsolePort[i] == config_.GpsPort) {
            std::snprintf(text, sizeof text, "Com%d Assigned to Instrument %d and GPS", config_.GpsPort + 1, i + 1);
            messages_.ShowMessage(text, CaptionSerialPort, PromptIcon::None);
            ++conflicts;
        }
        for (int j = i + 1; j < consoles; ++j) {
            if (config_.ConsolePort[j] != config_.ConsolePort[i]) continue;
            std::snprintf(text, sizeof text, "Com%d Assigned to Instrument %d and Instrument %d",
                          config_.ConsolePort[i] + 1, i + 1, j + 1);
            messages_.ShowMessage(text, CaptionSerialPort, PromptIcon::None);
            ++conflicts;
        }
    }
    return conflicts > 0;
}

bool LoggingPortSet::Open() {
    int failures = 0;
    for (int k = 0; k < ConsoleCount(); ++k) {
        if (consoles_.ConsolePortOpen[k] == 0) {
            if (ports_.OpenConsolePort(k))
                consoles_.ConsolePortOpen[k] = 1;
            else
                ++failures;
        }
        ports_.Wait(PortOpenWaitMs);
    }
    bool gpsOpened = false;
    if (GpsEnabled()) {
        if (ports_.OpenGpsPort()) {
            gps_.GpsPortOpen = 1;
            gpsOpened = true;
        } else {
            ++failures;
        }
    }
    if (failures == 0) return true;
    CloseOpenedByThisStart(gpsOpened);
    return false;
}

void LoggingPortSet::CloseOpenedByThisStart(bool gpsOpened) {
    for (int k = 0; k < MaxConsoles; ++k) {
        if (consoles_.ConsolePortOpen[k] != 1) continue;
        ports_.CloseConsolePort(k);
        consoles_.ConsolePortOpen[k] = 0;
    }
    if (gpsOpened) {
        ports_.CloseGpsPort();
        gps_.GpsPortOpen = 0;
    }
}

void LoggingPortSet::StartConsoleReaders() {
    for (int k = 0; k < ConsoleCount(); ++k) ports_.StartConsoleReader(k);
}

void LoggingPortSet::StartGpsReader() {
    gps_.GpsReaderRun = 1;
    ports_.StartGpsReader();
}

void LoggingPortSet::ResetSilence() {
    const uint32_t now = time_.Tick();
    for (int k = 0; k < MaxConsoles; ++k) consoles_.ConsoleLastDataTick[k] = now;
}

void LoggingPortSet::StopReadersAndClose(uint32_t waitAfterAllMs, uint32_t waitPerPortMs) {
    const int consoles = ConsoleCount();
    if (GpsEnabled()) {
        gps_.GpsReaderRun = 0;
        ports_.StopGpsReader();
        ports_.ReleaseGpsThread();
        gps_.GpsPortOpen = 0;
    }
    for (int k = 0; k < consoles; ++k) {
        ports_.CloseConsolePort(k);
        if (waitPerPortMs > 0) ports_.Wait(waitPerPortMs);
    }
    if (waitAfterAllMs > 0) ports_.Wait(waitAfterAllMs);
    for (int k = 0; k < consoles; ++k) {
        ports_.ReleaseConsoleThread(k);
        consoles_.ConsolePortOpen[k] = 0;
    }
}

}  // namespace tesselog
