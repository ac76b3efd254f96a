#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class AnimationJob;
class LabModel;
struct ExportDialogs;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

// File > Export animation...: the field view and the dielectric strip over a
// range of steps, a frame every few steps, written as a GIF (or through
// ffmpeg as MP4 or WebP), each frame stamped with its step, time and the
// setup's name. The frames come from a copy of the simulation, a few steps
// at a time between events, so the window's own run goes on untouched and
// Cancel stops at once, writing nothing.
class AnimationDialog : public QDialog {
    Q_OBJECT
public:
    AnimationDialog(LabModel& lab, ExportDialogs& dialogs, QWidget* parent);
    ~AnimationDialog() override;

    // The menu entry that opens the dialog over parent, made once per window.
    static QAction* exportAction(LabModel& lab, ExportDialogs& dialogs, QWidget* parent);

    // Chooses the file through the lab's export dialogs, then starts.
    void exportClicked();
    // Starts the frames of the boxes' range into path; false (with the reason
    // reported) when the name asks for a format this machine cannot write.
    bool startExport(const QString& path);
    // Stops an export, writing nothing; closes the dialog when none runs.
    void cancelClicked();
    bool exporting() const { return job != nullptr; }

    QSpinBox* firstStepBox;
    QSpinBox* lastStepBox;
    QSpinBox* frameEveryBox;
    QProgressBar* progressBar;
    QLabel* resultLabel;
    QPushButton* exportButton;
    QPushButton* cancelButton;

    void reject() override;

private:
    void work();
    void stop();

    LabModel& lab;
    ExportDialogs& dialogs;
    std::unique_ptr<AnimationJob> job;
    QString path;
    QTimer* worker;
};
