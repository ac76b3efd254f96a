/*
 * Exports a range of steps as an animation without blocking the event loop. exportClicked picks a
 * file and startExport checks its format, builds the job and starts a timer; each timeout runs
 * work, which advances the job for a short slice until no steps remain and then finishes the file.
 * The job pointer doubles as the running flag, and stop is the one place that ends an export,
 * whether it completed, was cancelled or the dialog closed.
 */
#include "workspace/qt/animationdialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "files/animation.h"
#include "lab/qt/labfiles.h"
#include "model/labmodel.h"
#include "run/runloop.h"

namespace {

QString caption() { return AnimationDialog::tr("Export animation"); }

// The time one piece of the work may take between two looks at the events:
// short enough that Cancel and the other windows answer at once.
constexpr qint64 sliceMilliseconds = 15;

} // namespace

AnimationDialog::AnimationDialog(LabModel& lab, ExportDialogs& dialogs, QWidget* parent)
    : QDialog(parent), lab(lab), dialogs(dialogs)
{
    setWindowTitle(tr("Export animation"));
    setObjectName(QStringLiteral("animationDialog"));
    // Read once, at construction: at step 400 the boxes propose 400 to 1400. A dialog shown again
    // keeps its earlier values and does not follow the run.
    const int steps = lab.simulation().run.stepCount;
    const int most = std::numeric_limits<std::int32_t>::max();

    firstStepBox = new QSpinBox(this);
    firstStepBox->setObjectName(QStringLiteral("firstStepBox"));
    firstStepBox->setRange(0, most);
    firstStepBox->setValue(steps);
    firstStepBox->setToolTip(tr("A step before the current one starts the line again from step 0, "
                                "its constants, ends and source kept"));
    lastStepBox = new QSpinBox(this);
    lastStepBox->setObjectName(QStringLiteral("lastStepBox"));
    lastStepBox->setRange(0, most);
    lastStepBox->setValue(steps + 1000);
    frameEveryBox = new QSpinBox(this);
    frameEveryBox->setObjectName(QStringLiteral("frameEveryBox"));
    frameEveryBox->setRange(1, 100000);
    frameEveryBox->setValue(10);
    frameEveryBox->setSuffix(tr(" steps"));

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    resultLabel = new QLabel(tr("Frames of the field view and the dielectric strip, 25 a second, each "
                                "stamped with its step, time and the setup's name. GIF, or MP4 and WebP "
                                "through ffmpeg."),
                             this);
    resultLabel->setObjectName(QStringLiteral("resultLabel"));
    resultLabel->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    exportButton = buttons->addButton(tr("&Export..."), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(exportButton, &QPushButton::clicked, this, &AnimationDialog::exportClicked);
    connect(cancelButton, &QPushButton::clicked, this, &AnimationDialog::cancelClicked);

    auto* boxes = new QFormLayout;
    boxes->addRow(tr("&From step"), firstStepBox);
    boxes->addRow(tr("&To step"), lastStepBox);
    boxes->addRow(tr("A frame &every"), frameEveryBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(resultLabel);
    layout->addWidget(progressBar);
    layout->addWidget(buttons);

    // Named for a screen reader: the bar has no caption of its own.
    progressBar->setAccessibleName(tr("Export progress"));

    worker = new QTimer(this);
    // A zero interval fires whenever the event loop has handled its pending events, so the export
    // uses idle time and runs on the GUI thread.
    worker->setInterval(0);
    connect(worker, &QTimer::timeout, this, &AnimationDialog::work);
}

// Defined here because destroying the unique_ptr needs the complete AnimationJob, which the header
// only declares.
AnimationDialog::~AnimationDialog() = default;

QAction* AnimationDialog::exportAction(LabModel& lab, ExportDialogs& dialogs, QWidget* parent)
{
    auto* action = new QAction(tr("Export animation..."), parent);
    action->setObjectName(QStringLiteral("exportAnimationAction"));
    connect(action, &QAction::triggered, parent, [&lab, &dialogs, parent] {
        // The empty name matches any direct child of this type, so a window has one dialog at
        // most; closing only hides it, and a running export is never joined by a second dialog's.
        // lab and dialogs are captured by reference and must outlive parent.
        auto* dialog = parent->findChild<AnimationDialog*>(QString(), Qt::FindDirectChildrenOnly);
        if (!dialog) dialog = new AnimationDialog(lab, dialogs, parent);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
    return action;
}

void AnimationDialog::exportClicked()
{
    if (job) return;
    const QString chosen =
        dialogs.chooseFile(this, caption(), QDir(dialogs.folder).filePath(QStringLiteral("animation.gif")),
                           tr("GIF animations (*.gif);;MP4 videos (*.mp4);;WebP animations (*.webp)"));
    if (chosen.isEmpty()) return;
    // Remembered only after a file was chosen, so a cancelled choice leaves the folder as it was.
    dialogs.folder = QFileInfo(chosen).absolutePath();
    startExport(chosen);
}

bool AnimationDialog::startExport(const QString& chosen)
{
    const std::string name = chosen.toStdString();
    // An unknown ending always yields a non-empty problem, so format holds a value wherever it is
    // dereferenced below.
    const std::optional<AnimationFormat> format = animationFormatOf(name);
    const std::string problem = format ? animationProblem(*format)
                                       : tr("the name ends in none of .gif, .mp4 and .webp").toStdString();
    if (!problem.empty()) {
        dialogs.reportFailure(this, caption(),
                              tr("Cannot write %1: %2").arg(chosen, QString::fromStdString(problem)));
        return false;
    }
    // A reversed range collapses to its first step: from 500 to 200 becomes 500 to 500, shown in
    // the box. This comes after the format check, so a refused name leaves the boxes alone.
    if (lastStepBox->value() < firstStepBox->value()) lastStepBox->setValue(firstStepBox->value());
    Simulation& sim = lab.simulation();
    // The main window as the run loop knows it, or its stand-in.
    MainFormPort& mainWindow = lab.runLoop()->mainForm();
    // The table the next step would build, built as a step builds it.
    if (!sim.source.sourceReady) mainWindow.loadWaveGenerator();
    path = chosen;
    job = std::make_unique<AnimationJob>(sim, sim.view, mainWindow.scrollValue(),
                                         currentFrameCaption(lab).setupName, *format, path.toStdString(),
                                         firstStepBox->value(), lastStepBox->value(), frameEveryBox->value());
    // The boxes stay locked while the job exists, which keeps the frame interval that work reads
    // equal to the one the job was built with.
    for (QWidget* box : {static_cast<QWidget*>(firstStepBox), static_cast<QWidget*>(lastStepBox),
                         static_cast<QWidget*>(frameEveryBox), static_cast<QWidget*>(exportButton)})
        box->setEnabled(false);
    progressBar->setValue(0);
    resultLabel->setText(tr("Making the frames..."));
    worker->start();
    return true;
}

void AnimationDialog::work()
{
    if (!job) return;
    QElapsedTimer slice;
    slice.start();
    // The clock is checked only between calls, so a single long advance can overrun the slice.
    bool more = true;
    while (more && slice.elapsed() < sliceMilliseconds) more = job->advance(frameEveryBox->value());
    // The job reports a fraction, scaled to the bar's range: 0.25 gives 250 of 1000.
    progressBar->setValue(int(job->progress() * progressBar->maximum()));
    if (more) return;
    // The count and the result are taken before stop destroys the job. Stopping comes before any
    // failure is reported, so the timer is idle and the controls are usable while a message is
    // open.
    const int frames = job->frames();
    const WriteResult written = job->finish();
    stop();
    if (!written.ok()) {
        resultLabel->setText(tr("Nothing written."));
        dialogs.reportFailure(this, caption(), QString::fromStdString(written.error));
        return;
    }
    progressBar->setValue(progressBar->maximum());
    resultLabel->setText(tr("%n frame(s) written to %1.", nullptr, frames).arg(QFileInfo(path).fileName()));
}

void AnimationDialog::cancelClicked()
{
    // The same button has two roles: with no job it closes the dialog, otherwise it drops the
    // unfinished job and leaves the dialog open for another try.
    if (!job) {
        reject();
        return;
    }
    stop();
    progressBar->setValue(0);
    resultLabel->setText(tr("Cancelled: nothing written."));
}

// Escape and the frame's close control also arrive here through QDialog, so no way of closing
// leaves the timer running.
void AnimationDialog::reject()
{
    // Closed while exporting: the work stops with the window.
    stop();
    QDialog::reject();
}

// Harmless when nothing runs, as reject relies on: stopping an idle timer and resetting an empty
// pointer do nothing.
void AnimationDialog::stop()
{
    worker->stop();
    job.reset();
    for (QWidget* box : {static_cast<QWidget*>(firstStepBox), static_cast<QWidget*>(lastStepBox),
                         static_cast<QWidget*>(frameEveryBox), static_cast<QWidget*>(exportButton)})
        box->setEnabled(true);
}
