#pragma once

#include "views/animationframe.h"
#include "views/lineview.h"

class InstrumentsForm;
class MainForm;
class QAction;
class QWidget;
class SetupActions;
struct ExportDialogs;

// What the workspace asks of the program's other windows: the setups'
// actions, Instruments, the export dialogs, and the described windows to
// show. The workspace holds none of their state: it reads the lab model and
// asks here. In the program the main window answers (MainFormWindows);
// StandaloneWindows answers with no main window at all.
class LabWindows {
public:
    virtual ~LabWindows() = default;
    virtual SetupActions& setups() = 0;
    // Instruments, built hidden at the first ask; builtInstruments without building.
    virtual InstrumentsForm& instruments() = 0;
    virtual InstrumentsForm* builtInstruments() const = 0;
    virtual ExportDialogs& exportDialogs() = 0;
    // The main window "Tamsevo": whether it is on screen, and the cells its
    // field view shows.
    virtual bool mainWindowShown() const = 0;
    virtual void showMainWindow() = 0;
    virtual CellSpan mainWindowCells() const = 0;
    virtual void showWaveGenerator() = 0;
    virtual void showMaterialsDesign() = 0;
    virtual void showProblemParameters() = 0;
    virtual void showInstruments() = 0;
    // File > Export animation..., its dialog over parent; and what a frame's
    // caption says of the line now.
    virtual QAction* animationAction(QWidget* parent) = 0;
    virtual FrameCaption frameCaption() = 0;
};

// The main window's answers.
class MainFormWindows : public LabWindows {
public:
    explicit MainFormWindows(MainForm& form) : form(form) {}
    SetupActions& setups() override;
    InstrumentsForm& instruments() override;
    InstrumentsForm* builtInstruments() const override;
    ExportDialogs& exportDialogs() override;
    bool mainWindowShown() const override;
    void showMainWindow() override;
    CellSpan mainWindowCells() const override;
    void showWaveGenerator() override;
    void showMaterialsDesign() override;
    void showProblemParameters() override;
    void showInstruments() override;
    QAction* animationAction(QWidget* parent) override;
    FrameCaption frameCaption() override;

private:
    MainForm& form;
};
