#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

#include "lab/qt/labfiles.h"
#include "model/labmodel.h"
#include "platform/coordinatemap.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/picturebox.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "setups/qt/setuphost.h"
#include "views/mainformport.h"
#include "views/mainlayout.h"
#include "views/qt/timelabel.h"

class InstrumentsForm;
class ProbeMarkers;
class SetupActions;
class QAction;
class QCloseEvent;
class QLabel;
class QMoveEvent;
class QMenu;
class QPushButton;
class QScrollBar;
class MaterialDesignForm;
class ParamForm;
class WaveGeneratorForm;

// The main window "Tamsevo": the field view over the dielectric strip, the
// scroll bar choosing the cells shown, the time and size labels, and the
// commands of the run and of the other windows. It shows one simulation, owns
// the run loop that steps it and the child windows that edit it, and is the
// core's port to the main window. Members and objectNames are the control
// names; the two picture boxes are reached through fieldMap() and
// materialsPlot().
class MainForm : public QWidget, public MainFormPort, public LabObserver, public SetupHost {
    Q_OBJECT
public:
    // A view of model: its simulation, stepped by this window's run loop.
    MainForm(LabModel& model, WindowSystem& system);
    // With a lab model of its own over sim, for a window alone.
    MainForm(Simulation& sim, WindowSystem& system);
    ~MainForm() override;

    // The window's Load: initialises the problem, which lays it out. Show it
    // afterwards.
    void load();

    Simulation& simulation() { return sim; }
    RunLoop& runLoop() { return run; }
    LabModel& model() { return lab; }

    // The child windows: each created and loaded at its first show, hidden by
    // its Close or Accept, destroyed by its frame's close control and so built
    // afresh at the next show.
    void showWaveGeneratorForm();
    void showMaterialDesign();
    void showParamForm();
    // Each window as it exists now, or nullptr.
    WaveGeneratorForm* waveGeneratorForm() const;
    MaterialDesignForm* materialDesign() const;
    ParamForm* paramForm() const;

    void setSizeLabel(const std::string& caption) override;
    void setTimeLabel(const std::string& caption) override;
    // The label's caption and the field view are made when they are shown or
    // read, from the latest step and the latest redraw.
    void setElapsedTime(double elapsedLength, double elapsedSeconds) override;
    void showFieldFrame() override;
    void layOut() override;
    std::int16_t scrollValue() const override;
    // The setups' host: this window holds their keys and takes dropped setups.
    QWidget* actionWindow() override { return this; }
    void setScrollValue(int value) override;
    PictureBox* fieldMap() override { return fieldMapControl; }
    PictureBox* materialsPlot() override { return materialsPlotControl; }
    void showWaveGenerator() override;
    void loadWaveGenerator() override;

    // A view of the lab model: what a step of the setups changed (the
    // profile, the gain, the fields, the table, the ends) is drawn again
    // here and in the described windows that show it.
    void labChanged(LabModel& model, unsigned changes) override;

    // Whether the outer size, frame included, follows the described Width and
    // Height once the frame is known; otherwise the client area does. On by
    // default except on the offscreen platform.
    void followFrame(bool follow);
    bool followsFrame() const { return frameFollowed; }

    // The places in twips that the window shows, as the layout left them.
    const MainLayout& places() const { return layout; }

    // The lab, all of it opt-in: the Instruments window, built at its first
    // show and only hidden by its close; the field view's right-button menu;
    // the exports; the probes' markers over the field view.
    void showInstruments();
    // The Instruments window, built hidden if it is not there yet: for what
    // sets its probes or reads its settings without showing it.
    InstrumentsForm& instrumentsCreated() override;
    InstrumentsForm* instruments() const { return instrumentsWindow.get(); }
    InstrumentsForm* builtInstruments() const override { return instruments(); }
    // Adds a probe at cell and shows Instruments with its trace.
    void probeHere(int cell);
    void exportLine();
    void exportFrame();
    // The time label and both views as the window shows them, probe markers
    // included.
    QImage frameImage();
    // The cell of the line under a pixel position of the field view, by the
    // view's own mapping; -1 where no cell is shown.
    int fieldCellAt(QPointF pixel) const;
    // The pixel column of a cell on the field view; -1 when it is not shown.
    int fieldColumnOf(int cell) const;
    // The unit caption of the Wave Generator's time step, as the lab model
    // holds it: the one the window last showed.
    QString timeUnitCaption();
    // The field view's menu, built once; shown at the pointer on a right click.
    QMenu* fieldMenu() const { return fieldViewMenu; }
    // The cell "Probe here" probes: the one under the pointer at the last
    // right click.
    int menuCell() const { return menuCellUnderPointer; }
    ProbeMarkers* probeMarkers() const { return markers; }
    // Open, save, recent setups, examples, undo, redo and Reset, for this
    // window's menu and any other window's.
    SetupActions* setupActions() const { return setups; }

    // The save dialog and the failure box of every export; a test sets its own.
    ExportDialogs exportDialogs;
    QAction* instrumentsAction;
    QAction* probeHereAction;
    QAction* singleStepAction;
    QAction* exportLineAction;
    QAction* exportFrameAction;
    QAction* waveGeneratorAction;
    QAction* materialsDesignAction;
    QAction* problemParametersAction;

    TimeLabel* timeLabel;
    QScrollBar* propagationHScroll;
    QLabel* sizeLabel;
    QPushButton* startCommand;
    QPushButton* stopCommand;
    QPushButton* waveCommand;
    QPushButton* exitCommand;
    QLabel* Label1;
    QPushButton* parametersCmd;

protected:
    // The Unload of the window: closing it ends the program.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void materialsPlotDblClick();
    void propagationHScrollChange();
    void parametersCmdClick();
    void waveCommandClick();
    void applyLayout();
    void applyWindowSize();
    // The client height that shows every control with a margin under the
    // lowest, within the screen's free height.
    int heightHoldingEveryControl() const;
    // What the frame adds to the client area, as the window system reports
    // it: nothing before the first show or without a window manager.
    QSize frameExtra() const;
    void setUpLab();
    void nameForAssistiveTechnology();
    void fieldMapContextMenu(const QPoint& position);
    std::optional<CoordinateMap> fieldViewMapping() const;

    std::unique_ptr<LabModel> ownModel; // for a window alone
    LabModel& lab;
    Simulation& sim;
    WindowSystem& system;
    RunLoop run;
    PictureBox* fieldMapControl;
    PictureBox* materialsPlotControl;
    MainLayout layout;
    bool frameFollowed;
    QSize frameFitted{0, 0}; // the frame's extra size when the size was last applied
    ChildWindowSlot waveGeneratorSlot;
    ChildWindowSlot materialDesignSlot;
    ChildWindowSlot paramFormSlot;
    std::unique_ptr<InstrumentsForm> instrumentsWindow;
    ProbeMarkers* markers = nullptr;
    SetupActions* setups = nullptr;
    QMenu* fieldViewMenu = nullptr;
    int menuCellUnderPointer = -1;
};
