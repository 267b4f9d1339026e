#include "core/logscreen/logging_watch.h"

#include <algorithm>

namespace tesselog {

namespace {

constexpr uint32_t ConnectionLostMs = 1000;  // a console silent this long shows "No connection"

}  // namespace

LoggingWatch::LoggingWatch(const WatchParts& parts) : parts_(parts) {}

// Once a second the records go to the disk, so a power loss takes at most
// the last second of them (and what the disk itself still caches); in
// "Stand By" too, for a station or comment written there. A flush with
// nothing waiting costs next to nothing. When the battery has gone down a
// stage the rules ask for the file on the disk at once: this flush follows
// right after.
void LoggingWatch::CheckLimitsAndFlush() {
    UnknownDiskSpace unknownDisk;
    NoBattery noBattery;
    DataFile& file = parts_.File;
    const bool open = file.IsOpen();
    parts_.Field.Rules().Watch(parts_.Time.Tick(), open, parts_.Disk ? *parts_.Disk : unknownDisk,
                               open ? file.Path() : std::string(), open ? file.Size() : 0,
                               parts_.Power ? *parts_.Power : noBattery);
    if (file.IsOpen()) file.Flush();
}

void LoggingWatch::CheckConnections() {
    ConsoleStreams& consoles = parts_.Consoles;
    const uint32_t now = parts_.Time.Tick();
    const int count = std::clamp(parts_.Config.ConsoleCount, 0, MaxConsoles);
    bool ring = false;
    for (int i = 0; i < count; ++i) {
        if (now - consoles.ConsoleLastDataTick[i].load() <= ConnectionLostMs) continue;
        if (parts_.Logging.LoggingState == LoggingMode::Recording) {
            consoles.ConsoleInBreak[i] = 1;
            if (consoles.ConsoleBreakLogged[i] == 0) {
                parts_.Writer.WriteEventRecord(ConsoleBreakText(i + 1), TypeEvent);
                consoles.ConsoleBreakLogged[i] = 1;
            }
        }
        parts_.Controls.ShowNoConnection(i);
        // The pane is wiped whatever the state, so its next bars are drawn whole.
        parts_.Controls.ClearSecondPlot(i);
        parts_.Profiles.BarsDrawn[i] = 0;
        if (parts_.Config.DisconnectAlarm == 1) ring = true;
    }
    if (ring) parts_.Sound.Play(SoundId::Ring);
    ShowFieldWarnings(false);
}

// Acted on by the watch tick and after the commands that write, not inside a
// reader's message: the box would hold that reader in its send until it is
// closed. Until then the file itself refuses every write.
std::optional<std::string> LoggingWatch::CloseFailedFile() {
    DataFile& file = parts_.File;
    if (!file.WriteFailed()) return std::nullopt;
    if (!file.IsOpen() && parts_.Logging.LoggingState == LoggingMode::Monitoring) return std::nullopt;  // acted on
    parts_.Logging.LoggingState = LoggingMode::Monitoring;
    std::string path = file.Path();
    file.Close();
    return path;
}

void LoggingWatch::ReportWriteFailure(const std::string& path) {
    parts_.Sound.Play(SoundId::Ring);
    parts_.Messages.ShowMessage(std::string(WriteFailedText) + "\r\n" + path, CaptionFileError,
                                PromptIcon::Exclamation);
}

// The swath's edges reach the rules from the map drawing, inside the handler.
void LoggingWatch::AfterGpsData(const GpsDataOutcome& outcome, int32_t countBefore) {
    FieldQc& rules = parts_.Field.Rules();
    const GpsPositionState& gps = parts_.GpsState;
    const uint32_t tick = parts_.Time.Tick();
    if (gps.GpsPositionCount > countBefore) rules.PositionCounted(tick, gps.GpsPositionCount, gps.MaxGpsPositions);
    if (outcome.FixValid) {
        if (parts_.Logging.LoggingState == LoggingMode::Recording)
            rules.Step(tick, outcome.StepDistance, outcome.Easting, outcome.Northing);
        if (outcome.TimePresent) rules.FixTime(outcome.TimeOfDay, parts_.Time.UtcMillisecondOfDay());
    }
    ShowFieldWarnings(false);
}

void LoggingWatch::ShowFieldWarnings(bool quick) {
    FieldWatch& field = parts_.Field;
    const uint32_t redraw = field.TakeRedraw(quick);
    if (redraw != 0) parts_.Controls.ShowFieldWarnings(field.Shown(), redraw);
    if (field.TakeSound()) parts_.Sound.Play(SoundId::FieldWarning);
}

}  // namespace tesselog
