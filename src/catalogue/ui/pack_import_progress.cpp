/*
 * Runs the import on a worker thread while a local event loop keeps the GUI alive, then returns
 * the finished summary. The two threads meet in a progress record on the caller's stack: the
 * worker writes counts and a name, a timer copies them into the dialog, and Cancel sets a flag the
 * worker's callback passes back. The thread must therefore end before the function returns.
 */
#include "catalogue/ui/pack_import_progress.h"

#include "catalogue/pack_import/import_summary_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QMutex>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace vornel {

namespace {

// What the worker reports and the dialog shows: written by the import's
// progress callback, read by a timer on the GUI thread.
struct SharedProgress {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancelled{false};
    // Guards `current` alone; a QString can't be read while another thread assigns it, whereas the
    // numbers are atomic.
    QMutex mutex;
    QString current;
};

} // namespace

packs::ImportSummary RunPackImport(QWidget* parent, const packs::ImportOptions& options) {
    SharedProgress progress;
    packs::ImportSummary summary;
    QThread* worker = QThread::create([&] {
        summary = packs::ImportPacks(options, [&](int done, int total, const QString& current) {
            progress.done = done;
            progress.total = total;
            const QMutexLocker lock(&progress.mutex);
            progress.current = current;
            // False asks the import to stop, so a cancel takes effect at the next progress report.
            return !progress.cancelled.load();
        });
    });

    QProgressDialog dialog(QStringLiteral("Looking for music packs..."), QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("Import Music Packs"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // With auto-close and auto-reset on, reaching the maximum would reset and hide the dialog
    // while the import may still be running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(420);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        const int total = progress.total;
        // Until the first report the range stays 0 to 0, which Qt draws as a busy bar.
        if (total <= 0)
            return;
        dialog.setMaximum(total);
        dialog.setValue(progress.done);
        const QMutexLocker lock(&progress.mutex);
        dialog.setLabelText(QStringLiteral("Reading %1 of %2:\n%3")
                                .arg(progress.done + 1)
                                .arg(total)
                                .arg(QDir::toNativeSeparators(progress.current)));
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.cancelled = true;
        dialog.setLabelText(QStringLiteral("Cancelling after the pack being read..."));
    });
    QEventLoop loop;
    // Connected before the worker starts, so even a very short import can't finish unnoticed and
    // leave the loop running.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    poll.start();
    dialog.show();
    worker->start();
    loop.exec();
    // finished() is emitted just before the thread ends; waiting makes the deletion valid and the
    // summary complete.
    worker->wait();
    delete worker;
    return summary;
}

void ShowImportSummary(QWidget* parent, const packs::ImportSummary& summary) {
    QMessageBox box(summary.refused.empty() ? QMessageBox::Information : QMessageBox::Warning,
                    QStringLiteral("Import Music Packs"), ImportSummaryText(summary), QMessageBox::Ok, parent);
    const QString details = ImportSummaryDetails(summary);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

} // namespace vornel
