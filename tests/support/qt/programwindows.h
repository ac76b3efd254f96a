#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"

class MainForm;

// The program's four windows, opened as the user opens them: the main window
// loaded and shown, then its two buttons and a double click on its
// dielectric strip. The other windows are closed again at the end.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // The shown window with this objectName; a test failure if there is none.
    QWidget* window(const QString& name) const;

    // The objectNames of the four windows.
    static std::vector<std::string> names();

private:
    QtWindowSystem system{false};
    Simulation sim;
    std::unique_ptr<MainForm> main;
};
