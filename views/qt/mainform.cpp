#include "views/qt/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lab/qt/instrumentsform.h"
#include "lab/qt/probemarkers.h"
#include "materials/qt/materialdesignform.h"
#include "materials/strip.h"
#include "model/labmodel.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/controls.h"
#include "platform/qt/twips.h"
#include "setups/qt/setupactions.h"
#include "source/qt/wavegeneratorform.h"
#include "source/synthesis.h"
#include "views/fieldviews.h"

namespace {

QColor toQColor(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

void setColours(QWidget* widget, Colour backColour, Colour textColour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(backColour));
    palette.setColor(QPalette::WindowText, toQColor(textColour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The platform's own colours, not the black that the window would pass down:
// each role is set, since roles left unset are inherited from the parent.
void keepPlatformColours(QWidget* widget)
{
    const QPalette platform = QApplication::palette(widget);
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (r == QPalette::NoRole) continue;
            own.setBrush(g, r, platform.brush(g, r));
        }
    widget->setPalette(own);
    widget->setAutoFillBackground(true);
}

void place(QWidget* widget, const TwipsPlace& at)
{
    placeTwips(widget, at.left, at.top, at.width, at.height);
}

} // namespace

MainForm::MainForm(Simulation& sim, WindowSystem& system) : MainForm(*new LabModel(sim), system)
{
    ownModel.reset(&lab);
}

MainForm::MainForm(LabModel& model, WindowSystem& system)
    : lab(model), sim(model.simulation()), system(system), run(sim, *this, system),
      layout(mainDesignLayout()),
      // The offscreen platform reports a frame of 2 pixels that nothing
      // draws; there the window keeps its client size, as without a window
      // manager.
      frameFollowed(QGuiApplication::platformName() != QLatin1String("offscreen"))
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Tamsevo"));
    useDialogFont(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    timeLabel = makeControl<TimeLabel>(this, "timeLabel", "time");
    timeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(timeLabel, RGB(64, 64, 0), RGB(255, 255, 0));
    fieldMapControl = makePicture(this, "fieldMap");
    // The label's caption comes with each frame of the field view.
    fieldMapControl->setOnPresent([this] { timeLabel->bringUpToDate(); });
    materialsPlotControl = makePicture(this, "materialsPlot");
    propagationHScroll = new QScrollBar(Qt::Horizontal, this);
    propagationHScroll->setObjectName(QStringLiteral("propagationHScroll"));
    keepPlatformColours(propagationHScroll);
    sizeLabel = makeControl<QLabel>(this, "sizeLabel", "size");
    sizeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(sizeLabel, RGB(0, 0, 0), RGB(255, 255, 0));
    startCommand = makeControl<QPushButton>(this, "startCommand", "Start");
    stopCommand = makeControl<QPushButton>(this, "stopCommand", "Stop");
    waveCommand = makeControl<QPushButton>(this, "waveCommand", "Wave Generator");
    placeTwips(waveCommand, 240, 4080, 2175, 495);
    exitCommand = makeControl<QPushButton>(this, "exitCommand", "EXIT");
    placeTwips(exitCommand, 2820, 4080, 1215, 495);
    Label1 = makeControl<QLabel>(this, "Label1", "Label1");
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keepPlatformColours(Label1);
    placeTwips(Label1, 1080, 4800, 1935, 495);
    parametersCmd = makeControl<QPushButton>(this, "parametersCmd", "Problem parameters");
    placeTwips(parametersCmd, 1200, 5880, 1935, 375);
    // Arrows move ten cells, a page one window of cells; the handle shows
    // the part of the line in view.
    propagationHScroll->setSingleStep(10);
    applyLayout();

    lab.attachRunLoop(&run);
    lab.addObserver(this);
    connect(startCommand, &QPushButton::clicked, this, [this] { lab.start(); });
    connect(stopCommand, &QPushButton::clicked, this, [this] { lab.stop(); });
    connect(exitCommand, &QPushButton::clicked, this, [this] { run.exitCommandClick(); });
    connect(waveCommand, &QPushButton::clicked, this, &MainForm::waveCommandClick);
    connect(parametersCmd, &QPushButton::clicked, this, &MainForm::parametersCmdClick);
    connect(materialsPlotControl, &PictureBox::dblClick, this, &MainForm::materialsPlotDblClick);
    // Connected once the design places are set; before Load there is no grid
    // to draw.
    connect(propagationHScroll, &QScrollBar::valueChanged, this, &MainForm::propagationHScrollChange);
    setUpLab();
    nameForAssistiveTechnology();
}

// What a screen reader speaks: the two views and the scroll bar have no
// caption, and a few captions say little of what their command does. The
// captions themselves stay as they are.
void MainForm::nameForAssistiveTechnology()
{
    fieldMapControl->setAccessibleName(QStringLiteral("Field view"));
    fieldMapControl->setAccessibleDescription(
        QStringLiteral("The electric field of the cells shown as bars, red positive and blue negative, with "
                       "the magnetic field as a yellow curve. Right button: Instruments, Probe here, Single "
                       "step, Export..."));
    materialsPlotControl->setAccessibleName(QStringLiteral("Dielectric strip"));
    materialsPlotControl->setAccessibleDescription(QStringLiteral(
        "The dielectric constant of the cells shown, 0 to 15. Double-click: Materials Design."));
    propagationHScroll->setAccessibleName(QStringLiteral("First cell shown"));
    propagationHScroll->setAccessibleDescription(
        QStringLiteral("The first cell the field view and the dielectric strip show"));
    timeLabel->setAccessibleDescription(QStringLiteral("The time since the problem was initialised"));
    sizeLabel->setAccessibleDescription(QStringLiteral("The length of the line"));
    startCommand->setAccessibleDescription(
        QStringLiteral("Runs the simulation; without a source table it opens the Wave Generator first"));
    stopCommand->setAccessibleDescription(QStringLiteral("Holds the run at its next redraw"));
    waveCommand->setAccessibleDescription(
        QStringLiteral("Opens the Wave Generator, which builds the source"));
    exitCommand->setAccessibleDescription(QStringLiteral("Ends the program"));
    parametersCmd->setAccessibleDescription(
        QStringLiteral("Opens Problem parameters: the ends and a new line"));
}

// The child windows go first: they refer to this window's simulation.
MainForm::~MainForm()
{
    lab.removeObserver(this);
    instrumentsWindow.reset();
    waveGeneratorSlot.deleteAll();
    materialDesignSlot.deleteAll();
    paramFormSlot.deleteAll();
    delete setups;
    setups = nullptr;
    lab.attachRunLoop(nullptr);
}

// The loaded line is what the first edit is an edit of.
void MainForm::load()
{
    run.mainFormLoad();
    setups->takeBaseline();
}

void MainForm::setSizeLabel(const std::string& caption)
{
    sizeLabel->setText(QString::fromStdString(caption));
}

void MainForm::setTimeLabel(const std::string& caption)
{
    timeLabel->setCaption(QString::fromStdString(caption));
}

void MainForm::setElapsedTime(double elapsedLength, double elapsedSeconds)
{
    timeLabel->setElapsed(elapsedLength, elapsedSeconds);
}

void MainForm::showFieldFrame()
{
    fieldMapControl->drawWhenShown([this] { paintFieldFrame(*fieldMapControl, fieldFrame()); });
}

std::int16_t MainForm::scrollValue() const
{
    const int value = std::clamp<int>(propagationHScroll->value(), std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max());
    return static_cast<std::int16_t>(value);
}

void MainForm::setScrollValue(int value) { propagationHScroll->setValue(value); }

void MainForm::layOut()
{
    layOutMainWindow(layout, system.screen(), sim.view.viewWidth, sim.line.cellCount);
    // Pixels until the views set their own scales.
    fieldMapControl->ScaleMode(scaleModePixels);
    materialsPlotControl->ScaleMode(scaleModePixels);
    applyLayout();
    // The grid under the strip is new: the strip shows its profile at once,
    // not the one of the grid it replaced. Drawn before the layout's yield,
    // which stays the only one.
    paintMaterialsView(*materialsPlotControl, sim.line, sim.view, scrollValue());
    // An open Materials Design shows the new line too.
    if (MaterialDesignForm* design = materialDesign(); design && design->isVisible()) design->showProfile();
    system.yield();
}

void MainForm::applyLayout()
{
    // A window's Left and Top place its frame.
    move(twipsToPixelsX(layout.mainForm.left), twipsToPixelsY(layout.mainForm.top));
    applyWindowSize();
    place(timeLabel, layout.timeLabel);
    place(fieldMapControl, layout.fieldMap);
    place(materialsPlotControl, layout.materialsPlot);
    place(propagationHScroll, layout.propagationHScroll);
    propagationHScroll->setRange(layout.scrollMin, layout.scrollMax);
    propagationHScroll->setValue(layout.scrollValue);
    propagationHScroll->setPageStep(std::max<int>(sim.view.viewWidth, 1));
    place(sizeLabel, layout.sizeLabel);
    place(startCommand, layout.startCommand);
    place(stopCommand, layout.stopCommand);
}

// The described Width and Height are the outer size. Until the frame is
// known, and without a window manager, that is the client area.
void MainForm::applyWindowSize()
{
    frameFitted = frameFollowed ? frameExtra() : QSize(0, 0);
    const QSize outer(twipsToPixelsX(layout.mainForm.width), twipsToPixelsY(layout.mainForm.height));
    QSize client = (outer - frameFitted).expandedTo({1, 1});
    client.setHeight(std::max(client.height(), heightHoldingEveryControl()));
    resize(client);
}

// A third of a narrow screen's width is too low for the buttons under the
// views (at 1024 pixels Problem parameters lies 76 pixels below the bottom):
// there the window grows just enough to hold them all, as far as the screen
// allows. Where the third holds them, this is never more than it.
int MainForm::heightHoldingEveryControl() const
{
    constexpr float marginTwips = 120;
    const int lowest = childrenRect().bottom() + 1 + twipsToPixelsY(marginTwips);
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) return lowest;
    return std::min(lowest, on->availableGeometry().height() - frameFitted.height());
}

QSize MainForm::frameExtra() const { return (frameGeometry().size() - size()).expandedTo({0, 0}); }

void MainForm::followFrame(bool follow)
{
    frameFollowed = follow;
    applyWindowSize();
}

// A window manager's frame becomes known after the show, and the client area
// moves into it: the size is fitted again, once for each new frame. A move by
// the user alone changes nothing.
void MainForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (frameFollowed && frameExtra() != frameFitted) applyWindowSize();
}

void MainForm::showWaveGenerator() { showWaveGeneratorForm(); }

void MainForm::labChanged(LabModel&, unsigned changes)
{
    if ((changes & probesChange) && markers) markers->setCells(lab.probes());
    if (changes & (profileChange | fieldScaleChange | fieldsChange | setupOpened)) {
        setTimeLabel(run.timeLabelText());
        if (sim.line.grid.exists()) {
            paintFieldView(*fieldMapControl, sim.line, sim.view, scrollValue());
            paintMaterialsView(*materialsPlotControl, sim.line, sim.view, scrollValue());
            if (MaterialDesignForm* design = materialDesign()) {
                prepareMaterialMap(sim.line, *design->materialMap);
                drawProfileCurve(sim.line, *design->materialMap);
            }
        }
    }
    if (changes & (waveChange | fieldsChange | setupOpened))
        if (WaveGeneratorForm* generator = waveGeneratorForm())
            plotSourceWaveform(sim.source, *generator->wgPlot);
    if (changes & (endsChange | setupOpened | fieldsChange))
        if (ParamForm* parameters = paramForm()) parameters->showFlags();
}

// Both views show the cells the bar now chooses, at once, running or stopped.
// Drawn without the views' closing yield: a dragged thumb sends a stream of
// changes, and a yield inside each would nest without bound.
void MainForm::propagationHScrollChange()
{
    if (!sim.line.grid.exists()) return;
    const std::int16_t start = scrollValue();
    paintFieldView(*fieldMapControl, sim.line, sim.view, start);
    paintMaterialsView(*materialsPlotControl, sim.line, sim.view, start);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    run.mainFormUnload();
}

// Stops the stepping first, so the profile being edited holds still.
void MainForm::materialsPlotDblClick()
{
    sim.run.stopRequested = flagTrue;
    showMaterialDesign();
}

void MainForm::parametersCmdClick() { showParamForm(); }

void MainForm::waveCommandClick() { showWaveGeneratorForm(); }

namespace {
ChildWindow* newWaveGenerator(LabModel& lab, SetupActions& setups)
{
    auto* form = new WaveGeneratorForm(lab.simulation());
    // The unit lives in the model, so every face reads the one shown last,
    // whichever window watched and whether or not this one still exists.
    QObject::connect(form, &WaveGeneratorForm::timeScaleShown, form,
                     [&lab](const QString& unit) { lab.setTimeUnit(unit.toStdString()); });
    form->waveGeneratorFormLoad();
    setups.watchWaveGenerator(form);
    return form;
}
} // namespace

void MainForm::showWaveGeneratorForm()
{
    waveGeneratorSlot.show([this] { return newWaveGenerator(lab, *setups); });
}

void MainForm::loadWaveGenerator()
{
    waveGeneratorSlot.load([this] { return newWaveGenerator(lab, *setups); });
}

void MainForm::showMaterialDesign()
{
    materialDesignSlot.show([this] {
        auto* form = new MaterialDesignForm(run);
        form->materialDesignLoad();
        setups->watchMaterialDesign(form);
        return form;
    });
}

void MainForm::showParamForm()
{
    paramFormSlot.show([this] {
        auto* form = new ParamForm(run);
        setups->watchParamForm(form);
        return form;
    });
    // A window shown anew did this in its show; one already on screen is
    // brought up to date too.
    paramForm()->showFlags();
}

WaveGeneratorForm* MainForm::waveGeneratorForm() const
{
    return static_cast<WaveGeneratorForm*>(waveGeneratorSlot.current());
}

MaterialDesignForm* MainForm::materialDesign() const
{
    return static_cast<MaterialDesignForm*>(materialDesignSlot.current());
}

ParamForm* MainForm::paramForm() const { return static_cast<ParamForm*>(paramFormSlot.current()); }

// The lab: everything below is opt-in. Until it is used the window shows,
// draws and answers exactly as without it: the menu needs the right button,
// the markers show only while a probe exists, the keys are new ones.
void MainForm::setUpLab()
{
    const auto action = [this](const char* name, const QString& caption, const QKeySequence& keys,
                               void (MainForm::*handler)()) {
        auto* made = new QAction(caption, this);
        made->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) made->setShortcut(keys);
        connect(made, &QAction::triggered, this, handler);
        // Added to the window as well, so its keys work without the menu.
        addAction(made);
        return made;
    };
    instrumentsAction = action("instrumentsAction", tr("Instruments..."), QKeySequence(Qt::CTRL | Qt::Key_I),
                               &MainForm::showInstruments);
    probeHereAction = new QAction(tr("Probe here"), this);
    probeHereAction->setObjectName(QStringLiteral("probeHereAction"));
    connect(probeHereAction, &QAction::triggered, this, [this] { probeHere(menuCellUnderPointer); });
    singleStepAction = new QAction(tr("Single step"), this);
    singleStepAction->setObjectName(QStringLiteral("singleStepAction"));
    singleStepAction->setShortcut(QKeySequence(Qt::Key_Period));
    connect(singleStepAction, &QAction::triggered, this, [this] { lab.singleStep(); });
    addAction(singleStepAction);
    exportLineAction = action("exportLineAction", tr("Export line..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                              &MainForm::exportLine);
    exportFrameAction =
        action("exportFrameAction", tr("Export frame..."), QKeySequence(), &MainForm::exportFrame);
    waveGeneratorAction =
        action("waveGeneratorAction", tr("Wave Generator"), QKeySequence(), &MainForm::waveCommandClick);
    // As the double click on the strip does: the profile holds still while
    // it is edited.
    materialsDesignAction = action("materialsDesignAction", tr("Materials Design"), QKeySequence(),
                                   &MainForm::materialsPlotDblClick);
    problemParametersAction = action("problemParametersAction", tr("Problem parameters"), QKeySequence(),
                                     &MainForm::parametersCmdClick);

    fieldViewMenu = new QMenu(this);
    fieldViewMenu->setObjectName(QStringLiteral("fieldMenu"));
    // Probe here tells in its tooltip why it is greyed.
    fieldViewMenu->setToolTipsVisible(true);
    fieldViewMenu->addActions({instrumentsAction, probeHereAction, singleStepAction});
    fieldViewMenu->addSeparator();
    fieldViewMenu->addActions({exportLineAction, exportFrameAction});
    fieldViewMenu->addSeparator();
    fieldViewMenu->addActions({waveGeneratorAction, materialsDesignAction, problemParametersAction});
    setups = new SetupActions(lab, *this);
    fieldViewMenu->addSeparator();
    fieldViewMenu->addActions({setups->openAction, setups->saveAction, setups->saveAsAction});
    fieldViewMenu->addMenu(setups->recentMenu);
    fieldViewMenu->addMenu(setups->examplesMenu);
    fieldViewMenu->addSeparator();
    fieldViewMenu->addActions(
        {setups->undoAction, setups->redoAction, setups->resetAction, setups->nameAction});

    // The right button asks for the menu; the left one still does nothing.
    fieldMapControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fieldMapControl, &QWidget::customContextMenuRequested, this, &MainForm::fieldMapContextMenu);
    fieldMapControl->setToolTip(tr("Right button: Instruments, Probe here, Single step, Export..."));

    markers = new ProbeMarkers(fieldMapControl, [this](int cell) { return fieldColumnOf(cell); });
    // The markers move with the cells when the view scrolls.
    connect(propagationHScroll, &QScrollBar::valueChanged, markers, qOverload<>(&QWidget::update));
}

void MainForm::fieldMapContextMenu(const QPoint& position)
{
    menuCellUnderPointer = fieldCellAt(position);
    // An entry that would do nothing says why instead, in its caption and
    // in full in its tooltip: the ninth probe, or a cell probed already.
    const QString refusal = menuCellUnderPointer >= 0 && instrumentsWindow
                                ? instrumentsWindow->probeRefusal(menuCellUnderPointer)
                                : QString();
    probeHereAction->setEnabled(menuCellUnderPointer >= 0 && refusal.isEmpty());
    QString caption =
        menuCellUnderPointer >= 0 ? tr("Probe here (cell %1)").arg(menuCellUnderPointer) : tr("Probe here");
    if (instrumentsWindow && int(instrumentsWindow->probes().cells().size()) >= InstrumentsForm::maxProbes)
        caption += tr(": %1 probes already").arg(InstrumentsForm::maxProbes);
    else if (!refusal.isEmpty())
        caption += tr(": probed already");
    probeHereAction->setText(caption);
    probeHereAction->setToolTip(refusal.isEmpty() ? tr("Record ex and hy at this cell every step") : refusal);
    // Not exec: the run goes on while the menu is open.
    fieldViewMenu->popup(fieldMapControl->mapToGlobal(position));
}

InstrumentsForm& MainForm::instrumentsCreated()
{
    if (!instrumentsWindow) {
        instrumentsWindow = std::make_unique<InstrumentsForm>(lab, run, exportDialogs);
        instrumentsWindow->setCompanion(this);
        if (setups) setups->instrumentsBuilt();
    }
    return *instrumentsWindow;
}

void MainForm::showInstruments()
{
    instrumentsCreated();
    if (instrumentsWindow->isVisible()) instrumentsWindow->raise();
    instrumentsWindow->show();
    instrumentsWindow->activateWindow();
}

void MainForm::probeHere(int cell)
{
    if (cell < 0) return;
    showInstruments();
    instrumentsWindow->addProbe(cell);
}

// The cells where the next redraw puts them: the view's scale for the
// current scroll position, as paintFieldView sets it.
std::optional<CoordinateMap> MainForm::fieldViewMapping() const
{
    if (!sim.line.grid.exists() || sim.view.viewWidth < 1) return std::nullopt;
    const int start = viewStart(sim.line, sim.view, scrollValue());
    CoordinateMap map;
    map.setSize(fieldMapControl->width(), fieldMapControl->height());
    if (!map.setScale(float(start), 2, float(start + sim.view.viewWidth), -2)) return std::nullopt;
    return map;
}

int MainForm::fieldCellAt(QPointF pixel) const
{
    const std::optional<CoordinateMap> map = fieldViewMapping();
    if (!map || pixel.x() < 0 || pixel.x() >= fieldMapControl->width()) return -1;
    const double cell = std::floor(map->toUserX(pixel.x()));
    const int last = std::min<int>(sim.line.cellCount, sim.line.grid.highestZ());
    if (!(cell >= 0 && cell <= last)) return -1;
    return int(cell);
}

int MainForm::fieldColumnOf(int cell) const
{
    const std::optional<CoordinateMap> map = fieldViewMapping();
    if (!map) return -1;
    const double column = std::floor(map->toPixelX(cell));
    if (!(column >= 0 && column < fieldMapControl->width())) return -1;
    return int(column);
}

QString MainForm::timeUnitCaption() { return QString::fromStdString(lab.timeUnit()); }

void MainForm::exportLine()
{
    exportFile(exportDialogs, this, tr("Export line"), QStringLiteral("line.csv"),
               tr("CSV files (*.csv);;All files (*)"),
               [this](const std::string& path) { return writeCurrentLine(path, sim); });
}

QImage MainForm::frameImage()
{
    timeLabel->bringUpToDate();
    const QRect shown =
        timeLabel->geometry().united(fieldMapControl->geometry()).united(materialsPlotControl->geometry());
    return grab(shown).toImage();
}

void MainForm::exportFrame()
{
    // Taken before the dialog covers the window.
    const QImage frame = stampedImage(frameImage(), currentFrameCaption(lab));
    exportFile(exportDialogs, this, tr("Export frame"), QStringLiteral("frame.png"),
               tr("PNG images (*.png);;All files (*)"),
               [&frame](const std::string& path) { return writePng(path, frame); });
}
