#pragma once

#include <QString>
#include <memory>

#include "ui/features/chart_feature.h"
#include "ui/features/file_actions.h"
#include "ui/features/hindcast_feature.h"
#include "ui/features/replace_guard.h"
#include "ui/features/report_feature.h"
#include "ui/features/run_changes.h"
#include "ui/features/run_keys.h"
#include "ui/features/session_autosave.h"
#include "ui/features/termination_save.h"
#include "ui/features/undo_actions.h"

namespace torv {

class TForm2;

/// The features a main window offers beyond its 13 controls (context-menu
/// items, shortcuts, drops, windows of their own), each given the window
/// it serves. The program makes them right after the window; they must go
/// before it.
struct WindowFeatures {
    explicit WindowFeatures(TForm2& window)
        : changes(window),
          guard(window),
          undo(window),
          files(window),
          autosave(window),
          chart(window),
          report(window, files),
          hindcast(window),
          runKeys(window) {
        autosave.setSaveAs([this] { return files.saveSessionAs(); });
        chart.setReport([this] { report.report(); });
        report.setCheck([this] { return hindcast.latestCheck(); });
        guard.setSave([this] { return files.saveSession(); });
        files.setReplaceGuard(&guard);
        files.setRunChanges(&changes);
        chart.setRunChanges(&changes);
        hindcast.setRunChanges(&changes);
        autosave.setReplaceGuard(&guard);
    }

    RunChanges changes;
    ReplaceGuard guard;
    UndoActions undo;
    FileActions files;
    SessionAutosave autosave;
    ChartFeature chart;
    ReportFeature report;
    HindcastFeature hindcast;
    RunKeys runKeys;
};

/// What the program does when the system asks it to end (SIGTERM, SIGHUP, the
/// end of a Windows session): the window's session is saved, then its running
/// calculation cancelled, so that the process ends at once.
std::unique_ptr<TerminationSave> SaveOnTermination(TForm2& window, WindowFeatures& features,
                                                   bool endEventLoop = true);

/// Opens `path` with `files` once its window is on the screen in its start
/// state, for `torv FILE`; returns at once.
void OpenFileOnceShown(TForm2& window, FileActions& files, const QString& path);

}  // namespace torv
