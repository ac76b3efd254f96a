#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "files/csvwriter.h"
#include "run/simulation.h"
#include "views/animationframe.h"

class LabModel;
class QWidget;

// The two dialogs an export meets: the save dialog that chooses the file and
// the box that says it could not be written. Both are members, so a test
// puts its own in and no real dialog opens.
struct ExportDialogs {
    // The path chosen in a save dialog with this caption, starting at
    // suggested; an empty text when the user cancels.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                          const QString& filter)>
        chooseFile;
    // Tells the user that the export with this caption failed, and why.
    std::function<void(QWidget* parent, const QString& caption, const QString& message)> reportFailure;
    // The folder of the last file chosen, where the next dialog starts.
    QString folder;

    // QFileDialog::getSaveFileName and a plain-text warning, starting in the
    // current folder.
    ExportDialogs();
};

enum class ExportOutcome { written, cancelled, failed };

// Asks for a file under caption, then writes it with write: nothing happens
// when the dialog is cancelled; a failure is reported in a box, and the old
// file, if any, stays as it was. A FIFO that no program reads is refused at
// once rather than waited for.
ExportOutcome exportFile(ExportDialogs& dialogs, QWidget* parent, const QString& caption,
                         const QString& suggestedName, const QString& filter,
                         const std::function<WriteResult(const std::string& path)>& write);

// The line file of the current line, every cell from 0 to cellCount at the
// current step, written as writeOutputFile writes.
WriteResult writeCurrentLine(const std::string& path, const Simulation& sim);
// A PNG of image, written as writeOutputFile writes.
WriteResult writePng(const std::string& path, const QImage& image);

// What the line shows now, for a frame's caption: its step and time, and the
// setup's name, or its file's name when it has none.
FrameCaption currentFrameCaption(const LabModel& lab);
// The picture under a caption band of its width, as every exported frame is.
QImage stampedImage(const QImage& picture, const FrameCaption& caption);
