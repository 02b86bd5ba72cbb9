/*
 * Writes the insurance report of the viewed group to a PDF, with a progress window that can cancel
 * it. The command asks for a path and hands it to the save function, which gathers cover, records
 * and files into one job and then runs the writer inside a file replacement. The job's progress
 * callback links the writer to the window, and a hook shared by the whole process can watch each
 * step.
 */
#include "print/ui/InsuranceReportCommand.h"

#include "commands/CommandContext.h"
#include "commands/MediaCommands.h"
#include "commands/PrintCommands.h"
#include "db/FileReplace.h"
#include "db/RecordList.h"
#include "print/InsuranceReport.h"
#include "print/ui/InsuranceReportWriter.h"
#include "settings/Settings.h"

#include <QDate>
#include <QFile>
#include <QProgressDialog>

namespace {

std::function<void(QProgressDialog&, int)>& Hook() {
    static std::function<void(QProgressDialog&, int)> hook;
    return hook;
}

} // namespace

void ReportProgressHookSet(std::function<void(QProgressDialog& dialog, int done)> hook) {
    Hook() = std::move(hook);
}

bool InsuranceReportSave(CommandContext& ctx, const std::string& path, QWidget* owner) {
    const Settings& s = ctx.doc.settings;
    const InventoryRecord* first = ListFirst(ctx.doc.anchor);
    ReportJob job;
    const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    job.cover = ReportCoverBuild(first, s, ctx.doc.currentFileName, date, ctx.doc.sidecar.Fields());
    job.records = ReportRecords(first, s);
    job.settings = &s;
    job.databasePath = ctx.doc.currentFileName;
    job.workingFolder = WorkingFolder();
    // Each photo folder read once for every record.
    job.files = ReportFilesFind(job.records, s, job.databasePath, job.workingFolder);
    job.pageSize = ReportDefaultPageSize();

    // Shown only when the report takes longer than about a second.
    QProgressDialog progress(QStringLiteral("Writing the insurance report…"),
                             QStringLiteral("Cancel"), 0, static_cast<int>(job.records.size()),
                             owner);
    progress.setWindowTitle(QStringLiteral("Insurance Report"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(1000);
    // Reaching the last record must neither reset nor hide the window, as the file is still being
    // finished; close() below ends it.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    job.progress = [&progress](int done, int) {
        progress.setValue(done);
        // The hook runs before the cancel check, so a Cancel pressed inside it stops the report at
        // this same step.
        if (Hook()) Hook()(progress, done);
        return !progress.wasCanceled();
    };

    // Starts as Failed, so that a write that never gets going is not mistaken for a cancelled one.
    ReportWriteResult result = ReportWriteResult::Failed;
    ctx.ws.WaitPointer(true);
    const SaveResult saved = FileReplace(path, [&](int fd) {
        QFile out;
        // The descriptor belongs to the caller, so QFile must not close it when it goes out of
        // scope.
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return false;
        result = InsuranceReportWrite(job, &out);
        // The flush pushes buffered bytes out before success is reported, so that a late write
        // error still counts as a failure.
        return result == ReportWriteResult::Ok && out.flush() &&
               out.error() == QFileDevice::NoError;
    });
    ctx.ws.WaitPointer(false);
    progress.close();
    // Checked before `saved`, because a cancelled write also returns false from the callback and
    // would otherwise raise a failure warning.
    if (result == ReportWriteResult::Cancelled) return false;
    if (saved != SaveResult::Ok) {
        ctx.ws.WarningMessage(saved == SaveResult::NotRegular ? NotRegularFileText(path)
                                                              : ReportWriteFailedText(path));
        return false;
    }
    return true;
}

void InsuranceReportCommand(CommandContext& ctx, QWidget* owner) {
    const std::optional<std::string> path = ReportFileAsk(ctx);
    if (path) InsuranceReportSave(ctx, *path, owner);
}
