#pragma once

#include <QWidget>

#include "platform/qt/childwindow.h"
#include "platform/qt/picturebox.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "views/mainformport.h"
#include "views/mainlayout.h"

class QCloseEvent;
class QLabel;
class QMoveEvent;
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
class MainForm : public QWidget, public MainFormPort {
    Q_OBJECT
public:
    MainForm(Simulation& sim, WindowSystem& system);
    ~MainForm() override;

    // The window's Load: initialises the problem, which lays it out. Show it
    // afterwards.
    void load();

    Simulation& simulation() { return sim; }
    RunLoop& runLoop() { return run; }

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
    void layOut() override;
    std::int16_t scrollValue() const override;
    PictureBox* fieldMap() override { return fieldMapControl; }
    PictureBox* materialsPlot() override { return materialsPlotControl; }
    void showWaveGenerator() override;

    // Whether the outer size, frame included, follows the described Width and
    // Height once the frame is known; otherwise the client area does. On by
    // default except on the offscreen platform.
    void followFrame(bool follow);
    bool followsFrame() const { return frameFollowed; }

    // The places in twips that the window shows, as the layout left them.
    const MainLayout& places() const { return layout; }

    QLabel* timeLabel;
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
    // What the frame adds to the client area, as the window system reports
    // it: nothing before the first show or without a window manager.
    QSize frameExtra() const;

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
};
