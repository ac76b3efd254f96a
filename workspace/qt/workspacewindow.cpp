#include "workspace/qt/workspacewindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "engine/boundaries.h"
#include "lab/probes.h"
#include "lab/qt/checkedspinbox.h"
#include "lab/qt/instrumentsform.h"
#include "lab/qt/labfiles.h"
#include "materials/strip.h"
#include "model/pacescale.h"
#include "platform/conversions.h"
#include "platform/nullsurface.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/plaintextbox.h"
#include "runner/runneroptions.h"
#include "setups/qt/setupactions.h"
#include "views/fieldviews.h"
#include "views/qt/mainform.h"
#include "views/readouts.h"
#include "workspace/qt/energymeter.h"
#include "workspace/qt/lineviewmenu.h"
#include "workspace/qt/lineviewwidget.h"

namespace {

const QString opensAtStartKey = QStringLiteral("workspace/opensAtStart");
const QString geometryKey = QStringLiteral("workspace/geometry");
const QString stateKey = QStringLiteral("workspace/windowState");
const QString gainKey = QStringLiteral("workspace/gain");
const QString legendKey = QStringLiteral("workspace/legend");
const QString axisKey = QStringLiteral("workspace/axis");
const QString textSizeKey = QStringLiteral("workspace/textSize");

// The text sizes, as multiples of the program's type: a projector's
// audience at the back of a room reads the larger.
const struct {
    const char* name; // in the settings
    const char* action;
    const char* text;
    double factor;
} textSizes[] = {{"normal", "textNormalAction", QT_TRANSLATE_NOOP("WorkspaceWindow", "Normal"), 1},
                 {"large", "textLargeAction", QT_TRANSLATE_NOOP("WorkspaceWindow", "Large"), 1.5},
                 {"larger", "textLargerAction", QT_TRANSLATE_NOOP("WorkspaceWindow", "Larger"), 2}};

// The pace slider: one position a round stop from 10 to 100,000 steps a
// second, each at most half as fast again as the one before, and one more at
// the right end for flat out.
constexpr int flatOutPosition = paceStopCount;

// A size that fits the smallest screen a class has, 1024 x 768, with room
// for a panel or a task bar.
constexpr int preferredWidth = 1000;
constexpr int preferredHeight = 700;

// How often a running workspace sets its status bar's readouts.
constexpr qint64 readoutMilliseconds = 100;

QString number(double value) { return QString::number(value, 'g', 5); }

// Space starts and stops the run anywhere in the window, yet a button with
// the focus is pressed with Space, as in every other window: the key is the
// button's before it is the shortcut's.
class SpaceForTheButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
        event->accept();
        return true;
    }
};

// A readout of the status bar that changes every frame. Held at a fixed
// size, a new text asks the status bar for no new layout (which would paint
// the whole bar and the window behind it again each frame); it only grows,
// so the numbers do not shift as their digits change.
void showReadout(QLabel* label, const QString& text)
{
    if (label->text() == text) return;
    label->setText(text);
    // The first text finds the label's least and greatest widths different and fixes both. From
    // then on only a wider text counts: a label fixed at 60 goes to 70 for a text that wants 70,
    // and stays there when the next wants 55.
    const int wanted = label->sizeHint().width();
    if (wanted > label->maximumWidth() || label->minimumWidth() != label->maximumWidth())
        label->setFixedWidth(std::max(wanted, label->minimumWidth()));
}

} // namespace

WorkspaceWindow::WorkspaceWindow(MainForm& form, QSettings& settings)
    : WorkspaceWindow(form.model(), *new MainFormWindows(form), settings)
{
    mainFormWindows.reset(static_cast<MainFormWindows*>(&windows));
}

WorkspaceWindow::WorkspaceWindow(LabModel& model, LabWindows& windows, QSettings& settings)
    : windows(windows), lab(model), run(*model.runLoop()), sim(model.simulation()), settings(settings)
{
    setObjectName(QStringLiteral("workspace"));
    setWindowTitle(titleFor(QString()));
    lineView = new LineViewWidget(sim, this);
    setCentralWidget(lineView);
    buildActions();
    buildDocks();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    connect(lineView, &LineViewWidget::pointerCell, this, &WorkspaceWindow::pointerMoved);
    viewMenu = new LineViewMenu(*this, windows);
    connect(lineView, &LineViewWidget::menuRequested, viewMenu, &LineViewMenu::popupAt);

    // The program may end from another window (EXIT, the main window's
    // close) with no word to this one: the place is kept as it changes.
    saveTimer = new QTimer(this);
    saveTimer->setSingleShot(true);
    saveTimer->setInterval(500);
    connect(saveTimer, &QTimer::timeout, this, &WorkspaceWindow::saveSettings);

    frameTimer = new QTimer(this);
    frameTimer->setTimerType(Qt::PreciseTimer);
    frameTimer->setInterval(frameMilliseconds());
    connect(frameTimer, &QTimer::timeout, this, &WorkspaceWindow::refresh);

    const double gain = settings.value(gainKey, 1.0).toDouble();
    for (QAction* action : gainGroup->actions())
        if (action->data().toDouble() == gain) action->setChecked(true);
    if (QAction* checked = gainGroup->checkedAction()) chooseGain(checked);
    showSetupName();
    legendAction->setChecked(settings.value(legendKey, true).toBool());
    axisAction->setChecked(settings.value(axisKey, true).toBool());
    if (!restoreGeometry(settings.value(geometryKey).toByteArray())) fitScreen();
    // The docks' sizes only hold in a window laid out at its own size: put
    // back before the first show, they took the view's height and left it
    // its minimum.
    savedState = settings.value(stateKey).toByteArray();
    docksPlaced = !savedState.isEmpty();
    showPace();
    // The menus and a panel floated off are windows of their own: they take
    // the workspace's type as its children do.
    for (QWidget* window : findChildren<QMenu*>()) window->setAttribute(Qt::WA_WindowPropagation);
    for (QWidget* window : findChildren<QDockWidget*>()) window->setAttribute(Qt::WA_WindowPropagation);
    double chosenSize = 1;
    for (const auto& size : textSizes)
        if (settings.value(textSizeKey).toString() == QLatin1String(size.name)) chosenSize = size.factor;
    setTextSize(chosenSize);
    nameForAssistiveTechnology();
    reachByKeyboard();
    lab.addObserver(this);
}

// The panels go home before the docks that hold them go, while the docks
// can still be asked for them.
WorkspaceWindow::~WorkspaceWindow()
{
    lab.removeObserver(this);
    // The docks hide as they go, after this window's own part is gone.
    for (QDockWidget* dock : docks) disconnect(dock, nullptr, this, nullptr);
    if (InstrumentsForm* instruments = windows.builtInstruments()) {
        disconnect(instruments, nullptr, this, nullptr);
        for (QDockWidget* dock : docks)
            if (QWidget* panel = panelIn(dock)) instruments->returnPanel(panel);
    }
}

// The names a screen reader speaks where a control's caption says too
// little or it has none: the toolbar's boxes stand beside plain labels.
void WorkspaceWindow::nameForAssistiveTechnology()
{
    runCountBox->setAccessibleName(tr("Steps of Run N"));
    paceSlider->setAccessibleName(tr("Pace"));
    constantBox->setAccessibleName(tr("Dielectric constant"));
    conductivityBox->setAccessibleName(tr("Conductivity"));
    lineView->setAccessibleName(tr("Line view"));
    lineView->setAccessibleDescription(
        tr("The field over the dielectric profile. Space starts and stops the run, the full stop "
           "takes one step; drag on the profile to choose cells."));
    for (QDockWidget* dock : docks) dock->widget()->setAccessibleName(dock->windowTitle());
    nameQtParts(this);
}

// Every control on the toolbars is a stop of Tab, in reading order: the run
// bar, the view bar, the line, then the panel in front. A docked panel
// behind another tab is hidden, so that Tab never stops on what is not seen
// (a tabbed dock is only moved off the window, not hidden).
void WorkspaceWindow::reachByKeyboard()
{
    for (QWidget* box : {static_cast<QWidget*>(runCountBox), static_cast<QWidget*>(paceSlider),
                         static_cast<QWidget*>(constantBox), static_cast<QWidget*>(conductivityBox)})
        box->setFocusPolicy(Qt::StrongFocus);
    QWidget* gainButton = findChild<QToolButton*>(QStringLiteral("gainButton"));
    QWidget* order[] = {runCountBox, paceSlider, gainButton, constantBox, conductivityBox, lineView};
    for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
    auto* space = new SpaceForTheButton(this);
    gainButton->installEventFilter(space);
    for (QDockWidget* dock : docks)
        for (QAbstractButton* button : dock->widget()->findChildren<QAbstractButton*>())
            button->installEventFilter(space);
    for (QDockWidget* dock : docks) {
        // The panel scrolls to the control that takes the focus; the area
        // itself need not be a stop.
        dock->widget()->setFocusPolicy(Qt::NoFocus);
        // The panel inside, not its scroll area: a dock whose content is
        // hidden shrinks to its title, and its tab group with it, each time
        // another tab comes to the front.
        connect(dock, &QDockWidget::visibilityChanged, dock, [dock](bool shown) {
            if (QWidget* panel = panelIn(dock)) panel->setVisible(shown);
        });
        // The tabs that bring a panel to the front come after the panels,
        // last before the toolbar again. The window makes them as it lays
        // the docks out, so they are put there when a dock is shown.
        connect(dock, &QDockWidget::visibilityChanged, this, [this] {
            for (QTabBar* tabs : findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
                // setTabOrder ignores a widget that takes no focus.
                QWidget* last = runCountBox->previousInFocusChain();
                while (last != runCountBox && last->focusPolicy() == Qt::NoFocus)
                    last = last->previousInFocusChain();
                if (last != tabs && last != runCountBox) setTabOrder(last, tabs);
            }
        });
    }
}

QString WorkspaceWindow::titleFor(const QString& setupName, bool modified)
{
    return tr("Tamsevo workspace - %1%2")
        .arg(setupName.isEmpty() ? tr("untitled") : printableTitle(setupName))
        .arg(modified ? QStringLiteral("*") : QString());
}

void WorkspaceWindow::open()
{
    setOpensAtStart(settings, true);
    atStartAction->setChecked(true);
    show();
    // The view keeps over half the height, the panels the rest: enough for
    // the spectrum's boxes and a chart that can be read under them. A layout
    // not yet shown would ignore the size.
    if (!docksPlaced) {
        QCoreApplication::processEvents();
        resizeDocks({docks.front()}, {std::max(height() * 45 / 100, 120)}, Qt::Vertical);
        docksPlaced = true;
    }
    raise();
    activateWindow();
    lineView->setFocus();
    lineView->refresh(true);
}

bool WorkspaceWindow::opensAtStart(QSettings& settings)
{
    return settings.value(opensAtStartKey, false).toBool();
}

void WorkspaceWindow::setOpensAtStart(QSettings& settings, bool opens)
{
    settings.setValue(opensAtStartKey, opens);
    settings.sync();
}

int WorkspaceWindow::frameMilliseconds() const
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const double rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60;
    // Rounded up, so that the timer does not run ahead of the screen: 60 Hz gives 16.67 and so 17
    // ms. 144 Hz gives 7, raised to 8. A screen that reports a rate of 1 or less is taken as 60
    // Hz.
    return std::max(int(std::ceil(1000 / rate)), 8);
}

void WorkspaceWindow::fitScreen()
{
    const QScreen* shown = QGuiApplication::primaryScreen();
    if (!shown) {
        resize(preferredWidth, preferredHeight);
        return;
    }
    // On a large screen four fifths of it, centred, so that the line is seen
    // from the back of a room; on a small one as much as fits, from its corner.
    const QRect available = shown->availableGeometry();
    const int width = std::min(std::max(preferredWidth, available.width() * 4 / 5), available.width());
    const int height = std::min(std::max(preferredHeight, available.height() * 4 / 5), available.height());
    resize(width, height);
    if (width > preferredWidth || height > preferredHeight)
        move(available.topLeft() +
             QPoint((available.width() - width) / 2, (available.height() - height) / 2));
    else
        move(available.topLeft());
}

void WorkspaceWindow::buildActions()
{
    const auto make = [this](const char* name, const QString& text, const QString& tip,
                             const QKeySequence& keys = QKeySequence()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(tip);
        action->setStatusTip(tip);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            action->setToolTip(tip + QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText)));
        }
        addAction(action);
        return action;
    };
    startStopAction = make("startStopAction", tr("Start"), tr("Start or stop the run"), Qt::Key_Space);
    connect(startStopAction, &QAction::triggered, this, &WorkspaceWindow::startStop);
    stepAction = make("stepAction", tr("Step"), tr("One time step, with the run stopped"), Qt::Key_Period);
    connect(stepAction, &QAction::triggered, this, [this] { lab.singleStep(); });
    runCountAction = make("runCountAction", tr("Run N"), tr("Run the number of steps in the box, then stop"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(runCountAction, &QAction::triggered, this, [this] {
        // A count refused is not run as the part of it the box could hold.
        if (runCountBox->refusalStanding()) return;
        lab.runSteps(runCountBox->value());
    });
    flatOutAction =
        make("flatOutAction", tr("Flat out"), tr("Steps back to back, as fast as the machine goes"));
    flatOutAction->setCheckable(true);
    // Back from flat out, the run takes up the pace it had, as Instruments'
    // Flat out does.
    connect(flatOutAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            paceSlider->setValue(flatOutPosition);
        else if (lab.pace() == 0)
            lab.setPace(lab.lastPace() > 0 ? lab.lastPace() : paceStops[paceStopCount - 1]);
    });
    // The presets a class can watch, each one click; checked while the pace
    // is theirs.
    paceGroup = new QActionGroup(this);
    paceGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const struct {
        const char* name;
        const char* text;
        PacePreset preset;
    } presets[] = {{"slowPaceAction", QT_TR_NOOP("Slow"), slowPace},
                   {"normalPaceAction", QT_TR_NOOP("Normal"), normalPace},
                   {"fastPaceAction", QT_TR_NOOP("Fast"), fastPace}};
    for (const auto& p : presets) {
        QAction* action = make(p.name, tr(p.text), tr("%1 steps a second").arg(p.preset.stepsPerSecond));
        action->setCheckable(true);
        action->setData(p.preset.stepsPerSecond);
        paceGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            lab.setPace(action->data().toDouble());
            showPace();
        });
    }

    exportLineAction =
        make("exportLineAction", tr("Export line..."),
             tr("Save ex, hy and the constant of every cell as CSV"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportLineAction, &QAction::triggered, this, &WorkspaceWindow::exportLine);
    exportFrameAction = make("exportFrameAction", tr("Export frame..."), tr("Save the view as a PNG image"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(exportFrameAction, &QAction::triggered, this, &WorkspaceWindow::exportFrame);
    exportTracesAction =
        make("exportTracesAction", tr("Export traces..."), tr("Save the probes' traces as CSV"));
    connect(exportTracesAction, &QAction::triggered, this, [this] { windows.instruments().exportTraces(); });
    exportSpectrumAction =
        make("exportSpectrumAction", tr("Export spectrum..."), tr("Save the last measured spectrum as CSV"));
    connect(exportSpectrumAction, &QAction::triggered, this,
            [this] { windows.instruments().exportSpectrum(); });
    quitAction = make("quitAction", tr("Quit"), tr("End the program"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, &WorkspaceWindow::quit);

    applyConstantAction = make("applyConstantAction", tr("Apply"),
                               tr("Give the cells dragged on the profile the constant in the box"));
    connect(applyConstantAction, &QAction::triggered, this, &WorkspaceWindow::applyConstant);
    applyConductivityAction = make("applyConductivityAction", tr("Apply conductivity"),
                                   tr("Give the cells dragged on the profile the conductivity in the box"));
    connect(applyConductivityAction, &QAction::triggered, this, &WorkspaceWindow::applyConductivity);
    matchedEndsAction = make("matchedEndsAction", tr("Matched ends..."),
                             tr("The cells of each absorbing end's matched layer (0: the two-step end)"));
    connect(matchedEndsAction, &QAction::triggered, this, &WorkspaceWindow::chooseMatchedEnds);

    gainGroup = new QActionGroup(this);
    const struct {
        const char* name;
        const char* text;
        double gain;
        Qt::Key key;
    } gains[] = {{"gain1Action", QT_TR_NOOP("x1"), 1, Qt::Key_1},
                 {"gain2Action", QT_TR_NOOP("x2"), 2, Qt::Key_2},
                 {"gain5Action", QT_TR_NOOP("x5"), 5, Qt::Key_5},
                 {"gain10Action", QT_TR_NOOP("x10"), 10, Qt::Key_0},
                 {"gainAutoAction", QT_TR_NOOP("Automatic"), 0, Qt::Key_A}};
    for (const auto& g : gains) {
        QAction* action = make(g.name, tr(g.text),
                               g.gain > 0 ? tr("Colours %1 as bright: x1 is the main window's").arg(g.text)
                                          : tr("The gain follows the field's peak, held a second"),
                               QKeySequence(Qt::ALT | g.key));
        action->setCheckable(true);
        action->setData(g.gain);
        gainGroup->addAction(action);
    }
    gainGroup->actions().front()->setChecked(true);
    connect(gainGroup, &QActionGroup::triggered, this, &WorkspaceWindow::chooseGain);
    fullScreenAction =
        make("fullScreenAction", tr("Full screen"), tr("Fill the screen, for a projector; again to leave it"),
             QKeySequence(Qt::Key_F11));
    fullScreenAction->setCheckable(true);
    textSizeGroup = new QActionGroup(this);
    for (const auto& size : textSizes) {
        QAction* action = make(size.action, tr(size.text),
                               tr("Text %1 times the program's, for a projector").arg(size.factor));
        action->setCheckable(true);
        action->setData(size.factor);
        textSizeGroup->addAction(action);
    }
    connect(textSizeGroup, &QActionGroup::triggered, this,
            [this](QAction* action) { setTextSize(action->data().toDouble()); });
    connect(fullScreenAction, &QAction::toggled, this, &WorkspaceWindow::setFullScreen);
    legendAction = make("legendAction", tr("Legend"), tr("Show what field each colour means"));
    legendAction->setCheckable(true);
    connect(legendAction, &QAction::toggled, this, [this](bool on) {
        lineView->setLegendShown(on);
        lineView->refresh(true);
    });
    axisAction = make("axisAction", tr("Cell axis"), tr("Show the cell numbers under the view"));
    axisAction->setCheckable(true);
    connect(axisAction, &QAction::toggled, this, [this](bool on) {
        lineView->setAxisShown(on);
        lineView->refresh(true);
    });
    zoomInAction = make("zoomInAction", tr("Zoom in"), tr("Show half as many cells"), QKeySequence::ZoomIn);
    connect(zoomInAction, &QAction::triggered, this, [this] { lineView->zoomBy(0.5); });
    zoomOutAction =
        make("zoomOutAction", tr("Zoom out"), tr("Show twice as many cells"), QKeySequence::ZoomOut);
    connect(zoomOutAction, &QAction::triggered, this, [this] { lineView->zoomBy(2); });
    wholeLineAction = make("wholeLineAction", tr("Whole line"), tr("Show every cell of the line"),
                           QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(wholeLineAction, &QAction::triggered, this, [this] { lineView->showWholeLine(); });
    mainCellsAction = make("mainCellsAction", tr("Main window's cells"),
                           tr("Show the 901 cells the main window's field view shows"));
    connect(mainCellsAction, &QAction::triggered, this, [this] {
        if (!sim.line.grid.exists()) return;
        lineView->showSpan(this->windows.mainWindowCells());
    });

    mainWindowAction =
        make("mainWindowAction", tr("Main window"), tr("The window \"Tamsevo\" with its Start and Stop"));
    connect(mainWindowAction, &QAction::triggered, this, [this] { this->windows.showMainWindow(); });
    waveGeneratorAction = make("waveGeneratorAction", tr("Wave Generator"), tr("The source's waveform"));
    connect(waveGeneratorAction, &QAction::triggered, this, [this] { this->windows.showWaveGenerator(); });
    materialsDesignAction = make("materialsDesignAction", tr("Materials Design"),
                                 tr("Layers and ranges of constants; stops the run"));
    connect(materialsDesignAction, &QAction::triggered, this,
            [this] { this->windows.showMaterialsDesign(); });
    problemParametersAction =
        make("problemParametersAction", tr("Problem parameters"), tr("The ends and a fresh line"));
    connect(problemParametersAction, &QAction::triggered, this,
            [this] { this->windows.showProblemParameters(); });
    instrumentsAction = make("instrumentsAction", tr("Instruments"),
                             tr("Probes, traces, source modes, spectra"), QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(instrumentsAction, &QAction::triggered, this, [this] { this->windows.showInstruments(); });
    atStartAction =
        make("atStartAction", tr("Open the workspace at start"),
             tr("Start with this window instead of the main window; tamsevo --classic overrides it"));
    atStartAction->setCheckable(true);
    atStartAction->setChecked(opensAtStart(settings));
    connect(atStartAction, &QAction::toggled, this, [this](bool on) { setOpensAtStart(settings, on); });

    // The setups' own actions, shared with the main window; added here too
    // so that their keys work while the workspace has the focus.
    SetupActions* setups = &windows.setups();
    addActions({setups->openAction, setups->saveAction, setups->saveAsAction, setups->undoAction,
                setups->redoAction, setups->resetAction, setups->nameAction});
    setups->acceptDropsOn(this);

    guideAction = make("guideAction", tr("Guide"), tr("What the colours, curves and controls mean"),
                       QKeySequence::HelpContents);
    connect(guideAction, &QAction::triggered, this, &WorkspaceWindow::showGuide);
    aboutAction = make("aboutAction", tr("About Tamsevo"), tr("The program and its version"));
    connect(aboutAction, &QAction::triggered, this, &WorkspaceWindow::showAbout);
}

// Null when the dock's scroll area is empty, which is the state after Instruments has taken its
// panel back. The destructor and the panelReturned handler rely on this to tell full docks from
// empty ones.
QWidget* WorkspaceWindow::panelIn(const QDockWidget* dock)
{
    const auto* area = qobject_cast<const QScrollArea*>(dock->widget());
    return area ? area->widget() : nullptr;
}

// The Instruments window's own panels, not copies: the probes, traces and
// spectrum are the same whichever window shows them.
void WorkspaceWindow::buildDocks()
{
    InstrumentsForm* instruments = &windows.instruments();
    // Opened from here, Instruments stays above the workspace.
    instruments->setCompanion(this);
    const struct {
        const char* name;
        const char* title;
        QWidget* panel;
    } panels[] = {{"sourceModesDock", QT_TR_NOOP("Source modes"), instruments->sourceModesPanel()},
                  {"probesDock", QT_TR_NOOP("Probes and traces"), instruments->probesPanel()},
                  {"spectrumDock", QT_TR_NOOP("Spectrum"), instruments->spectrumPanel()}};
    QDockWidget* first = nullptr;
    for (const auto& p : panels) {
        auto* dock = new QDockWidget(tr(p.title), this);
        dock->setObjectName(QString::fromLatin1(p.name));
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable |
                          QDockWidget::DockWidgetFloatable);
        // In a scroll area, so that the charts' own heights do not take the
        // view's place; the panel scrolls instead.
        auto* area = new QScrollArea(dock);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(p.panel);
        dock->setWidget(area);
        dock->toggleViewAction()->setToolTip(tr("Show or hide the panel \"%1\"").arg(tr(p.title)));
        addDockWidget(Qt::BottomDockWidgetArea, dock);
        // Shown again after Instruments took its panel back, the dock takes
        // it once more.
        connect(dock, &QDockWidget::visibilityChanged, dock,
                [dock, panel = QPointer<QWidget>(p.panel)](bool shown) {
                    auto* area = static_cast<QScrollArea*>(dock->widget());
                    if (shown && !area->widget() && panel) area->setWidget(panel);
                });
        if (first)
            tabifyDockWidget(first, dock);
        else
            first = dock;
        docks.push_back(dock);
    }
    first->raise();
    // A lab source chosen or entered gives the keys back to the view, as the
    // constant box does: Space then runs the line with it.
    connect(instruments->labSourceBox, &QComboBox::activated, this, [this] { lineView->setFocus(); });
    for (QLineEdit* entry : {instruments->labFrequencyBox, instruments->labPeriodsBox})
        connect(entry, &QLineEdit::returnPressed, this, [this] { lineView->setFocus(); });
    // A panel Instruments took back leaves its dock empty: the dock goes.
    connect(instruments, &InstrumentsForm::panelReturned, this, [this] {
        for (QDockWidget* dock : docks)
            if (!panelIn(dock)) dock->hide();
    });
}

void WorkspaceWindow::buildMenus()
{
    SetupActions* setups = &windows.setups();
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addActions({setups->openAction, setups->saveAction, setups->saveAsAction});
    file->addMenu(setups->recentMenu);
    file->addMenu(setups->examplesMenu);
    file->addSeparator();
    file->addActions({exportLineAction, exportFrameAction, exportTracesAction, exportSpectrumAction});
    file->addAction(windows.animationAction(this));
    file->addSeparator();
    file->addAction(quitAction);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addActions({setups->undoAction, setups->redoAction});
    edit->addSeparator();
    edit->addActions({applyConstantAction, applyConductivityAction});

    QMenu* setupMenu = menuBar()->addMenu(tr("&Setup"));
    setupMenu->setObjectName(QStringLiteral("setupMenu"));
    setupMenu->addActions({setups->nameAction, matchedEndsAction});

    QMenu* runMenu = menuBar()->addMenu(tr("&Run"));
    runMenu->setObjectName(QStringLiteral("runMenu"));
    runMenu->addActions({startStopAction, stepAction, runCountAction, flatOutAction});
    QMenu* paceMenu = runMenu->addMenu(tr("Pace"));
    paceMenu->setObjectName(QStringLiteral("paceMenu"));
    paceMenu->addActions(paceGroup->actions());
    runMenu->addSeparator();
    runMenu->addAction(setups->resetAction);

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    QMenu* gainMenu = viewMenu->addMenu(tr("Colour gain"));
    gainMenu->setObjectName(QStringLiteral("gainMenu"));
    gainMenu->addActions(gainGroup->actions());
    viewMenu->addActions({legendAction, axisAction, fullScreenAction});
    QMenu* textSizeMenu = viewMenu->addMenu(tr("Text size"));
    textSizeMenu->setObjectName(QStringLiteral("textSizeMenu"));
    textSizeMenu->addActions(textSizeGroup->actions());
    viewMenu->addSeparator();
    viewMenu->addActions({zoomInAction, zoomOutAction, wholeLineAction, mainCellsAction});
    viewMenu->addSeparator();
    QMenu* panelsMenu = viewMenu->addMenu(tr("Panels"));
    panelsMenu->setObjectName(QStringLiteral("panelsMenu"));
    for (QDockWidget* dock : docks) panelsMenu->addAction(dock->toggleViewAction());

    QMenu* windows = menuBar()->addMenu(tr("&Windows"));
    windows->setObjectName(QStringLiteral("windowsMenu"));
    windows->addActions({mainWindowAction, waveGeneratorAction, materialsDesignAction,
                         problemParametersAction, instrumentsAction});
    windows->addSeparator();
    windows->addAction(atStartAction);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addActions({guideAction, aboutAction});
}

void WorkspaceWindow::buildToolBar()
{
    QToolBar* runBar = addToolBar(tr("Run"));
    runBar->setObjectName(QStringLiteral("runToolBar"));
    runBar->addAction(startStopAction);
    runBar->addAction(stepAction);
    runBar->addAction(runCountAction);
    // A count refused says why and leaves the box's number as it was.
    runCountBox = new CheckedSpinBox(tr("N"), runBar);
    connect(runCountBox, &CheckedSpinBox::refused, this,
            [this](const QString& why) { statusBar()->showMessage(why, 6000); });
    runCountBox->setObjectName(QStringLiteral("runCountBox"));
    runCountBox->setRange(1, 1000000);
    runCountBox->setValue(100);
    runCountBox->setToolTip(tr("Steps that Run N takes"));
    runCountBox->setFocusPolicy(Qt::ClickFocus);
    runBar->addWidget(runCountBox);
    runBar->addSeparator();
    auto* paceCaption = new QLabel(tr(" Pace "), runBar);
    runBar->addWidget(paceCaption);
    paceSlider = new QSlider(Qt::Horizontal, runBar);
    paceSlider->setObjectName(QStringLiteral("paceSlider"));
    paceSlider->setRange(0, flatOutPosition);
    // A click on the groove moves one position, not to an end.
    paceSlider->setPageStep(1);
    paceSlider->setMinimumWidth(120);
    paceSlider->setFocusPolicy(Qt::NoFocus);
    paceSlider->setToolTip(tr("Steps a second, 10 to 100,000 in round stops; at the right end flat out"));
    runBar->addWidget(paceSlider);
    paceLabel = new QLabel(runBar);
    paceLabel->setObjectName(QStringLiteral("paceLabel"));
    runBar->addWidget(paceLabel);
    runBar->addActions(paceGroup->actions());
    runBar->addAction(flatOutAction);
    runBar->addSeparator();
    runBar->addAction(windows.setups().resetAction);
    connect(paceSlider, &QSlider::valueChanged, this, &WorkspaceWindow::paceChosen);

    addToolBarBreak();
    QToolBar* viewBar = addToolBar(tr("View and edit"));
    viewBar->setObjectName(QStringLiteral("viewToolBar"));
    auto* gainButton = new QToolButton(viewBar);
    gainButton->setObjectName(QStringLiteral("gainButton"));
    gainButton->setText(tr("Gain %1").arg(gainGroup->checkedAction()->text()));
    gainButton->setToolTip(tr("Colour gain: x1 is the main window's colours"));
    gainButton->setPopupMode(QToolButton::InstantPopup);
    auto* gainMenu = new QMenu(gainButton);
    gainMenu->addActions(gainGroup->actions());
    gainButton->setMenu(gainMenu);
    viewBar->addWidget(gainButton);
    viewBar->addActions({zoomInAction, zoomOutAction, wholeLineAction, mainCellsAction});
    viewBar->addSeparator();
    viewBar->addWidget(new QLabel(tr(" Constant "), viewBar));
    constantBox = new QLineEdit(QStringLiteral("12"), viewBar);
    keptConstant = constantBox->text();
    constantBox->setObjectName(QStringLiteral("constantBox"));
    constantBox->setFocusPolicy(Qt::ClickFocus);
    constantBox->setToolTip(tr("A dielectric constant from 1 to 15 for the cells dragged on the profile"));
    viewBar->addWidget(constantBox);
    viewBar->addAction(applyConstantAction);
    connect(constantBox, &QLineEdit::returnPressed, this, &WorkspaceWindow::applyConstant);
    viewBar->addWidget(new QLabel(tr(" Conductivity "), viewBar));
    conductivityBox = new QLineEdit(QStringLiteral("0.01"), viewBar);
    keptConductivity = conductivityBox->text();
    conductivityBox->setObjectName(QStringLiteral("conductivityBox"));
    conductivityBox->setFocusPolicy(Qt::ClickFocus);
    conductivityBox->setToolTip(
        tr("A conductivity G = sigma dt / eps0 from 0 (none) for the cells dragged on the profile"));
    viewBar->addWidget(conductivityBox);
    viewBar->addAction(applyConductivityAction);
    connect(conductivityBox, &QLineEdit::returnPressed, this, &WorkspaceWindow::applyConductivity);

    // Under the panels, where the eye goes from the view to the readouts.
    QToolBar* energyBar = new QToolBar(tr("Energy"), this);
    energyBar->setObjectName(QStringLiteral("energyToolBar"));
    addToolBar(Qt::BottomToolBarArea, energyBar);
    energyBar->addWidget(new QLabel(tr(" Energy: "), energyBar));
    energyMeter = new EnergyMeter(energyBar);
    energyBar->addWidget(energyMeter);
}

void WorkspaceWindow::buildStatusBar()
{
    pointerLabel = new QLabel(this);
    pointerLabel->setObjectName(QStringLiteral("pointerLabel"));
    pointerLabel->setToolTip(tr("The cell under the pointer: its fields and dielectric constant"));
    stepLabel = new QLabel(this);
    stepLabel->setObjectName(QStringLiteral("stepLabel"));
    stepLabel->setToolTip(tr("Time steps since the line was cleared"));
    clockLabel = new QLabel(this);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    clockLabel->setToolTip(tr("The main window's time label"));
    waveClockLabel = new QLabel(this);
    waveClockLabel->setObjectName(QStringLiteral("waveClockLabel"));
    waveClockLabel->setToolTip(tr("The steps times the Wave Generator's time step"));
    statusBar()->addWidget(pointerLabel, 1);
    statusBar()->addPermanentWidget(stepLabel);
    statusBar()->addPermanentWidget(clockLabel);
    statusBar()->addPermanentWidget(waveClockLabel);
    fitToType();
}

void WorkspaceWindow::fitToType()
{
    paceLabel->setMinimumWidth(
        fontMetrics().horizontalAdvance(tr("%1 steps/s").arg(100000) + QLatin1Char(' ')));
    for (QLineEdit* box : {constantBox, conductivityBox})
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    // The readouts are held at their size (see showReadout): at a new type
    // they are measured afresh.
    for (QLabel* label : {pointerLabel, stepLabel, clockLabel, waveClockLabel}) {
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // From the type itself: a label not yet shown keeps the size it
        // measured in the type before.
        label->setFixedHeight(label->fontMetrics().height() + 2 * (label->margin() + label->frameWidth()));
        if (!label->text().isEmpty()) {
            const QString text = label->text();
            label->clear();
            showReadout(label, text);
        }
    }
    fitReadouts();
}

double WorkspaceWindow::textSize() const { return typeFactor; }

void WorkspaceWindow::setTextSize(double factor)
{
    const auto* chosen = std::find_if(std::begin(textSizes), std::end(textSizes),
                                      [factor](const auto& size) { return size.factor == factor; });
    if (chosen == std::end(textSizes)) chosen = std::begin(textSizes);
    typeFactor = chosen->factor;
    if (typeFactor == 1) {
        // The program's own type, as if none had been chosen.
        setFont(QFont());
    } else {
        QFont type = QApplication::font();
        if (type.pointSizeF() > 0)
            type.setPointSizeF(type.pointSizeF() * typeFactor);
        else
            type.setPixelSize(int(std::lround(type.pixelSize() * typeFactor)));
        setFont(type);
    }
    for (QAction* action : textSizeGroup->actions())
        action->setChecked(action->data().toDouble() == typeFactor);
    if (settings.value(textSizeKey).toString() != QLatin1String(chosen->name)) {
        // Not written until chosen: a settings file untouched by a user keeps no such key.
        if (settings.contains(textSizeKey) || typeFactor != 1)
            settings.setValue(textSizeKey, QLatin1String(chosen->name));
    }
    fitToType();
    if (isVisible()) lineView->refresh(true);
}

QString WorkspaceWindow::pointerReadout() const
{
    const int cell = pointedCell;
    if (cell < 0 || !sim.line.grid.exists() || cell > sim.line.grid.highestZ()) return tr("cell -");
    const ConstCellRef at = std::as_const(sim.line.grid)(0, 0, cell);
    // A field below readoutZero (a subnormal among them) reads 0: no colour
    // and no curve could show it.
    const auto field = [](double value) { return QString::fromStdString(readoutNumber(value)); };
    return tr("cell %1   ex %2   hy %3   eps %4")
        .arg(cell)
        .arg(field(at.ex))
        .arg(field(at.hy))
        .arg(number(at.dielectricConstant));
}

QString WorkspaceWindow::stepReadout() const { return tr("step %1").arg(sim.run.stepCount); }

QString WorkspaceWindow::clockReadout() const
{
    return tr("time label: %1").arg(QString::fromStdString(run.timeLabelText()));
}

QString WorkspaceWindow::waveClockReadout() const
{
    const LabModel::WaveClock clock = lab.waveClock();
    if (clock.perStep > 0)
        return tr("Wave Generator clock: %1 %2")
            .arg(double(sim.run.stepCount) * clock.perStep, 0, 'g', 6)
            .arg(QString::fromStdString(clock.unit));
    // Steps without a table's time step: the line runs, the clock has no unit to count in.
    if (sim.run.stepCount > 0 || lab.running()) return tr("Wave Generator clock: none, its time step is 0");
    return tr("Wave Generator clock: no time step yet");
}

void WorkspaceWindow::pointerMoved(int cell)
{
    // Kept so that refresh can read the cell again while the pointer rests and the fields under it
    // change.
    pointedCell = cell;
    showReadout(pointerLabel, pointerReadout());
}

void WorkspaceWindow::refresh()
{
    // Hidden or minimised, it has nobody to draw for.
    if (!isVisible() || isMinimized()) {
        frameTimer->stop();
        return;
    }
    lineView->refresh();
    // With the frame, never with the step: a sum over the line's cells.
    energyMeter->setSplit(lineEnergySplit(sim.line, sim.source.sourceCell.z));
    startStopAction->setText(lab.running() ? tr("Stop") : tr("Start"));
    stepAction->setEnabled(!lab.running());
    runCountAction->setEnabled(!lab.running());
    // During a run the numbers change faster than anyone reads them: a few
    // times a second is enough, and each new text is laid out and painted.
    // Stopped, they show the step at once.
    if (!lab.running() || !readoutClock.isValid() || readoutClock.elapsed() >= readoutMilliseconds) {
        readoutClock.start();
        showReadout(stepLabel, stepReadout());
        showReadout(clockLabel, clockReadout());
        showReadout(waveClockLabel, waveClockReadout());
        fitReadouts();
        if (pointedCell >= 0) showReadout(pointerLabel, pointerReadout());
    }
    // The run's last frame is drawn; then nothing moves until the model
    // tells of a change.
    if (!lab.running()) frameTimer->stop();
}

bool WorkspaceWindow::awake() const { return frameTimer->isActive(); }

void WorkspaceWindow::wake()
{
    if (isVisible() && !isMinimized() && !frameTimer->isActive()) frameTimer->start();
}

void WorkspaceWindow::labChanged(LabModel&, unsigned changes)
{
    if (changes & (identityChange | modifiedChange)) showSetupName();
    if (changes & paceChange) {
        showPace();
        if (lab.firstRunPaced())
            statusBar()->showMessage(
                tr("A first run goes at the normal pace, %1 steps a second, so that it can be "
                   "watched; Flat out or the slider chooses another")
                    .arg(normalPace.stepsPerSecond),
                8000);
    }
    if (changes & probesChange) lineView->setProbes(lab.probes());
    if (!isVisible() || isMinimized()) return;
    // A run started: the timer draws it, frame by frame, until it stops.
    if (changes & runChange) wake();
    if (changes & (profileChange | runChange | fieldScaleChange | setupOpened | endsChange | waveChange))
        lineView->refresh(true);
    if (changes & (runChange | timeUnitChange | profileChange | setupOpened | waveChange)) {
        readoutClock.invalidate();
        refresh();
    }
}

void WorkspaceWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Before the first show the readouts measured their texts in the type
    // they had; now they have the window's.
    fitToType();
    // Laid out at its own size by now: the docks' places fit it.
    if (!savedState.isEmpty()) {
        docksPlaced = restoreState(savedState);
        savedState.clear();
    }
    showSetupName();
    lineView->setProbes(lab.probes());
    refresh();
    if (lab.running()) wake();
}

void WorkspaceWindow::setFullScreen(bool on)
{
    if (on == isFullScreen()) return;
    if (on) {
        maximisedBefore = isMaximized();
        showFullScreen();
    } else if (maximisedBefore) {
        showMaximized();
    } else {
        showNormal();
    }
}

void WorkspaceWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // The window manager may end full screen itself.
    {
        const QSignalBlocker quiet(fullScreenAction);
        fullScreenAction->setChecked(isFullScreen());
    }
    if (isMinimized()) {
        frameTimer->stop();
        return;
    }
    lineView->refresh(true);
    refresh();
    if (lab.running()) wake();
}

// Unsaved edits are asked about first; Cancel keeps the program going.
void WorkspaceWindow::quit()
{
    if (!windows.setups().confirmEnd(this)) return;
    saveSettings();
    run.exitCommandClick();
}

void WorkspaceWindow::showSetupName()
{
    const SetupIdentity& identity = lab.identity();
    QString name = QString::fromStdString(identity.name);
    if (name.isEmpty() && !identity.file.empty())
        name = QFileInfo(QString::fromStdString(identity.file)).completeBaseName();
    const QString title = titleFor(name, lab.modified());
    if (windowTitle() != title) setWindowTitle(title);
}

void WorkspaceWindow::startStop()
{
    if (lab.running()) {
        lab.stop();
        return;
    }
    // A first Start opens the Wave Generator, which builds the source; the
    // keys stay with the workspace.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
    lab.startWatchable();
}

void WorkspaceWindow::showPace()
{
    const QSignalBlocker quiet(paceSlider);
    const double pace = run.pace();
    paceSlider->setValue(pace == 0 ? flatOutPosition : paceStopIndex(pace));
    QString text = pace == 0 ? tr("flat out") : tr("%1 steps/s").arg(std::lround(pace));
    const QString preset = QString::fromStdString(pacePresetName(pace));
    if (lab.firstRunPaced())
        text += tr(", watchable first run");
    else if (!preset.isEmpty())
        text += QStringLiteral(" (%1)").arg(preset);
    paceLabel->setText(text);
    paceLabel->setToolTip(lab.firstRunPaced()
                              ? tr("A first Start goes at the normal pace so that the run can be watched; "
                                   "Flat out or the slider chooses another pace")
                              : tr("The run's pace"));
    const QSignalBlocker quietToo(flatOutAction);
    flatOutAction->setChecked(pace == 0);
    for (QAction* action : paceGroup->actions()) {
        const QSignalBlocker quietPreset(action);
        action->setChecked(action->data().toDouble() == pace);
    }
}

void WorkspaceWindow::paceChosen(int position)
{
    lab.setPace(position == flatOutPosition ? 0 : paceAtStop(position));
    showPace();
}

void WorkspaceWindow::chooseGain(QAction* action)
{
    // Used both for the user's choice and by the constructor for the stored one. The gain is
    // stored at once, which is why saveSettings leaves it out.
    lineView->setGain(action->data().toDouble());
    settings.setValue(gainKey, action->data().toDouble());
    if (auto* button = findChild<QToolButton*>(QStringLiteral("gainButton")))
        button->setText(tr("Gain %1").arg(action->text()));
}

bool WorkspaceWindow::applyConstant()
{
    const std::string text = constantBox->text().toStdString();
    const int first = lineView->selectionFirst();
    const int last = lineView->selectionLast();
    // The keys go back to the view whatever the box held: Space and "."
    // run the line, they are typed into no box.
    lineView->setFocus();
    // The runner's own check and words for --eps: a refused constant leaves
    // the line as it was, and the box with the last constant it took, never
    // a number nobody typed.
    if (const std::string why = dielectricValueRefusal(text); !why.empty()) {
        constantBox->setText(keptConstant);
        statusBar()->showMessage(tr("Constant not applied: %1").arg(QString::fromStdString(why)), 6000);
        return false;
    }
    keptConstant = constantBox->text();
    if (last < first || !sim.line.grid.exists()) {
        statusBar()->showMessage(tr("Drag on the profile first to choose the cells"), 4000);
        return false;
    }
    Selection chosen;
    chosen.selectionStart = std::int16_t(first);
    chosen.selectionEnd = std::int16_t(last);
    MaterialDesignInputs inputs;
    inputs.inputDC = text;
    NullSurface noStrip;
    acceptAssignment(sim.line, chosen, inputs, noStrip);
    // One step to undo, as an Accept of Materials Design is; told to every
    // face, the main window's strip among them.
    windows.setups().edited(SetupActions::Edit::profile);
    lineView->refresh(true);
    lineView->setFocus();
    return true;
}

bool WorkspaceWindow::applyConductivity()
{
    const std::string text = conductivityBox->text().toStdString();
    const int first = lineView->selectionFirst();
    const int last = lineView->selectionLast();
    lineView->setFocus();
    // The runner's own check and words: what it would refuse on its command
    // line or in a setup is refused here, the box given back the last
    // conductivity it took.
    const std::string why = lossValueRefusal("G", text);
    if (!why.empty()) {
        conductivityBox->setText(keptConductivity);
        statusBar()->showMessage(tr("Conductivity not applied: %1").arg(QString::fromStdString(why)), 6000);
        return false;
    }
    keptConductivity = conductivityBox->text();
    if (last < first || !sim.line.grid.exists()) {
        statusBar()->showMessage(tr("Drag on the profile first to choose the cells"), 4000);
        return false;
    }
    const double G = Val(text);
    const int lastCell = std::min(last, sim.line.grid.highestZ());
    for (int k = std::max(first, 0); k <= lastCell; ++k) sim.line.losses.setConductance(k, G);
    windows.setups().edited(SetupActions::Edit::profile);
    lineView->refresh(true);
    return true;
}

bool WorkspaceWindow::setMatchedEnds(int left, int right)
{
    if (left < 0 || left > mostMatchedCells || right < 0 || right > mostMatchedCells) {
        statusBar()->showMessage(tr("A matched end has 0 to %1 cells").arg(mostMatchedCells), 6000);
        return false;
    }
    if (left == sim.ends.matchedLeft && right == sim.ends.matchedRight) return true;
    sim.ends.matchedLeft = left;
    sim.ends.matchedRight = right;
    windows.setups().edited(SetupActions::Edit::ends);
    lineView->refresh(true);
    return true;
}

void WorkspaceWindow::chooseMatchedEnds()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("matchedEndsDialog"));
    dialog.setWindowTitle(tr("Matched ends"));
    const auto box = [&dialog](const char* name, int value) {
        auto* made = new QSpinBox(&dialog);
        made->setObjectName(QString::fromLatin1(name));
        made->setRange(0, mostMatchedCells);
        made->setValue(value);
        made->setSpecialValueText(tr("two-step end"));
        return made;
    };
    QSpinBox* left = box("matchedLeftBox", sim.ends.matchedLeft);
    QSpinBox* right = box("matchedRightBox", sim.ends.matchedRight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(new QLabel(tr("Cells of each end's graded absorbing layer, used while that end absorbs; "
                                 "0 is the two-step end."),
                              &dialog));
    layout->addRow(tr("Left end"), left);
    layout->addRow(tr("Right end"), right);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    setMatchedEnds(left->value(), right->value());
}

void WorkspaceWindow::exportLine()
{
    exportFile(windows.exportDialogs(), this, tr("Export line"), QStringLiteral("line.csv"),
               tr("CSV files (*.csv);;All files (*)"),
               [this](const std::string& path) { return writeCurrentLine(path, sim); });
}

void WorkspaceWindow::exportFrame()
{
    // Taken before the dialog covers the view.
    const QImage frame = stampedImage(lineView->grab().toImage(), windows.frameCaption());
    exportFile(windows.exportDialogs(), this, tr("Export frame"), QStringLiteral("frame.png"),
               tr("PNG images (*.png);;All files (*)"),
               [&frame](const std::string& path) { return writePng(path, frame); });
}

QString WorkspaceWindow::guideText()
{
    return tr(
        "<h3>The workspace</h3>"
        "<p><b>The field view</b> shows the line of cells from left to right. Each column's colour is "
        "the electric field ex there: black is no field, red a positive field, blue a negative one, "
        "brighter as it grows, turning to yellow or cyan beyond the level. The legend under the view "
        "shows which field each colour means. Where several cells share a column, the strongest "
        "of them gives the colour, so no pulse is lost.</p>"
        "<p><b>The yellow curve</b> over the colours is the magnetic field hy, on -2 to 2.</p>"
        "<p><b>The profile</b> under it is the dielectric constant of each cell, 0 at the bottom to 15 "
        "at the top. Drag on it to choose cells, type a constant from 1 to 15 in the box on the toolbar "
        "and press Apply (or Return). The conductivity box beside it gives them a loss, "
        "G = sigma dt / eps0 from 0 (none), with Apply conductivity; Setup > Matched ends... sets "
        "the cells of each absorbing end's matched layer.</p>"
        "<p><b>Gain</b> (View menu, Alt+1, 2, 5, 0, A) makes weak fields visible: x1 shows the colours of "
        "the main window, x2, x5 and x10 saturate at a half, a fifth and a tenth of that, and "
        "Automatic follows the strongest field in view.</p>"
        "<p><b>Run</b>: Space starts and stops, \".\" takes one step, Run N takes the steps in the box, "
        "the pace slider sets steps a second in round stops (right end: flat out), and Slow, Normal and "
        "Fast are 20, 200 and 2,000 steps a second. A first Start with the pace flat out goes at Normal, "
        "so that the run can be watched; Flat out after it runs flat out. The wheel zooms about the pointer; "
        "Ctrl+0 shows the whole line.</p>"
        "<p><b>The energy meter</b> under the panels shows where the line's energy is: left of the "
        "structure (the cells whose constant differs from the source cell's), inside it and right of "
        "it, as fractions of the whole.</p>"
        "<p><b>For a projector</b>: View &gt; Text size makes every text of the workspace larger, "
        "its charts' too; F11 fills the screen.</p>"
        "<p><b>The right button</b> on the view: Probe here (or remove the probe), the constant or "
        "conductivity for the cells chosen, zoom to them, clear the choice, the whole line.</p>"
        "<p><b>A lab source</b> (the panel \"Source modes\"): a tone burst or a continuous sine at a "
        "frequency in cycles a step, in place of the Wave Generator's pulse.</p>"
        "<p>The status bar reads the cell under the pointer, the step count, the main window's time "
        "label and the Wave Generator's clock (steps times its time step).</p>");
}

void WorkspaceWindow::showGuide()
{
    QMessageBox::information(this, tr("Tamsevo workspace guide"), guideText());
}

void WorkspaceWindow::showAbout()
{
    QMessageBox::about(this, tr("About Tamsevo"),
                       tr("<p><b>Tamsevo</b> %1</p><p>A one-dimensional FDTD simulator of an electromagnetic "
                          "pulse, with a lab for measuring what the line does.</p>")
                           .arg(QApplication::applicationVersion()));
}

void WorkspaceWindow::saveSettings()
{
    // Called by the timer, by Quit and on closing. The gain and the choice of window at start are
    // not among these values: they are stored when they are chosen.
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(stateKey, saveState());
    settings.setValue(legendKey, legendAction->isChecked());
    settings.setValue(axisKey, axisAction->isChecked());
    // The program may end at once after this, with nothing flushed later.
    settings.sync();
}

void WorkspaceWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The constructor sizes and places the window before it is shown; those events carry nothing
    // new and are not saved.
    if (isVisible()) saveTimer->start();
}

void WorkspaceWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitReadouts();
    if (isVisible()) saveTimer->start();
}

// The readouts keep their widths (see showReadout): in a bar too narrow for
// all of them at a large type they would be drawn over each other. The main
// window's time label, which that window shows too, gives way first.
void WorkspaceWindow::fitReadouts()
{
    const int pointerRoom =
        statusBar()->fontMetrics().horizontalAdvance(QStringLiteral("cell 0000   ex 0.00000"));
    const int needed = pointerRoom + stepLabel->width() + clockLabel->width() + waveClockLabel->width() +
                       6 * statusBar()->fontMetrics().height();
    const bool room = needed <= statusBar()->width();
    if (clockLabel->isVisibleTo(statusBar()) != room) clockLabel->setVisible(room);
}

// With the main window on screen the workspace only goes, and the choice to
// start with it is dropped; alone, closing it ends the program as closing the
// main window does.
void WorkspaceWindow::closeEvent(QCloseEvent* event)
{
    // Alone, its close ends the program: unsaved edits are asked about first.
    if (!windows.mainWindowShown() && !windows.setups().confirmEnd(this)) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
    if (windows.mainWindowShown()) {
        setOpensAtStart(settings, false);
        atStartAction->setChecked(false);
        return;
    }
    run.mainFormUnload();
}
