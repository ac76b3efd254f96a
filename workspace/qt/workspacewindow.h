#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

#include "lab/qt/checkedspinbox.h"
#include "model/labmodel.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "workspace/qt/labwindows.h"

class EnergyMeter;
class LineViewMenu;
class LineViewWidget;
class MainForm;
class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QSettings;
class QSlider;
class QSpinBox;
class QTimer;

// The lab workspace: one resizable window over the same lab model as the
// main window "Tamsevo", with the line scaled to the window, the run's
// controls on a toolbar and in menus, a readout of the cell under the
// pointer, and the other windows one menu away. Everything it does goes
// through the lab model, its run loop and the core's own functions, so the
// described windows show it and the other way round; what it needs of the
// other windows it asks of a LabWindows.
//
// It is a view of the lab model: told of every change, it draws and sets its
// readouts then. During a run it redraws at most once per display frame,
// from a timer that the run loop's yields serve; stopped, or minimised, it
// keeps no timer and sleeps until the model tells it of a change. The step
// itself is never touched.
class WorkspaceWindow : public QMainWindow, public LabObserver {
    Q_OBJECT
public:
    // A view of model, whose run loop steps it, beside windows; settings
    // keeps the window's geometry and whether it opens at start (a test
    // passes its own).
    WorkspaceWindow(LabModel& model, LabWindows& windows, QSettings& settings);
    // Beside the main window form, over its lab model.
    WorkspaceWindow(MainForm& form, QSettings& settings);
    ~WorkspaceWindow() override;

    // Shows the window and remembers that the user chose it.
    void open();

    // Whether the workspace opens at start, as remembered in settings.
    static bool opensAtStart(QSettings& settings);
    static void setOpensAtStart(QSettings& settings, bool opens);

    LineViewWidget* view() const { return lineView; }

    // The readouts in the status bar.
    QString pointerReadout() const;
    QString stepReadout() const;
    QString clockReadout() const;
    QString waveClockReadout() const;
    // The title for the setup shown; modified adds the mark of unsaved edits.
    static QString titleFor(const QString& setupName, bool modified = false);

    void labChanged(LabModel& model, unsigned changes) override;
    // The frame timer runs: only while the run does and the window is seen.
    bool awake() const;

    // Gives the cells dragged on the profile the constant in constantBox,
    // through Materials Design's assignment; a constant --eps would refuse
    // (no number, not from 1 to 15) is refused with its words and the box
    // given back the last constant taken. False when refused or no cell is
    // chosen.
    bool applyConstant();
    // Gives the cells dragged on the profile the conductivity in
    // conductivityBox (G = sigma dt / eps0, the grid's units), refused with
    // the runner's words when it is no number from 0 to its largest, the box
    // given back the last conductivity taken; false when refused or no cell
    // is chosen.
    bool applyConductivity();
    // The cells of the left and right ends' matched layers (0: the two-step
    // end), each one step to undo; false when either is out of range.
    bool setMatchedEnds(int left, int right);
    // Setup > Matched ends...: asks for both and sets them.
    void chooseMatchedEnds();

    // One redraw's worth, as the frame timer does it.
    void refresh();

    QAction* startStopAction;
    QAction* stepAction;
    QAction* runCountAction;
    QAction* flatOutAction;
    QAction* exportLineAction;
    QAction* exportFrameAction;
    QAction* exportTracesAction;
    QAction* exportSpectrumAction;
    QAction* quitAction;
    QAction* applyConstantAction;
    QAction* applyConductivityAction;
    QAction* matchedEndsAction;
    QActionGroup* gainGroup;
    QActionGroup* paceGroup; // the presets slow, normal and fast
    QAction* legendAction;
    QAction* axisAction;
    QAction* fullScreenAction;
    QActionGroup* textSizeGroup; // normal, large and larger type, for a projector
    QAction* zoomInAction;
    QAction* zoomOutAction;
    QAction* wholeLineAction;
    QAction* mainCellsAction;
    QAction* mainWindowAction;
    QAction* waveGeneratorAction;
    QAction* materialsDesignAction;
    QAction* problemParametersAction;
    QAction* instrumentsAction;
    QAction* atStartAction;
    QAction* guideAction;
    QAction* aboutAction;
    CheckedSpinBox* runCountBox;
    QSlider* paceSlider;
    QLabel* paceLabel;
    QLineEdit* constantBox;
    QLineEdit* conductivityBox;
    QLabel* pointerLabel;
    QLabel* stepLabel;
    QLabel* clockLabel;
    QLabel* waveClockLabel;
    // Where the line's energy is around its structure, set each frame.
    EnergyMeter* energyMeter;
    LineViewMenu* viewMenu; // the view's right-button menu

    // The docks holding the Instruments window's source modes, probes and
    // spectrum panels, in that order.
    std::vector<QDockWidget*> docks;
    // The panel a dock holds now, or nullptr.
    static QWidget* panelIn(const QDockWidget* dock);

    // The workspace's type as a multiple of the program's: 1 (normal), 1.5
    // (large) or 2 (larger), for the fonts of its menus' bar, toolbars,
    // view, panels, charts and readouts; kept in the settings.
    double textSize() const;
    void setTextSize(double factor);

    // The guide's text, shown by Help > Guide.
    static QString guideText();

    // The refresh timer's interval: one display frame.
    int frameMilliseconds() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // F11 fills the screen for a projector; again, the window is given back
    // as it was, maximised or not.
    void setFullScreen(bool on);
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildActions();
    void buildDocks();
    void showSetupName();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    // The sizes that follow from the type: boxes' widths, the readouts' heights.
    void fitToType();
    // Shows the time label's readout only where the status bar has room for it.
    void fitReadouts();
    void nameForAssistiveTechnology();
    void reachByKeyboard();
    void startStop();
    void showPace();
    void paceChosen(int position);
    void chooseGain(QAction* action);
    void exportLine();
    void exportFrame();
    void showGuide();
    void showAbout();
    void saveSettings();
    void fitScreen();
    void pointerMoved(int cell);
    void quit();
    // Starts the frame timer while the run goes on and the window is seen.
    void wake();

    std::unique_ptr<MainFormWindows> mainFormWindows; // when built beside a main window
    LabWindows& windows;
    LabModel& lab;
    RunLoop& run;
    Simulation& sim;
    QSettings& settings;
    LineViewWidget* lineView;
    QTimer* frameTimer;
    QTimer* saveTimer;
    int pointedCell = -1;
    QElapsedTimer readoutClock;             // since the status bar's readouts were last set during a run
    bool maximisedBefore = false;           // the window's state before full screen
    double typeFactor = 1;                  // the text size chosen
    bool docksPlaced = false;               // by the settings or at the first show
    QByteArray savedState;                  // the docks' places, put back at the first show
    QString keptConstant, keptConductivity; // what the boxes last held that was taken
};
