#include "lab/qt/instrumentsform.h"

#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

#include "files/csvwriter.h"
#include "lab/gridtheory.h"
#include "lab/qt/chartpalette.h"
#include "lab/qt/checkedspinbox.h"
#include "lab/qt/labchartview.h"
#include "platform/qt/accessibility.h"

namespace {

// Every line the program makes has cells 0 to 3000.
constexpr int lastCell = 3000;
constexpr int sliderSteps = 100; // positions a decade

template <class Control> Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The half-height of a trace: the largest field shown, rounded up to 1, 2
// or 5 times a power of ten, so the scale moves in steps a reader can follow.
double traceBound(double largest)
{
    if (!(largest > 1e-12) || !std::isfinite(largest)) return 1e-3;
    const double decade = std::pow(10.0, std::floor(std::log10(largest)));
    for (double mantissa : {1.0, 2.0, 5.0})
        if (largest <= mantissa * decade * (1 + 1e-12)) return mantissa * decade;
    return 10 * decade;
}

QLineSeries* addSeries(QChart* chart, const QString& name, const QColor& colour, Qt::PenStyle style,
                       double width = 1.5)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    series->setPen(pen);
    designColour(series, colour);
    chart->addSeries(series);
    return series;
}

} // namespace

namespace {

// Setting a label's text lays it out again; the same text need not be set.
void setIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text) label->setText(text);
}

} // namespace

namespace {

// The frequency whose vacuum wavelength on the grid is the given one, by
// halving the interval: the wavelength falls as the frequency rises, up to
// the cutoff.
double frequencyOfWavelength(double wavelength, double low, double high, float courantFactor)
{
    for (int n = 0; n < 80; ++n) {
        const double middle = 0.5 * (low + high);
        const double atMiddle = vacuumWavelength(middle, courantFactor);
        if (std::isnan(atMiddle) || atMiddle < wavelength)
            high = middle;
        else
            low = middle;
    }
    return 0.5 * (low + high);
}

} // namespace

// The vacuum wavelength in cells per period over the band, at the
// frequencies of round wavelengths: the measure a quarter-wave layer is
// designed in. Not linear in the frequency, so the ticks stand where those
// wavelengths are.
QCategoryAxis* InstrumentsForm::wavelengthAxis(const FrequencyBand& band, float courantFactor)
{
    auto* axis = new QCategoryAxis;
    axis->setObjectName(QStringLiteral("wavelengthAxis"));
    axis->setTitleText(tr("vacuum wavelength (cells per period)"));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(band.low, band.high);
    const double longest = vacuumWavelength(band.low, courantFactor);
    const double shortest = vacuumWavelength(band.high, courantFactor);
    std::vector<double> round;
    for (double decade = 1; decade <= 1e6; decade *= 10)
        for (double mantissa : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) {
            const double wavelength = mantissa * decade;
            if (wavelength >= 2 && (std::isnan(shortest) || wavelength >= shortest) &&
                (std::isnan(longest) || wavelength <= longest))
                round.push_back(wavelength);
        }
    // Spaced by where they fall, not by their count: the wavelength grows
    // without bound towards f = 0, so labels taken evenly from the list
    // piled up there on one another. From the shortest, each at least a
    // ninth of the band left of the one before.
    const double gap = (band.high - band.low) / 9;
    std::vector<std::pair<double, double>> shown; // wavelength, frequency
    for (const double wavelength : round) {
        const double at = frequencyOfWavelength(wavelength, band.low, band.high, courantFactor);
        if (shown.empty() || at <= shown.back().second - gap) shown.emplace_back(wavelength, at);
    }
    // The longest first: the frequencies rise along the axis.
    for (auto label = shown.rbegin(); label != shown.rend(); ++label)
        axis->append(QString::number(label->first, 'g', 6), label->second);
    return axis;
}

InstrumentsForm::InstrumentsForm(LabModel& model, RunLoop& run, ExportDialogs& dialogs)
    : lab(model), run(run), sim(run.simulation()), dialogs(dialogs)
{
    setObjectName(QStringLiteral("instrumentsForm"));
    setWindowTitle(tr("Instruments"));
    setWindowFlag(Qt::Window);

    // A holder per panel keeps the panel's place in this window while the
    // panel is away.
    for (int slot = 0; slot < slotCount; ++slot) {
        panelHolders[slot] = new QWidget(this);
        auto* holding = new QVBoxLayout(panelHolders[slot]);
        holding->setContentsMargins(0, 0, 0, 0);
    }
    panelHolders[runSlot]->setObjectName(QStringLiteral("runHolder"));
    panelHolders[sourceSlot]->setObjectName(QStringLiteral("sourceHolder"));
    panelHolders[probesSlot]->setObjectName(QStringLiteral("probesHolder"));
    panelHolders[spectrumSlot]->setObjectName(QStringLiteral("spectrumHolder"));

    // The left column's width comes from its controls, never from the
    // readouts' texts, so the right side stays put as the numbers grow.
    auto* left = new QVBoxLayout;
    left->addWidget(panelHolders[runSlot]);
    left->addWidget(panelHolders[sourceSlot]);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(panelHolders[probesSlot], 1);
    right->addWidget(panelHolders[spectrumSlot], 1);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);

    placePanel(runSlot, buildRunBox(), panelHolders[runSlot]);
    placePanel(sourceSlot, buildSourceBox(), panelHolders[sourceSlot]);
    placePanel(probesSlot, buildProbesBox(), panelHolders[probesSlot]);
    placePanel(spectrumSlot, buildSpectrumBox(), panelHolders[spectrumSlot]);
    // Tall enough for the spectrum's two axes and the measurement's notes
    // with every label whole; fitScreen makes it smaller on a small screen.
    resize(1100, 880);

    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(refreshMilliseconds);
    connect(refreshTimer, &QTimer::timeout, this, &InstrumentsForm::refresh);

    probesEdited();
    showPace();
    refresh();
    tellSpectrumSettings();
    nameForAssistiveTechnology();
    lab.addObserver(this);
}

InstrumentsForm::~InstrumentsForm()
{
    // A box that loses the focus as the widgets go (its entry finished)
    // would call into a form half destroyed: the controls are heard no more.
    for (QWidget* panel : panelWidgets)
        for (QWidget* control : panel->findChildren<QWidget*>()) disconnect(control, nullptr, this, nullptr);
    // A panel away in another window still points into this one: it goes
    // with it, before the members it uses.
    for (int slot = 0; slot < slotCount; ++slot) {
        disconnect(hostWatch[slot]);
        panelWidgets[slot]->removeEventFilter(this);
        if (!isPanelHome(panelWidgets[slot])) delete panelWidgets[slot];
    }
    lab.removeObserver(this);
    // The worker reads only its own copy; it stops at the next step.
    cancelRequested = true;
    if (worker.joinable()) worker.join();
    run.setStepObserver(nullptr);
}

void InstrumentsForm::placePanel(Slot slot, QWidget* panel, QWidget* holder)
{
    panelWidgets[slot] = panel;
    holder->layout()->addWidget(panel);
    panel->installEventFilter(this);
}

std::vector<QWidget*> InstrumentsForm::panels() const { return {panelWidgets, panelWidgets + slotCount}; }

bool InstrumentsForm::isPanelHome(const QWidget* panel) const
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (panel && panel == panelWidgets[slot]) return panel->parentWidget() == panelHolders[slot];
    return false;
}

void InstrumentsForm::returnPanel(QWidget* panel)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!panel || panel != panelWidgets[slot] || isPanelHome(panel)) continue;
        // The event filter sees the parent change and shows the holder.
        panelHolders[slot]->layout()->addWidget(panel);
        panel->show();
        emit panelReturned(panel);
    }
}

// A panel changed parents: away, its holder takes no room here, and its new
// parent's end brings it back; home again, the holder shows it.
void InstrumentsForm::panelMoved(Slot slot)
{
    QWidget* panel = panelWidgets[slot];
    disconnect(hostWatch[slot]);
    const bool home = panel->parentWidget() == panelHolders[slot];
    panelHolders[slot]->setVisible(home);
    if (!home && panel->parentWidget())
        // destroyed comes before the host deletes its children.
        hostWatch[slot] =
            connect(panel->parentWidget(), &QObject::destroyed, this, [this, panel] { returnPanel(panel); });
    followVisibility();
}

bool InstrumentsForm::refreshing() const { return refreshTimer && refreshTimer->isActive(); }

bool InstrumentsForm::panelSeen() const
{
    for (QWidget* panel : panelWidgets)
        if (panel && panel->isVisible() && !panel->window()->isMinimized()) return true;
    return false;
}

// The readouts and traces refresh a few times a second while a run goes on
// and any panel can be seen, here or elsewhere; stopped, they change only
// when the lab model tells of a change, and no timer runs.
void InstrumentsForm::followVisibility()
{
    if (!refreshTimer) return;
    // A window minimised hides nothing of its panels, but tells itself.
    for (QWidget* panel : panelWidgets)
        if (panel && panel->window() != panel) panel->window()->installEventFilter(this);
    const bool seen = panelSeen();
    if (seen && !refreshTimer->isActive()) {
        showPace();
        refresh();
        if (lab.running()) refreshTimer->start();
    } else if (!seen) {
        refreshTimer->stop();
    }
}

bool InstrumentsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) followVisibility();
    for (int slot = 0; slot < slotCount; ++slot) {
        if (watched != panelWidgets[slot]) continue;
        switch (event->type()) {
        case QEvent::ParentChange:
            panelMoved(Slot(slot));
            break;
        case QEvent::Show:
        case QEvent::Hide:
            followVisibility();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A tool window: the window type a window manager keeps over its transient
// parent (Qt's X11 platform sets WM_TRANSIENT_FOR for tool windows and
// dialogs only).
void InstrumentsForm::setCompanion(QWidget* window)
{
    companion = window;
    if (window && !isVisible()) setWindowFlag(Qt::Tool);
}

void InstrumentsForm::showNote(QLabel* note, const QString& text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

namespace {

// A chart is read, not worked: neither it nor its viewport is a stop of
// Tab. Its name and description are there for a screen reader.
void noKeyboardStop(QChartView* view)
{
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
}

QLabel* noteLabel(const char* name)
{
    auto* note = named(new QLabel, name);
    note->setWordWrap(true);
    showAsNote(note);
    // A long message wraps instead of widening its panel.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note->hide();
    return note;
}

CheckedSpinBox* checkedCellBox(const char* name, int value)
{
    auto* box = named(new CheckedSpinBox(QCoreApplication::translate("InstrumentsForm", "a cell")), name);
    box->setRange(0, lastCell);
    box->setValue(value);
    return box;
}

} // namespace

QWidget* InstrumentsForm::buildRunBox()
{
    auto* box = named(new QGroupBox(tr("Run")), "runBox");
    auto* layout = new QVBoxLayout(box);

    flatOutCheck = named(new QCheckBox(tr("Flat out")), "flatOutCheck");
    flatOutCheck->setToolTip(tr("Steps back to back, as fast as the machine goes"));
    layout->addWidget(flatOutCheck);

    auto* paceRow = new QHBoxLayout;
    paceSlider = named(new QSlider(Qt::Horizontal), "paceSlider");
    paceSlider->setRange(0, 4 * sliderSteps);
    paceSlider->setPageStep(sliderSteps / 4);
    paceSlider->setToolTip(tr("Steps a second, from 10 to 100,000"));
    paceBox = named(new CheckedSpinBox(tr("the pace")), "paceBox");
    paceBox->setRange(int(RunLoop::slowestPace), int(RunLoop::fastestPace));
    paceBox->setSuffix(tr(" steps/s"));
    paceBox->setValue(1000);
    // Wide enough for its largest number, so that "flat out" and the numbers
    // take the same room.
    paceBox->setMinimumWidth(paceBox->sizeHint().width());
    paceRow->addWidget(paceSlider, 1);
    paceRow->addWidget(paceBox);
    layout->addLayout(paceRow);

    auto* stepRow = new QHBoxLayout;
    stepCommand = named(new QPushButton(tr("Step")), "stepCommand");
    stepCommand->setToolTip(tr("One time step, with the run stopped (the key . in the main window)"));
    runCountBox = named(new CheckedSpinBox(tr("N")), "runCountBox");
    runCountBox->setRange(1, std::numeric_limits<std::int32_t>::max());
    runCountBox->setValue(100);
    runCountBox->setPrefix(tr("N = "));
    runCommand = named(new QPushButton(tr("Run N steps")), "runCommand");
    runCommand->setToolTip(tr("N steps at the pace, then stop"));
    stepRow->addWidget(stepCommand);
    stepRow->addWidget(runCountBox, 1);
    stepRow->addWidget(runCommand);
    layout->addLayout(stepRow);

    runNote = noteLabel("runNote");
    layout->addWidget(runNote);

    auto* readouts = new QFormLayout;
    stepLabel = named(new QLabel, "stepLabel");
    lineTimeLabel = named(new QLabel, "lineTimeLabel");
    lineTimeLabel->setToolTip(tr("The main window's time label: the distance light travels "
                                 "in the steps, and that time"));
    timeLabel = named(new QLabel, "timeLabel");
    timeLabel->setToolTip(tr("Steps times the Wave Generator's time step, in its unit: the "
                             "clock of the source's table"));
    energyLabel = named(new QLabel, "energyLabel");
    energyLabel->setToolTip(tr("The grid's conserved energy, the sum over the cells of "
                               "eps ex\u00b2 + hy(n+\u00bd) hy(n\u2212\u00bd), in its units"));
    for (QLabel* label : {stepLabel, lineTimeLabel, timeLabel, energyLabel}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    readouts->addRow(tr("Step:"), stepLabel);
    readouts->addRow(tr("Main window:"), lineTimeLabel);
    readouts->addRow(tr("Wave Generator:"), timeLabel);
    readouts->addRow(tr("Energy (conserved):"), energyLabel);
    layout->addLayout(readouts);

    connect(flatOutCheck, &QCheckBox::toggled, this, &InstrumentsForm::flatOutCheckToggled);
    connect(paceSlider, &QSlider::valueChanged, this, &InstrumentsForm::paceSliderChange);
    connect(paceBox, &QSpinBox::valueChanged, this, &InstrumentsForm::paceBoxChange);
    connect(stepCommand, &QPushButton::clicked, this, &InstrumentsForm::stepCommandClick);
    connect(runCommand, &QPushButton::clicked, this, &InstrumentsForm::runCommandClick);
    for (CheckedSpinBox* entry : {paceBox, runCountBox}) {
        connect(entry, &CheckedSpinBox::refused, this,
                [this](const QString& why) { showNote(runNote, why); });
        connect(entry, &CheckedSpinBox::refusalOutdated, this, [this] { showNote(runNote, QString()); });
    }
    return box;
}

QWidget* InstrumentsForm::buildSourceBox()
{
    auto* box = named(new QGroupBox(tr("Source")), "sourceBox");
    auto* layout = new QFormLayout(box);

    repeatOption = named(new QRadioButton(tr("Repeat")), "repeatOption");
    onceOption = named(new QRadioButton(tr("Once")), "onceOption");
    onceOption->setToolTip(tr("The table once, then zeros: a single pulse"));
    hardOption = named(new QRadioButton(tr("Hard")), "hardOption");
    transparentOption = named(new QRadioButton(tr("Transparent")), "transparentOption");
    transparentOption->setToolTip(tr("Added to the field, so waves coming back pass the source cell"));

    auto* play = new QButtonGroup(box);
    auto* injection = new QButtonGroup(box);
    auto* playRow = new QHBoxLayout;
    auto* injectionRow = new QHBoxLayout;
    for (QRadioButton* option : {repeatOption, onceOption}) {
        play->addButton(option);
        playRow->addWidget(option);
    }
    for (QRadioButton* option : {hardOption, transparentOption}) {
        injection->addButton(option);
        injectionRow->addWidget(option);
    }
    // Each pair of choices shares a row with the next, so that the panel
    // stays three rows high in the workspace's dock.
    playRow->addSpacing(12);
    playRow->addWidget(new QLabel(tr("Injection:")));
    playRow->addLayout(injectionRow);
    playRow->addStretch(1);
    layout->addRow(tr("Table:"), playRow);

    // The lab's own sources, in the table's place while one is chosen.
    labSourceBox = named(new QComboBox, "labSourceBox");
    labSourceBox->addItem(tr("Wave Generator's table"), int(LabSourceKind::none));
    labSourceBox->addItem(tr("Tone burst"), int(LabSourceKind::toneBurst));
    labSourceBox->addItem(tr("Continuous sine"), int(LabSourceKind::sine));
    labSourceBox->setToolTip(tr("A wave at one frequency that can be watched: a sine under a smooth "
                                "envelope of some periods, or a sine that starts smoothly and goes on"));
    labFrequencyBox = named(new QLineEdit(QStringLiteral("0.025")), "labFrequencyBox");
    labFrequencyBox->setToolTip(tr("Cycles a step, above 0 and below the grid's cutoff"));
    labPeriodsBox = named(new QLineEdit(QStringLiteral("6")), "labPeriodsBox");
    labPeriodsBox->setToolTip(tr("The tone burst's length in periods of its frequency, 1 to 10000"));
    for (QLineEdit* entry : {labFrequencyBox, labPeriodsBox})
        entry->setMaximumWidth(entry->fontMetrics().horizontalAdvance(QStringLiteral("0.000000000")));
    labWavelengthLabel = named(new QLabel, "labWavelengthLabel");
    labSourceNote = noteLabel("labSourceNote");
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(labSourceBox);
    kindRow->addSpacing(12);
    kindRow->addWidget(new QLabel(tr("Periods:")));
    kindRow->addWidget(labPeriodsBox);
    kindRow->addStretch(1);
    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(labFrequencyBox);
    frequencyRow->addWidget(new QLabel(tr("cycles a step,")));
    frequencyRow->addWidget(labWavelengthLabel);
    frequencyRow->addStretch(1);
    layout->addRow(tr("Lab source:"), kindRow);
    layout->addRow(tr("Frequency:"), frequencyRow);
    layout->addRow(labSourceNote);

    // clicked, not toggled: showing the simulation's modes must not write them.
    for (QRadioButton* option : {repeatOption, onceOption, hardOption, transparentOption})
        connect(option, &QRadioButton::clicked, this, &InstrumentsForm::sourceModeClick);
    // activated and editingFinished: what the user chose, never what is shown.
    connect(labSourceBox, &QComboBox::activated, this, &InstrumentsForm::labSourceEdit);
    for (QLineEdit* entry : {labFrequencyBox, labPeriodsBox})
        connect(entry, &QLineEdit::editingFinished, this, &InstrumentsForm::labSourceEdit);
    showLabSource();
    return box;
}

// The boxes' texts taken as a source, and why it is refused: a text that is
// no number, or what the runner's own check (labSourceProblem) says.
LabSource InstrumentsForm::labSourceOfBoxes(QString& refusal) const
{
    LabSource source;
    source.kind = static_cast<LabSourceKind>(labSourceBox->currentData().toInt());
    if (source.kind == LabSourceKind::none) return source;
    const auto read = [&refusal](const QLineEdit* box, const char* what) {
        bool ok = false;
        const double value = box->text().trimmed().toDouble(&ok);
        if (!ok && refusal.isEmpty())
            refusal = tr("the %1 \u201c%2\u201d is not a number").arg(tr(what), box->text());
        return ok ? value : 0.0;
    };
    source.frequency = read(labFrequencyBox, QT_TR_NOOP("frequency"));
    if (source.kind == LabSourceKind::toneBurst)
        source.periods = read(labPeriodsBox, QT_TR_NOOP("number of periods"));
    if (refusal.isEmpty()) refusal = QString::fromStdString(labSourceProblem(source, lab.labCourantFactor()));
    return source;
}

// One step to undo for each change; a refused one leaves the boxes as they
// were, and the note says why.
void InstrumentsForm::labSourceEdit()
{
    QString refusal;
    const LabSource source = labSourceOfBoxes(refusal);
    if (!refusal.isEmpty()) {
        showLabSource();
        showNote(labSourceNote, tr("Not taken: %1.").arg(refusal));
        return;
    }
    showNote(labSourceNote, QString());
    // Back to the table, the boxes keep their texts for the next kind.
    lab.setLabSource(source);
    showLabSource();
}

// The source as the model holds it; a box the source does not use keeps
// its text and is greyed.
void InstrumentsForm::showLabSource()
{
    const LabSource& source = lab.labSource();
    labSourceBox->setCurrentIndex(labSourceBox->findData(int(source.kind)));
    if (source.kind != LabSourceKind::none) {
        labFrequencyBox->setText(QString::number(source.frequency, 'g', 10));
        if (source.kind == LabSourceKind::toneBurst)
            labPeriodsBox->setText(QString::number(source.periods, 'g', 10));
    }
    if (source.kind == LabSourceKind::none) {
        if (labFrequencyBox->text() != shownFrequency && !shownFrequency.isEmpty())
            labFrequencyBox->setText(shownFrequency);
        if (labPeriodsBox->text() != shownPeriods && !shownPeriods.isEmpty())
            labPeriodsBox->setText(shownPeriods);
    }
    shownFrequency = labFrequencyBox->text();
    shownPeriods = labPeriodsBox->text();
    labFrequencyBox->setEnabled(source.kind != LabSourceKind::none);
    labWavelengthLabel->setEnabled(source.kind != LabSourceKind::none);
    labPeriodsBox->setEnabled(source.kind == LabSourceKind::toneBurst);
    bool ok = false;
    const double f = labFrequencyBox->text().toDouble(&ok);
    const double wavelength = ok ? vacuumWavelength(f, lab.labCourantFactor()) : std::nan("");
    setIfChanged(labWavelengthLabel, std::isfinite(wavelength) && wavelength > 0
                                         ? tr("a vacuum wavelength of %1 cells").arg(wavelength, 0, 'f', 1)
                                         : QString());
}

// The probes and their traces, one panel: the controls on the left, the
// charts on the right in a scrolling column, so eight probes fit as well as
// one.
QWidget* InstrumentsForm::buildProbesBox()
{
    auto* panel = named(new QWidget, "probesPanel");
    auto* sides = new QHBoxLayout(panel);
    sides->setContentsMargins(0, 0, 0, 0);

    auto* box = named(new QGroupBox(tr("Probes")), "probesBox");
    auto* layout = new QVBoxLayout(box);

    auto* addRow = new QHBoxLayout;
    probeCellBox = checkedCellBox("probeCellBox", 500);
    probeCellBox->setPrefix(tr("cell "));
    addProbeCommand = named(new QPushButton(tr("Add")), "addProbeCommand");
    addRow->addWidget(probeCellBox, 1);
    addRow->addWidget(addProbeCommand);
    layout->addLayout(addRow);

    probeList = named(new QListWidget, "probeList");
    probeList->setMinimumHeight(60);
    layout->addWidget(probeList, 1);

    auto* buttons = new QHBoxLayout;
    removeProbeCommand = named(new QPushButton(tr("Remove")), "removeProbeCommand");
    exportTracesCommand = named(new QPushButton(tr("Export traces...")), "exportTracesCommand");
    buttons->addWidget(removeProbeCommand);
    buttons->addWidget(exportTracesCommand);
    layout->addLayout(buttons);

    probesNote = noteLabel("probesNote");
    layout->addWidget(probesNote);
    box->setMaximumWidth(box->sizeHint().width() + 40);

    auto* tracesBox = named(new QGroupBox(tr("Traces of ex")), "tracesBox");
    auto* tracesLayout = new QVBoxLayout(tracesBox);
    traceArea = named(new QScrollArea, "traceArea");
    traceArea->setWidgetResizable(true);
    traceArea->setFrameShape(QFrame::NoFrame);
    traceArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* charts = new QWidget;
    traceLayout = new QVBoxLayout(charts);
    traceLayout->setContentsMargins(0, 0, 0, 0);
    noProbesLabel = named(new QLabel(tr("No probe yet: add one by its cell, or with Probe here "
                                        "in the field view's right-button menu.")),
                          "noProbesLabel");
    noProbesLabel->setWordWrap(true);
    traceLayout->addWidget(noProbesLabel);
    traceArea->setWidget(charts);
    tracesLayout->addWidget(traceArea);

    sides->addWidget(box);
    sides->addWidget(tracesBox, 1);

    connect(addProbeCommand, &QPushButton::clicked, this, &InstrumentsForm::addProbeCommandClick);
    connect(probeCellBox, &QSpinBox::editingFinished, this, [this] {
        if (probeCellBox->hasFocus()) addProbeCommandClick();
    });
    connect(probeCellBox, &CheckedSpinBox::refused, this,
            [this](const QString& why) { showNote(probesNote, why); });
    connect(probeCellBox, &CheckedSpinBox::refusalOutdated, this,
            [this] { showNote(probesNote, QString()); });
    connect(removeProbeCommand, &QPushButton::clicked, this, &InstrumentsForm::removeProbeCommandClick);
    connect(exportTracesCommand, &QPushButton::clicked, this, &InstrumentsForm::exportTraces);
    return panel;
}

QWidget* InstrumentsForm::buildSpectrumBox()
{
    auto* box = named(new QGroupBox(tr("Spectrum")), "spectrumBox");
    auto* layout = new QVBoxLayout(box);

    auto* settings = new QHBoxLayout;
    reflectCellBox = checkedCellBox("reflectCellBox", 500);
    reflectCellBox->setPrefix(tr("reflect at "));
    reflectCellBox->setToolTip(tr("The probe left of the structure, between it and the source"));
    transmitCellBox = checkedCellBox("transmitCellBox", 1500);
    transmitCellBox->setPrefix(tr("transmit at "));
    transmitCellBox->setToolTip(tr("The probe right of the structure"));
    measureStepsBox =
        named(new CheckedSpinBox(tr("the number of steps this setup's lines hold")), "measureStepsBox");
    // The top follows the setup, as mostMeasuredSteps gives it, from the first check on.
    measureStepsBox->setRange(100, 1000000);
    measureStepsBox->setSingleStep(1000);
    measureStepsBox->setValue(20000);
    measureStepsBox->setSuffix(tr(" steps"));

    measureAutoCheck = named(new QCheckBox(tr("Auto")), "measureAutoCheck");
    measureAutoCheck->setToolTip(tr("Record until R and T in the band have settled, at most "
                                    "%1 steps; a spectrum still ringing then is marked truncated")
                                     .arg(defaultStepCap));
    measureAutoCheck->setChecked(true);
    measureStepsBox->setStandIn(tr("automatic"));
    settings->addWidget(reflectCellBox);
    settings->addWidget(transmitCellBox);
    settings->addWidget(measureStepsBox);
    settings->addWidget(measureAutoCheck);
    layout->addLayout(settings);

    auto* controls = new QHBoxLayout;
    measureCommand = named(new QPushButton(tr("Measure")), "measureCommand");
    measureCommand->setToolTip(tr("A reference run on an empty line and a run with the current "
                                  "profile, on copies, while this program goes on"));
    cancelCommand = named(new QPushButton(tr("Cancel")), "cancelCommand");
    cancelCommand->setEnabled(false);
    measureProgress = named(new QProgressBar, "measureProgress");
    measureProgress->setRange(0, 1000);
    measureProgress->setValue(0);
    measureProgress->setTextVisible(false);
    exportSpectrumCommand = named(new QPushButton(tr("Export spectrum...")), "exportSpectrumCommand");
    exportSpectrumCommand->setEnabled(false);
    measureProblemLabel = noteLabel("measureProblemLabel");
    controls->addWidget(measureCommand);
    controls->addWidget(cancelCommand);
    // Where the progress would be: a setup with a problem has none to show.
    controls->addWidget(measureProblemLabel, 1);
    controls->addWidget(measureProgress, 1);
    controls->addWidget(exportSpectrumCommand);
    layout->addLayout(controls);
    spectrumNote = noteLabel("spectrumNote");
    layout->addWidget(spectrumNote);

    measureStatus = named(new QLabel(tr("No spectrum measured yet.")), "measureStatus");
    measureStatus->setWordWrap(true);
    layout->addWidget(measureStatus);

    spectrumChart = new QChart;
    spectrumChart->setMargins(QMargins(4, 4, 4, 4));
    spectrumChart->legend()->setAlignment(Qt::AlignRight);
    spectrumView = named(new LabChartView(spectrumChart, QStringLiteral("f")), "spectrumView");
    spectrumView->setMinimumHeight(200);
    followPalette(spectrumView);
    noKeyboardStop(spectrumView);
    layout->addWidget(spectrumView, 1);

    connect(measureCommand, &QPushButton::clicked, this, &InstrumentsForm::measureCommandClick);
    connect(cancelCommand, &QPushButton::clicked, this, &InstrumentsForm::cancelCommandClick);
    connect(exportSpectrumCommand, &QPushButton::clicked, this, &InstrumentsForm::exportSpectrum);
    // Typing a count chooses it, as typing a pace leaves flat out.
    connect(measureStepsBox, &QSpinBox::valueChanged, this, [this] { measureAutoCheck->setChecked(false); });
    connect(measureAutoCheck, &QCheckBox::toggled, this, [this](bool automatic) {
        measureStepsBox->setStandIn(automatic ? tr("automatic") : QString());
        checkMeasureSetup();
    });
    for (CheckedSpinBox* entry : {reflectCellBox, transmitCellBox, measureStepsBox})
        connect(entry, &QSpinBox::valueChanged, this, [this] { checkMeasureSetup(); });
    // The boxes' values are the lab model's spectrum settings.
    for (CheckedSpinBox* entry : {reflectCellBox, transmitCellBox, measureStepsBox})
        connect(entry, &QSpinBox::valueChanged, this, &InstrumentsForm::tellSpectrumSettings);
    connect(measureAutoCheck, &QCheckBox::toggled, this, &InstrumentsForm::tellSpectrumSettings);
    for (CheckedSpinBox* entry : {reflectCellBox, transmitCellBox, measureStepsBox}) {
        connect(entry, &CheckedSpinBox::refused, this,
                [this](const QString& why) { showNote(spectrumNote, why); });
        connect(entry, &CheckedSpinBox::refusalOutdated, this, [this] { showNote(spectrumNote, QString()); });
    }
    return box;
}

// The names a screen reader speaks: the boxes' captions are their group's
// title ("Spectrum" for three of them), so each is named for what it holds.
void InstrumentsForm::nameForAssistiveTechnology()
{
    const auto name = [](QWidget* control, const char* text, const char* description = nullptr) {
        control->setAccessibleName(tr(text));
        if (description) control->setAccessibleDescription(tr(description));
    };
    name(paceSlider, QT_TR_NOOP("Pace"), QT_TR_NOOP("Steps a second, from 10 to 100,000"));
    name(paceBox, QT_TR_NOOP("Pace in steps a second"));
    name(runCountBox, QT_TR_NOOP("Steps of Run N steps"));
    name(probeCellBox, QT_TR_NOOP("Cell to probe"), QT_TR_NOOP("Return or Add puts a probe there"));
    name(addProbeCommand, QT_TR_NOOP("Add probe"), QT_TR_NOOP("Puts a probe at the cell in the box"));
    name(probeList, QT_TR_NOOP("Probes"));
    name(removeProbeCommand, QT_TR_NOOP("Remove probe"),
         QT_TR_NOOP("Removes the probe chosen in the list, with its trace"));
    name(repeatOption, QT_TR_NOOP("Repeat the table"),
         QT_TR_NOOP("The source's table again and again: a train of pulses"));
    name(hardOption, QT_TR_NOOP("Hard source"),
         QT_TR_NOOP("The source cell takes the table's value, reflecting what comes back"));
    name(labSourceBox, QT_TR_NOOP("Lab source"));
    name(labFrequencyBox, QT_TR_NOOP("Frequency in cycles a step"));
    name(labPeriodsBox, QT_TR_NOOP("Periods of the tone burst"));
    name(cancelCommand, QT_TR_NOOP("Cancel the measurement"),
         QT_TR_NOOP("Stops it at once; the last spectrum stays"));
    name(traceArea, QT_TR_NOOP("Traces of ex"));
    name(reflectCellBox, QT_TR_NOOP("Reflect probe cell"),
         QT_TR_NOOP("The probe left of the structure, between it and the source"));
    name(transmitCellBox, QT_TR_NOOP("Transmit probe cell"), QT_TR_NOOP("The probe right of the structure"));
    name(measureStepsBox, QT_TR_NOOP("Steps of each measured run"));
    name(measureAutoCheck, QT_TR_NOOP("Automatic steps"));
    name(measureProgress, QT_TR_NOOP("Measurement progress"));
    name(spectrumView, "Spectrum chart",
         "Reflected and transmitted power fractions against frequency, measured and by the grid's theory");
    nameQtParts(this);
}

int InstrumentsForm::sliderPosition(double pace)
{
    const double clamped = std::clamp(pace, RunLoop::slowestPace, RunLoop::fastestPace);
    return int(std::lround(sliderSteps * std::log10(clamped / RunLoop::slowestPace)));
}

double InstrumentsForm::sliderPace(int position)
{
    return RunLoop::slowestPace * std::pow(10.0, double(position) / sliderSteps);
}

// The controls as the run loop's pace stands: flat out, or its number.
void InstrumentsForm::showPace()
{
    const double pace = run.pace();
    const QSignalBlocker blockCheck(flatOutCheck), blockSlider(paceSlider), blockBox(paceBox);
    flatOutCheck->setChecked(pace <= 0);
    if (pace > 0) paceBox->setValue(int(std::lround(pace)));
    // Flat out, no pace applies: the box keeps its number for later, but does
    // not show it as the pace.
    paceBox->setStandIn(pace <= 0 ? tr("flat out") : QString());
    paceSlider->setValue(sliderPosition(paceBox->value()));
}

void InstrumentsForm::flatOutCheckToggled(bool checked)
{
    lab.setPace(checked ? 0 : paceBox->value());
    showPace();
}

// Moving the slider or typing a pace chooses that pace, whatever the check
// box said.
void InstrumentsForm::paceSliderChange(int position)
{
    {
        const QSignalBlocker block(paceBox);
        paceBox->setValue(int(std::lround(sliderPace(position))));
    }
    lab.setPace(paceBox->value());
    showPace();
}

void InstrumentsForm::paceBoxChange(int stepsPerSecond)
{
    lab.setPace(stepsPerSecond);
    showPace();
}

void InstrumentsForm::stepCommandClick()
{
    lab.singleStep();
    refresh();
}

// Taken up by a stopped loop when this handler returns; a loop never started
// runs inside it, as Start's does.
void InstrumentsForm::runCommandClick()
{
    if (runCountBox->refusalStanding()) return;
    // Greyed at once, not at the next refresh, for the run this click starts.
    stepCommand->setEnabled(false);
    runCommand->setEnabled(false);
    lab.runSteps(runCountBox->value());
    refreshReadouts();
}

void InstrumentsForm::sourceModeClick()
{
    lab.setSourceModes(onceOption->isChecked() ? SourcePlay::once : SourcePlay::repeat,
                       transparentOption->isChecked() ? SourceInjection::transparent : SourceInjection::hard);
}

void InstrumentsForm::tellSpectrumSettings()
{
    SpectrumSettings settings;
    settings.reflectProbe = reflectCellBox->value();
    settings.transmitProbe = transmitCellBox->value();
    settings.steps = measureAutoCheck->isChecked() ? automaticSpectrumSteps : measureStepsBox->value();
    lab.setSpectrumSettings(settings);
}

void InstrumentsForm::labChanged(LabModel&, unsigned changes)
{
    if (changes & paceChange) showPace();
    if (changes & spectrumChange) showSpectrumAge();
    if (changes & (runChange | sourceModesChange | timeUnitChange)) refreshReadouts();
    if (changes & (labSourceChange | setupOpened)) showLabSource();
    if (!panelSeen()) return;
    if (changes & (runChange | profileChange | endsChange | waveChange | setupOpened | labSourceChange))
        refresh();
    if ((changes & runChange) && lab.running() && !refreshTimer->isActive()) refreshTimer->start();
}

// A spectrum of a setup since changed stays, so that the two can be
// compared, but never passes for the line's: its status and its chart say
// on what it was measured.
void InstrumentsForm::showSpectrumAge()
{
    if (!measured || measuredText.isEmpty()) return;
    if (lab.spectrumStale()) {
        measureStatus->setText(tr("Measured on an earlier setup: the profile, the ends or the "
                                  "source have changed since. Measure again for this one.\n") +
                               measuredText);
        showAsNote(measureStatus);
        if (spectrumChart) spectrumChart->setTitle(tr("Measured on an earlier setup"));
    } else {
        measureStatus->setText(measuredText);
        showAsNote(measureStatus, !measured->valid());
    }
}

// However the cell came (the box, Probe here), a probe not added says why
// in the probes panel.
QString InstrumentsForm::probeRefusal(int cell) const
{
    const auto& cells = probes().cells();
    QString refusal;
    if (int(cells.size()) >= maxProbes)
        refusal = tr("Cell %1 not probed: there are %2 probes already, the most there can be; "
                     "remove one first.")
                      .arg(cell)
                      .arg(maxProbes);
    else if (std::find(cells.begin(), cells.end(), cell) != cells.end())
        refusal = tr("Cell %1 is probed already.").arg(cell);
    else if (cell < 0 || cell > lastCell)
        refusal = tr("Cell %1 not probed: the line's cells run from 0 to %2.").arg(cell).arg(lastCell);
    return refusal;
}

bool InstrumentsForm::addProbe(int cell)
{
    QString refusal = probeRefusal(cell);
    if (refusal.isEmpty() && !lab.recorder().probes.add(cell))
        refusal = tr("Cell %1 not probed: the line's cells run from 0 to %2.").arg(cell).arg(lastCell);
    if (!refusal.isEmpty()) {
        showNote(probesNote, refusal);
        return false;
    }
    // What the box refused stays: it explains the cell that was probed.
    //: How each refusal of a probe above begins in its translation.
    if (probesNote->text().startsWith(tr("Cell "))) showNote(probesNote, QString());
    probesEdited();
    return true;
}

bool InstrumentsForm::removeProbe(int cell)
{
    if (!lab.recorder().probes.remove(cell)) return false;
    probesEdited();
    return true;
}

void InstrumentsForm::clearTraces()
{
    lab.recorder().probes.clearTraces();
    // The charts follow at once, not at the next refresh of a shown window.
    tracesStale = true;
    refreshTraces();
}

void InstrumentsForm::addProbeCommandClick()
{
    // The note says what was refused; the kept number was not what was typed.
    if (probeCellBox->refusalStanding()) return;
    addProbe(probeCellBox->value());
}

void InstrumentsForm::removeProbeCommandClick()
{
    const int row = probeList->currentRow();
    const auto& cells = probes().cells();
    if (row < 0 || row >= int(cells.size())) return;
    removeProbe(cells[std::size_t(row)]);
}

// The recorder watches the run only while there is something to record.
void InstrumentsForm::probesEdited()
{
    const auto& cells = probes().cells();
    run.setStepObserver(cells.empty() ? nullptr : &lab.recorder());
    lab.setProbes(cells);
    probeList->clear();
    for (std::size_t p = 0; p < cells.size(); ++p)
        probeList->addItem(tr("%1: ex and hy at cell %2").arg(p + 1).arg(cells[p]));
    if (!cells.empty()) probeList->setCurrentRow(int(cells.size()) - 1);
    removeProbeCommand->setEnabled(!cells.empty());
    exportTracesCommand->setEnabled(!cells.empty());
    addProbeCommand->setEnabled(int(cells.size()) < maxProbes);
    rebuildTraces();
    emit probesChanged();
}

void InstrumentsForm::rebuildTraces()
{
    for (const Trace& trace : traceCharts) {
        traceLayout->removeWidget(trace.view);
        delete trace.view;
    }
    traceCharts.clear();
    // Held, not looked up: with the panel docked elsewhere it is no child of this window.
    noProbesLabel->setVisible(probes().cells().empty());
    const auto& cells = probes().cells();
    for (std::size_t p = 0; p < cells.size(); ++p) {
        const int cell = cells[p];
        auto* chart = new QChart;
        // Numbered as the markers over the field view are.
        chart->setTitle(tr("Probe %1: ex at cell %2").arg(p + 1).arg(cell));
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        auto* series = addSeries(chart, QStringLiteral("ex"), QColor(200, 30, 30), Qt::SolidLine);
        auto* steps = new QValueAxis;
        steps->setLabelFormat(QStringLiteral("%d"));
        steps->setTickCount(5);
        auto* field = new QValueAxis;
        field->setLabelFormat(QStringLiteral("%.3g"));
        field->setTickCount(3);
        chart->addAxis(steps, Qt::AlignBottom);
        chart->addAxis(field, Qt::AlignLeft);
        series->attachAxis(steps);
        series->attachAxis(field);
        auto* view = new LabChartView(chart, QStringLiteral("step"));
        view->setObjectName(QStringLiteral("trace(%1)").arg(cell));
        view->setMinimumHeight(110);
        view->setAccessibleName(tr("Trace of ex at cell %1").arg(cell));
        view->setAccessibleDescription(
            tr("Probe %1: the field ex over the last %2 steps").arg(p + 1).arg(traceWindow));
        followPalette(view);
        noKeyboardStop(view);
        traceLayout->addWidget(view, 1);
        traceCharts.push_back({view, series, steps, field});
    }
    tracesStale = true;
    refreshTraces();
}

void InstrumentsForm::refresh()
{
    refreshReadouts();
    refreshTraces();
    // The profile, the table and the ends change in other windows.
    checkMeasureSetup();
    // The run's last readouts are shown, or nobody sees them: nothing moves
    // until the model tells, or the window is seen again.
    if (refreshTimer && (!lab.running() || !panelSeen())) refreshTimer->stop();
}

MeasurementSetup InstrumentsForm::setupToMeasure() const
{
    return measurementSetup(sim, reflectCellBox->value(), transmitCellBox->value(),
                            measureAutoCheck->isChecked() ? automaticSteps : measureStepsBox->value());
}

std::string InstrumentsForm::checkMeasureSetup()
{
    MeasurementSetup setup = setupToMeasure();
    const bool same =
        setupChecked && setup.dielectricConstant == checkedSetup.dielectricConstant &&
        setup.sourceSamples == checkedSetup.sourceSamples &&
        setup.sourceProblem == checkedSetup.sourceProblem && setup.sampleCount == checkedSetup.sampleCount &&
        setup.cellCount == checkedSetup.cellCount && setup.absorbLeft == checkedSetup.absorbLeft &&
        setup.absorbRight == checkedSetup.absorbRight && setup.reflectProbe == checkedSetup.reflectProbe &&
        setup.transmitProbe == checkedSetup.transmitProbe && setup.steps == checkedSetup.steps &&
        setup.stepCap == checkedSetup.stepCap && setup.courantFactor == checkedSetup.courantFactor;
    if (same) return setupProblem;
    if (fitStepsBox(setup) && setup.steps != automaticSteps) setup.steps = measureStepsBox->value();
    setupProblem = measurementProblem(setup);
    checkedSetup = std::move(setup);
    setupChecked = true;
    const QString problem = QString::fromStdString(setupProblem);
    showNote(measureProblemLabel, problem.isEmpty() ? QString() : tr("Cannot measure: %1").arg(problem));
    measureProblemLabel->setToolTip(problem);
    measureProgress->setVisible(problem.isEmpty() || measuring());
    if (measuring()) measureProblemLabel->hide();
    return setupProblem;
}

// The steps box offers what the measurement of this setup can take and no
// more; true when that lowered its count. A lowered count the next Measure
// would use is told, never changed in silence.
bool InstrumentsForm::fitStepsBox(const MeasurementSetup& setup)
{
    const std::int32_t most = mostMeasuredSteps(setup);
    // A setup that cannot be laid out keeps the last bound: its problem is shown.
    if (most < measureStepsBox->minimum()) return false;
    measureStepsBox->setToolTip(tr("Steps of each of the two runs, when not automatic: at most %1 "
                                   "with this setup, the most its measured lines of %2 cells hold "
                                   "with the ends' echoes kept out")
                                    .arg(most)
                                    .arg(mostMeasuredCells));
    if (measureStepsBox->maximum() == most) return false;
    const int before = measureStepsBox->value();
    {
        // Not a count the user typed: Auto stays as it is.
        const QSignalBlocker block(measureStepsBox);
        measureStepsBox->setMaximum(most);
    }
    if (measureStepsBox->value() == before) return false;
    if (!measureAutoCheck->isChecked())
        showNote(spectrumNote, tr("Steps lowered from %1 to %2: the most this setup's measured lines "
                                  "of %3 cells hold with the ends' echoes kept out.")
                                   .arg(before)
                                   .arg(measureStepsBox->value())
                                   .arg(mostMeasuredCells));
    return true;
}

void InstrumentsForm::refreshReadouts()
{
    const std::int32_t step = sim.run.stepCount;
    setIfChanged(stepLabel, QString::number(step));
    setIfChanged(lineTimeLabel, QString::fromStdString(run.timeLabelText()));
    // The clock runs with the steps, whether or not the Wave Generator was
    // ever opened: the model knows its time step either way.
    const LabModel::WaveClock clock = lab.waveClock();
    if (clock.perStep > 0)
        setIfChanged(timeLabel, QStringLiteral("%1 %2")
                                    .arg(double(step) * clock.perStep, 0, 'g', 6)
                                    .arg(QString::fromStdString(clock.unit)));
    else if (step > 0 || lab.running())
        setIfChanged(timeLabel, tr("none: the Wave Generator's time step is 0"));
    else
        setIfChanged(timeLabel, tr("no time step yet: open the Wave Generator"));
    setIfChanged(energyLabel, QString::number(lineEnergy(sim.line), 'g', 6));

    // While running they would do nothing: say so by their look.
    const bool running = lab.running();
    stepCommand->setEnabled(!running);
    runCommand->setEnabled(!running);

    // The modes as the simulation holds them; a click writes them.
    repeatOption->setChecked(sim.source.play == SourcePlay::repeat);
    onceOption->setChecked(sim.source.play == SourcePlay::once);
    hardOption->setChecked(sim.source.injection == SourceInjection::hard);
    transparentOption->setChecked(sim.source.injection == SourceInjection::transparent);
}

void InstrumentsForm::refreshTraces()
{
    const Probes& recorded = probes();
    const std::size_t kept = recorded.size();
    // A stopped run has nothing new to draw: no work at all.
    const std::int32_t newestStep = kept ? recorded.steps().back() : -1;
    if (!tracesStale && kept == tracesShownSize && newestStep == tracesShownStep &&
        lab.recorder().restarts == tracesShownRestarts)
        return;
    tracesStale = false;
    tracesShownRestarts = lab.recorder().restarts;
    tracesShownSize = kept;
    tracesShownStep = newestStep;
    const std::size_t first = kept > std::size_t(traceWindow) ? kept - traceWindow : 0;
    const auto& steps = recorded.steps();
    for (std::size_t p = 0; p < traceCharts.size(); ++p) {
        const Trace& trace = traceCharts[p];
        const std::vector<double>& ex = recorded.ex(p);
        QList<QPointF> points;
        points.reserve(qsizetype(kept - first));
        for (std::size_t n = first; n < kept; ++n) points.append(QPointF(steps[n], ex[n]));
        // The scale of the whole record, not of the window: once the pulse
        // has passed, the trace stays at the scale it was read at, instead of
        // blowing the residue up into a band of noise.
        double largest = 0;
        for (double value : ex)
            if (std::isfinite(value)) largest = std::max(largest, std::fabs(value));
        trace.series->replace(points);
        // A chart recorder: the newest step at the right edge of a window of
        // fixed width.
        const double newest = kept ? steps[kept - 1] : 0;
        trace.steps->setRange(std::max(0.0, newest - traceWindow), std::max(double(traceWindow), newest));
        const double bound = traceBound(largest);
        trace.field->setRange(-bound, bound);
    }
}

// Before the window system shows the window: over its companion, and
// inside the screen at its first show.
void InstrumentsForm::showEvent(QShowEvent* event)
{
    if (companion && companion->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(companion->windowHandle());
    if (!placed) {
        placed = true;
        fitScreen();
    }
    QWidget::showEvent(event);
}

// The window's first size, shrunk to the screen it opens on; every control
// stays reachable down to a 1024x768 screen.
void InstrumentsForm::fitScreen()
{
    const QScreen* shown = companion ? companion->screen() : screen();
    if (!shown) return;
    const QRect room = shown->availableGeometry();
    // Room for a window manager's frame and title around the window.
    const QSize frame(16, 40);
    const QSize fit = size().boundedTo(room.size() - frame).expandedTo(minimumSizeHint());
    resize(fit);
    QRect at(pos(), fit + frame);
    if (!room.contains(at)) {
        at.moveRight(std::min(at.right(), room.right()));
        at.moveBottom(std::min(at.bottom(), room.bottom()));
        at.moveLeft(std::max(at.left(), room.left()));
        at.moveTop(std::max(at.top(), room.top()));
        move(at.topLeft());
    }
}

// The frame's close only hides: the probes go on recording and every setting
// stays for the next show.
void InstrumentsForm::closeEvent(QCloseEvent* event) { event->accept(); }

void InstrumentsForm::exportTraces()
{
    std::vector<ProbeTrace> traces;
    const Probes& recorded = probes();
    for (std::size_t p = 0; p < recorded.cells().size(); ++p)
        traces.push_back({recorded.cells()[p], recorded.ex(p), recorded.hy(p)});
    const std::vector<std::int32_t> steps = recorded.steps();
    exportFile(dialogs, this, tr("Export traces"), QStringLiteral("traces.csv"),
               tr("CSV files (*.csv);;All files (*)"),
               [&](const std::string& path) { return writeTracesCsv(path, steps, traces); });
}

void InstrumentsForm::exportSpectrum()
{
    if (!measured || measured->rows.empty()) return;
    const std::vector<SpectrumRow> rows = measured->rows;
    std::vector<std::string> notes = measurementNotes(*measured);
    // The file says so too, as the window does.
    if (lab.spectrumStale())
        notes.insert(notes.begin(), "measured on an earlier setup: the profile, the ends or the source have "
                                    "changed since");
    const bool absorption = measured->lossy;
    exportFile(dialogs, this, tr("Export spectrum"), QStringLiteral("spectrum.csv"),
               tr("CSV files (*.csv);;All files (*)"),
               [&](const std::string& path) { return writeSpectrumCsv(path, rows, notes, absorption); });
}

void InstrumentsForm::measureCommandClick()
{
    if (measuring()) return;
    // The copy is taken here, between two steps: the runs see the profile and
    // the table of this moment, whatever the user does next.
    setupChecked = false;
    const std::string problem = checkMeasureSetup();
    if (!problem.empty()) {
        // Refused before any step, and told as a measurement that ended.
        measureStatus->setText(tr("Not measured: %1").arg(QString::fromStdString(problem)));
        QMetaObject::invokeMethod(
            this, [this] { emit measurementEnded(); }, Qt::QueuedConnection);
        return;
    }
    const MeasurementSetup setup = checkedSetup;
    measuringCourantFactor = setup.courantFactor;
    measuringGeneration = lab.setupGeneration();
    cancelRequested = false;
    measureCommand->setEnabled(false);
    cancelCommand->setEnabled(true);
    measureProgress->setValue(0);
    const MeasurementPlan plan = planMeasurement(setup);
    measureStatus->setText(
        setup.steps == automaticSteps
            ? tr("Measuring: a reference run and a run with the structure, side by side, until R "
                 "and T have settled, %1 to %2 steps...")
                  .arg(plan.leastSteps)
                  .arg(plan.mostSteps)
            : tr("Measuring: a reference run and a run with the structure, %1 steps each...")
                  .arg(setup.steps));
    showAsNote(measureStatus, false);
    measureProgress->show();
    worker = std::thread([this, setup] {
        int shown = -1;
        auto result = std::make_shared<Measurement>(
            runSpectrumMeasurement(setup, &cancelRequested, [this, &shown](double fraction) {
                // Only a change the bar can show crosses to the window.
                const int permille = int(std::clamp(fraction, 0.0, 1.0) * 1000);
                if (permille == shown) return;
                shown = permille;
                QMetaObject::invokeMethod(
                    this, [this, permille] { measureProgress->setValue(permille); }, Qt::QueuedConnection);
            }));
        QMetaObject::invokeMethod(
            this, [this, result] { finishMeasurement(result); }, Qt::QueuedConnection);
    });
}

void InstrumentsForm::cancelCommandClick()
{
    if (!measuring()) return;
    cancelRequested = true;
    cancelCommand->setEnabled(false);
    measureStatus->setText(tr("Cancelling..."));
}

void InstrumentsForm::finishMeasurement(std::shared_ptr<Measurement> result)
{
    if (worker.joinable()) worker.join();
    measureCommand->setEnabled(true);
    cancelCommand->setEnabled(false);
    if (!result->error.empty()) {
        measureStatus->setText(tr("Not measured: %1").arg(QString::fromStdString(result->error)));
        measureProgress->setValue(0);
    } else if (result->cancelled) {
        measureStatus->setText(tr("Cancelled; the last spectrum stays."));
        measureProgress->setValue(0);
    } else {
        measured = std::move(result);
        measuredCourantFactor = measuringCourantFactor;
        measureProgress->setValue(1000);
        QStringList lines;
        if (measured->band.empty())
            lines << tr("Measured, but the pulse carries no power to compare with.");
        else if (measured->valid())
            lines << tr("R and T from %1 to %2 cycles a step, the band the pulse carries; "
                        "dashed: the grid's theory.")
                         .arg(measured->band.low, 0, 'g', 3)
                         .arg(measured->band.high, 0, 'g', 3);
        else
            // Shown, since it may still teach something, but never as if it
            // held: what is wrong comes first, in red.
            lines << tr("Not a valid spectrum: %1.")
                         .arg(measured->truncated ? tr("truncated, R and T had not settled")
                                                  : tr("R or T beyond what the line allows"));
        for (const std::string& note : measurementNotes(*measured)) lines << QString::fromStdString(note);
        measureStatus->setText(lines.join(QLatin1Char('\n')));
        showAsNote(measureStatus, !measured->valid());
        measuredText = measureStatus->text();
        plotSpectrum();
        lab.setSpectrum(measured, measuringGeneration);
    }
    exportSpectrumCommand->setEnabled(measured && !measured->rows.empty());
    setupChecked = false;
    checkMeasureSetup();
    emit measurementEnded();
}

void InstrumentsForm::plotSpectrum()
{
    spectrumChart->removeAllSeries();
    for (QAbstractAxis* axis : spectrumChart->axes()) {
        spectrumChart->removeAxis(axis);
        delete axis;
    }
    if (!measured || measured->band.empty()) return;
    const FrequencyBand band = measured->band;
    // The measurement broad and light, the theory thin and dark over it: where
    // they agree the dashes run along the middle of the broad line.
    QLineSeries* R = addSeries(spectrumChart, tr("R"), QColor(240, 140, 140), Qt::SolidLine, 4);
    QLineSeries* T = addSeries(spectrumChart, tr("T"), QColor(140, 170, 240), Qt::SolidLine, 4);
    QLineSeries* theoryR = addSeries(spectrumChart, tr("R theory"), QColor(150, 0, 0), Qt::DashLine, 1.2);
    QLineSeries* theoryT = addSeries(spectrumChart, tr("T theory"), QColor(0, 30, 150), Qt::DashLine, 1.2);
    QLineSeries* sum = addSeries(spectrumChart, tr("R + T"), QColor(40, 40, 40), Qt::DotLine);
    QList<QPointF> r, t, rTheory, tTheory, total;
    for (const SpectrumRow& row : measured->rows) {
        if (!band.contains(row.frequency)) continue;
        if (std::isfinite(row.R)) r.append({row.frequency, row.R});
        if (std::isfinite(row.T)) t.append({row.frequency, row.T});
        if (std::isfinite(row.theoryR)) rTheory.append({row.frequency, row.theoryR});
        if (std::isfinite(row.theoryT)) tTheory.append({row.frequency, row.theoryT});
        if (std::isfinite(row.R) && std::isfinite(row.T)) total.append({row.frequency, row.R + row.T});
    }
    R->replace(r);
    T->replace(t);
    theoryR->replace(rTheory);
    theoryT->replace(tTheory);
    sum->replace(total);

    auto* frequency = new QValueAxis;
    frequency->setTitleText(tr("frequency (cycles a time step)"));
    frequency->setLabelFormat(QStringLiteral("%.3g"));
    frequency->setRange(band.low, band.high);
    auto* power = new QValueAxis;
    power->setTitleText(tr("power fraction"));
    power->setRange(0, 1.2);
    power->setTickCount(7);
    power->setLabelFormat(QStringLiteral("%.1f"));
    spectrumChart->addAxis(frequency, Qt::AlignBottom);
    spectrumChart->addAxis(power, Qt::AlignLeft);
    spectrumChart->addAxis(wavelengthAxis(band, measuredCourantFactor), Qt::AlignTop);
    spectrumChart->setTitle(measured->valid() ? QString() : tr("Not a valid spectrum: see the notes"));
    // The dashes stay apart from the broad lines they run along.
    designColour(theoryR, QColor(150, 0, 0), QColor(240, 140, 140));
    designColour(theoryT, QColor(0, 30, 150), QColor(140, 170, 240));
    for (QLineSeries* series : {R, T, theoryR, theoryT, sum}) {
        series->attachAxis(frequency);
        series->attachAxis(power);
    }
    // A lossy structure's absorption beside them, the power the R + T line
    // falls short of 1 by.
    if (measured->lossy) {
        QLineSeries* absorbed = addSeries(spectrumChart, tr("A"), QColor(30, 140, 60), Qt::SolidLine, 2);
        QList<QPointF> a;
        for (const SpectrumRow& row : measured->rows)
            if (band.contains(row.frequency) && std::isfinite(row.A)) a.append({row.frequency, row.A});
        absorbed->replace(a);
        absorbed->attachAxis(frequency);
        absorbed->attachAxis(power);
    }
    applyPalette(spectrumChart, spectrumView->palette());
}
