#include "setups/qt/setupactions.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>
#include <climits>

#include "lab/csvwriter.h"
#include "lab/qt/instrumentsform.h"
#include "materials/qt/materialdesignform.h"
#include "materials/strip.h"
#include "parameters/qt/paramform.h"
#include "platform/printabletext.h"
#include "platform/qt/picturebox.h"
#include "platform/qt/plaintextbox.h"
#include "setups/qt/desktoprecent.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"
#include "source/qt/wavegeneratorform.h"
#include "views/fieldviews.h"
#include "views/qt/mainform.h"

namespace {

// A name ending in .tamsevo.json tells a desktop the file is a setup (see
// data/mime/tamsevo.xml); a plain .json one is told by its first member.
const QString setupFilter = QStringLiteral("Tamsevo setups (*.tamsevo.json *.json);;All files (*)");
constexpr int undoSteps = 100;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QSettings recentStore() { return QSettings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo")); }
const QString recentKey = QStringLiteral("setups/recent");

bool sameWave(const WaveSettings& a, const WaveSettings& b)
{
    if (a.timeStepsText != b.timeStepsText || a.realTimeText != b.realTimeText ||
        a.timeSliderPosition != b.timeSliderPosition || a.sigmaText != b.sigmaText ||
        a.superposText != b.superposText)
        return false;
    for (int k = 0; k < 5; ++k)
        if (a.optionChecked[k] != b.optionChecked[k] || a.magnText[k] != b.magnText[k]) return false;
    return true;
}

} // namespace

SetupDialogs::SetupDialogs()
    : chooseOpenFile([](QWidget* parent, const QString& caption, const QString& folder) {
          return QFileDialog::getOpenFileName(parent, caption, folder, setupFilter);
      }),
      chooseSaveFile([](QWidget* parent, const QString& caption, const QString& suggested) {
          return QFileDialog::getSaveFileName(parent, caption, suggested, setupFilter);
      }),
      reportFailure([](QWidget* parent, const QString& caption, const QString& message) {
          warnInPlainText(parent, caption, message);
      }),
      showDescription([](QWidget* parent, const QString& name, const QString& description) {
          // Not modal: the run goes on while the setup's text is read. Plain
          // text: a file from anyone may hold markup naming any local file.
          auto* box = new PlainTextBox(printableTitle(name), description, parent);
          box->setObjectName(QStringLiteral("setupDescription"));
          box->setAttribute(Qt::WA_DeleteOnClose);
          box->setModal(false);
          box->show();
      })
{
}

// One step of the stack: the state before it and after it. The first redo,
// when pushed, finds the work already done.
class SetupCommand : public QUndoCommand {
public:
    SetupCommand(SetupActions& owner, const QString& text, SetupActions::State before,
                 SetupActions::State after)
        : QUndoCommand(text), owner(owner), before(std::move(before)), after(std::move(after))
    {
    }
    void undo() override { owner.restore(before); }
    void redo() override
    {
        if (done) {
            done = false;
            return;
        }
        owner.restore(after);
    }

private:
    SetupActions& owner;
    SetupActions::State before, after;
    bool done = true;
};

SetupActions::SetupActions(MainForm& form) : QObject(&form), form(form), undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("setupActions"));
    undo->setUndoLimit(undoSteps);
    const auto action = [this](const char* name, const QString& caption, const QKeySequence& keys) {
        auto* made = new QAction(caption, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setShortcut(keys);
        // On the window as well, so its keys work without the menu.
        this->form.addAction(made);
        return made;
    };
    openAction = action("openAction", tr("Open setup..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = action("saveAction", tr("Save setup"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction =
        action("saveAsAction", tr("Save setup as..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    resetAction = action("resetAction", tr("Reset"), QKeySequence(Qt::CTRL | Qt::Key_R));
    resetAction->setToolTip(tr("Back to step 0, keeping the materials, the ends, the source and the probes"));
    connect(openAction, &QAction::triggered, this, &SetupActions::openClicked);
    connect(saveAction, &QAction::triggered, this, &SetupActions::saveClicked);
    connect(saveAsAction, &QAction::triggered, this, &SetupActions::saveAsClicked);
    connect(resetAction, &QAction::triggered, this, &SetupActions::reset);

    // Changes made since the last step go onto the stack first, so that
    // Undo gives back the latest of them.
    undoAction = new QAction(tr("Undo"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undoAction, &QAction::triggered, this, [this] {
        noteChanges();
        undo->undo();
    });
    redoAction = new QAction(tr("Redo"), this);
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(redoAction, &QAction::triggered, this, [this] {
        // A change made since the undo is a step of its own, and ends what
        // there was to redo.
        noteChanges();
        undo->redo();
    });
    connect(undo, &QUndoStack::undoTextChanged, this, [this](const QString& text) {
        undoAction->setText(text.isEmpty() ? tr("Undo") : tr("Undo %1").arg(text));
    });
    connect(undo, &QUndoStack::redoTextChanged, this, [this](const QString& text) {
        redoAction->setText(text.isEmpty() ? tr("Redo") : tr("Redo %1").arg(text));
    });
    form.addAction(undoAction);
    form.addAction(redoAction);

    recentMenu = new QMenu(tr("Recent setups"), &form);
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(recentMenu, &QMenu::aboutToShow, this, &SetupActions::rebuildRecentMenu);
    examplesMenu = new QMenu(tr("Examples"), &form);
    examplesMenu->setObjectName(QStringLiteral("examplesMenu"));
    connect(examplesMenu, &QMenu::aboutToShow, this, &SetupActions::rebuildExamplesMenu);
    // Capped as it is read: the settings file is anyone's to edit.
    for (const QString& path : recentStore().value(recentKey).toStringList())
        if (recent.size() < mostRecent && path.size() <= PATH_MAX) recent << path;

    form.setAcceptDrops(true);
    form.installEventFilter(this);
}

SetupActions::~SetupActions() = default;

Setup SetupActions::currentSetup()
{
    Simulation& sim = form.simulation();
    Setup setup;
    setup.name = name;
    setup.description = description;
    setup.profile = profileOfLine(sim.line);
    if (waveForm) lastWave = waveForm->settings();
    setup.wave = lastWave;
    setup.absorbLeft = sim.ends.absorbLeft != flagFalse;
    setup.absorbRight = sim.ends.absorbRight != flagFalse;
    setup.losses = lossesOf(sim.line.losses, sim.line.grid.exists() ? sim.line.grid.highestZ() : -1);
    setup.matchedLeft = sim.ends.matchedLeft;
    setup.matchedRight = sim.ends.matchedRight;
    setup.play = sim.source.play;
    setup.injection = sim.source.injection;
    setup.labSource = sim.source.lab;
    setup.pace = form.runLoop().pace();
    if (const InstrumentsForm* instruments = form.instruments()) {
        setup.probes = instruments->probes().cells();
        setup.spectrum.reflectProbe = instruments->reflectCellBox->value();
        setup.spectrum.transmitProbe = instruments->transmitCellBox->value();
        setup.spectrum.steps =
            instruments->measureAutoCheck->isChecked() ? automaticSpectrumSteps : instruments->measureStepsBox->value();
    }
    setup.scroll = form.scrollValue();
    setup.gain = sim.view.fieldScale;
    return setup;
}

SetupActions::State SetupActions::capture(bool withFields)
{
    State state;
    state.setup = currentSetup();
    state.setup.profile.clear();
    // The view's place is no change to the setup.
    state.setup.scroll.reset();
    const Simulation& sim = form.simulation();
    const Grid& grid = sim.line.grid;
    const int last = grid.exists() ? grid.highestZ() : -1;
    for (int k = 0; k <= last; ++k) state.eps.push_back(grid(0, 0, k).dielectricConstant);
    if (withFields) {
        RunFields fields;
        for (int k = 0; k <= last; ++k) {
            fields.ex.push_back(grid(0, 0, k).ex);
            fields.hy.push_back(grid(0, 0, k).hy);
        }
        fields.ends = sim.ends;
        fields.stepCount = sim.run.stepCount;
        fields.elapsedLength = sim.run.elapsedLength;
        fields.elapsedSeconds = sim.run.elapsedSeconds;
        fields.source = sim.source;
        state.fields = std::move(fields);
    }
    return state;
}

bool SetupActions::sameSetup(const State& a, const State& b) const
{
    return a.eps == b.eps && setupText(a.setup) == setupText(b.setup);
}

void SetupActions::pushStep(const QString& text, const State& before, const State& after)
{
    undo->push(new SetupCommand(*this, text, before, after));
    lastSeen = capture(false);
    seen = true;
}

void SetupActions::noteChanges()
{
    if (restoring || !form.simulation().line.grid.exists()) return;
    State now = capture(false);
    if (!seen) {
        lastSeen = std::move(now);
        seen = true;
        return;
    }
    if (sameSetup(now, lastSeen)) return;
    const QString text = now.eps != lastSeen.eps ? tr("profile change") : tr("setup change");
    undo->push(new SetupCommand(*this, text, lastSeen, now));
    lastSeen = std::move(now);
}

void SetupActions::putOnWindows(const Setup& setup, bool wave, bool steps)
{
    if (wave) {
        lastWave = setup.wave;
        if (waveForm) {
            // Each box's own handler runs, so the window shows what it holds;
            // the table is built again from the setup afterwards.
            const WaveSettings& w = setup.wave;
            waveForm->timeStepsText->setText(QString::fromStdString(w.timeStepsText));
            waveForm->realTimeText->setText(QString::fromStdString(w.realTimeText));
            waveForm->timeSlider->setValue(w.timeSliderPosition);
            for (int k = 0; k < 5; ++k) {
                waveForm->optionCheck[k]->setChecked(w.optionChecked[k]);
                waveForm->magnText[k]->setText(QString::fromStdString(w.magnText[k]));
            }
            waveForm->sigmaText->setText(QString::fromStdString(w.sigmaText));
            waveForm->superposText->setText(QString::fromStdString(w.superposText));
        }
    }
    const bool wantsInstruments =
        !setup.probes.empty() || setup.spectrum.reflectProbe || setup.spectrum.transmitProbe;
    // Set up hidden: the window shows when the user asks for it.
    if (wantsInstruments) form.instrumentsCreated();
    if (InstrumentsForm* instruments = form.instruments()) {
        if (instruments->probes().cells() != setup.probes) {
            const std::vector<int> old = instruments->probes().cells();
            for (int cell : old) instruments->removeProbe(cell);
            for (int cell : setup.probes)
                if (!instruments->addProbe(cell)) probesLeftOut.push_back(cell);
        }
        if (setup.spectrum.reflectProbe) instruments->reflectCellBox->setValue(*setup.spectrum.reflectProbe);
        if (setup.spectrum.transmitProbe)
            instruments->transmitCellBox->setValue(*setup.spectrum.transmitProbe);
        if (steps && setup.spectrum.steps) putSpectrumSteps(*instruments, *setup.spectrum.steps);
    }
    if (setup.pace && form.runLoop().pace() != *setup.pace) form.runLoop().setPace(*setup.pace);
    name = setup.name;
    description = setup.description;
}

// The box takes only what a measurement can hold: a count beyond its range
// is told, never silently changed.
void SetupActions::putSpectrumSteps(InstrumentsForm& instruments, std::int32_t steps)
{
    if (steps == automaticSpectrumSteps) {
        instruments.measureAutoCheck->setChecked(true);
        return;
    }
    // The box's range follows the line and probes as they now stand.
    instruments.refresh();
    QSpinBox* box = instruments.measureStepsBox;
    const int taken = std::clamp<std::int32_t>(steps, box->minimum(), box->maximum());
    box->setValue(taken);
    // Set after the count: a count equal to the box's raises no change to untick it.
    instruments.measureAutoCheck->setChecked(false);
    // A count lowered on the way, while the old profile stood, is not the
    // setup's: what the setup asked for is told below, if anything.
    if (instruments.spectrumNote->text().startsWith(QStringLiteral("Steps lowered"))) {
        instruments.spectrumNote->clear();
        instruments.spectrumNote->hide();
    }
    stepsChanged.clear();
    if (taken != steps)
        stepsChanged = tr("The setup's spectrum asks for %1 steps; Instruments' steps box takes %2 to %3 "
                          "(the most that the measured lines of this setup hold), so it holds %4.")
                           .arg(steps)
                           .arg(box->minimum())
                           .arg(box->maximum())
                           .arg(taken);
}

void SetupActions::redrawAll()
{
    Simulation& sim = form.simulation();
    RunLoop& run = form.runLoop();
    form.setTimeLabel(run.timeLabelText());
    if (!sim.line.grid.exists()) return;
    paintFieldView(*form.fieldMap(), sim.line, sim.view, form.scrollValue());
    paintMaterialsView(*form.materialsPlot(), sim.line, sim.view, form.scrollValue());
    if (MaterialDesignForm* design = form.materialDesign()) {
        prepareMaterialMap(sim.line, *design->materialMap);
        drawProfileCurve(sim.line, *design->materialMap);
    }
    if (waveForm) plotSourceWaveform(sim.source, *waveForm->wgPlot);
    if (ParamForm* parameters = form.paramForm()) parameters->showFlags();
    if (InstrumentsForm* instruments = form.instruments()) instruments->refresh();
}

void SetupActions::clearTraces()
{
    if (InstrumentsForm* instruments = form.instruments()) instruments->clearTraces();
}

void SetupActions::restore(const State& state)
{
    restoring = true;
    Simulation& sim = form.simulation();
    Grid& grid = sim.line.grid;
    const int cells = grid.exists() ? grid.highestZ() + 1 : 0;
    if (static_cast<int>(state.eps.size()) == cells)
        for (int k = 0; k < cells; ++k) grid(0, 0, k).dielectricConstant = state.eps[k];
    const bool waveChanged = !sameWave(state.setup.wave, waveForm ? waveForm->settings() : lastWave);
    putOnWindows(state.setup, waveChanged);
    sim.ends.absorbLeft = state.setup.absorbLeft ? flagTrue : flagFalse;
    sim.ends.absorbRight = state.setup.absorbRight ? flagTrue : flagFalse;
    // Losses given back whole only when they differ: the same ones keep
    // their metal's currents.
    if (lossesOf(sim.line.losses, cells - 1) != state.setup.losses) {
        sim.line.losses.clear();
        applyLosses(sim.line.losses, state.setup.losses);
    }
    if (state.fields && static_cast<int>(state.fields->ex.size()) == cells) {
        const RunFields& fields = *state.fields;
        for (int k = 0; k < cells; ++k) {
            const CellRef cell = grid(0, 0, k);
            cell.ex = fields.ex[k];
            cell.hy = fields.hy[k];
        }
        const Flag left = sim.ends.absorbLeft, right = sim.ends.absorbRight;
        sim.ends = fields.ends;
        sim.ends.absorbLeft = left;
        sim.ends.absorbRight = right;
        sim.ends.matchedLeft = state.setup.matchedLeft;
        sim.ends.matchedRight = state.setup.matchedRight;
        sim.run.stepCount = fields.stepCount;
        sim.run.elapsedLength = fields.elapsedLength;
        sim.run.elapsedSeconds = fields.elapsedSeconds;
        sim.source = fields.source;
        clearTraces();
    } else if (waveChanged) {
        readPulseSettings(sim.source, state.setup.wave);
        generateSourceWaveform(sim.source, state.setup.wave, nullptr);
    }
    sim.source.play = state.setup.play;
    sim.source.injection = state.setup.injection;
    sim.source.lab = state.setup.labSource;
    sim.ends.matchedLeft = state.setup.matchedLeft;
    sim.ends.matchedRight = state.setup.matchedRight;
    sim.view.fieldScale = state.setup.gain;
    redrawAll();
    lastSeen = capture(false);
    seen = true;
    restoring = false;
}

bool SetupActions::openSetup(const QString& path) { return openFile(path, false); }

bool SetupActions::openLocalSetup(const std::string& localName)
{
    return openFile(QFile::decodeName(QByteArray::fromStdString(localName)), localName, false);
}

bool SetupActions::openFile(const QString& path, bool example)
{
    return openFile(path, localPath(path), example);
}

bool SetupActions::openFile(const QString& path, const std::string& local, bool example)
{
    SetupRead read = readSetupFile(local);
    if (read.ok())
        if (const std::string problem = unstableMetal(read.setup); !problem.empty())
            read.error = printableText(local) + ": losses: " + problem;
    if (!read.ok()) {
        dialogs.reportFailure(&form, tr("Open setup"),
                              tr("The setup was not opened, and nothing has changed.\n\n%1")
                                  .arg(QString::fromStdString(read.error)));
        return false;
    }
    noteChanges();
    const State before = capture(true);
    restoring = true;
    const Setup& setup = read.setup;
    // The steps after the profile: the most the box takes depends on it.
    putOnWindows(setup, true, false);
    Simulation& sim = form.simulation();
    const std::string profileNote = applySetup(sim, setup);
    if (setup.spectrum.steps && form.instruments()) putSpectrumSteps(*form.instruments(), *setup.spectrum.steps);
    clearTraces();
    if (setup.scroll) form.propagationHScroll->setValue(*setup.scroll);
    redrawAll();
    restoring = false;
    const QString shownName =
        setup.name.empty() ? QFileInfo(path).completeBaseName() : QString::fromStdString(setup.name);
    pushStep(tr("open %1").arg(printableTitle(shownName)), before, capture(true));
    // An example is never saved over: Save asks for a file of its own.
    file = example ? QString() : path;
    localFile = example ? std::string() : local;
    // A name that a QString cannot hold could not be opened again from the list.
    if (!example && localPath(path) == local) remember(path);
    if (!probesLeftOut.empty()) {
        QStringList cells;
        for (int cell : probesLeftOut) cells << QString::number(cell);
        probesLeftOut.clear();
        dialogs.reportFailure(&form, tr("Open setup"),
                              tr("Instruments holds at most %1 probes: the setup's probes at cells %2 "
                                 "were left out.")
                                  .arg(InstrumentsForm::maxProbes)
                                  .arg(cells.join(QStringLiteral(", "))));
    }
    if (!profileNote.empty())
        dialogs.reportFailure(&form, tr("Open setup"),
                              QString::fromStdString(printableText(path.toStdString()) + ": " + profileNote));
    if (!stepsChanged.isEmpty()) {
        dialogs.reportFailure(&form, tr("Open setup"), stepsChanged);
        stepsChanged.clear();
    }
    if (!setup.description.empty())
        dialogs.showDescription(&form, shownName, QString::fromStdString(setup.description));
    return true;
}

bool SetupActions::saveSetup(const QString& path) { return saveTo(path, localPath(path)); }

bool SetupActions::saveTo(const QString& path, const std::string& local)
{
    noteChanges();
    const WriteResult written = replaceFile(local, setupText(currentSetup()));
    if (!written.ok()) {
        dialogs.reportFailure(&form, tr("Save setup"),
                              tr("The setup was not saved, and any file of that name is as it was.\n\n%1")
                                  .arg(QString::fromStdString(written.error)));
        return false;
    }
    file = path;
    localFile = local;
    if (localPath(path) == local) remember(path);
    return true;
}

void SetupActions::reset()
{
    noteChanges();
    const State before = capture(true);
    restoring = true;
    resetKeepingSetup(form.simulation());
    clearTraces();
    redrawAll();
    restoring = false;
    pushStep(tr("reset"), before, capture(true));
}

void SetupActions::watchWaveGenerator(WaveGeneratorForm* generator)
{
    waveForm = generator;
    // Its boxes are read as it closes: a close by the frame destroys them.
    generator->installEventFilter(this);
}

void SetupActions::watchMaterialDesign(MaterialDesignForm* design)
{
    noteChanges();
    // Pressed comes before the window's own Accept, clicked after it: what
    // changed before the Accept is a step of its own.
    connect(design->acceptCommand, &QPushButton::pressed, this, &SetupActions::noteChanges);
    connect(design->acceptCommand, &QPushButton::clicked, this, &SetupActions::noteChanges);
}

void SetupActions::watchParamForm(ParamForm* parameters)
{
    noteChanges();
    connect(parameters->okCommand, &QPushButton::pressed, this, &SetupActions::noteChanges);
    connect(parameters->okCommand, &QPushButton::clicked, this, &SetupActions::noteChanges);
}

void SetupActions::acceptDropsOn(QWidget* window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    dropTargets.emplace_back(window);
}

bool SetupActions::eventFilter(QObject* watched, QEvent* event)
{
    const bool dropTarget = watched == &form || std::any_of(dropTargets.begin(), dropTargets.end(),
                                                            [watched](const QPointer<QWidget>& w) { return w == watched; });
    if (!dropTarget) {
        // A window being destroyed is hidden once more from QWidget's own
        // destructor, when it is no Wave Generator any longer: qobject_cast
        // tells, and its boxes are not read then.
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            if (auto* generator = qobject_cast<WaveGeneratorForm*>(watched)) lastWave = generator->settings();
        return false;
    }
    const auto droppedFile = [](const QMimeData* data) {
        if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
            return QString();
        return data->urls().front().toLocalFile();
    };
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!droppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (!path.isEmpty()) {
            drop->acceptProposedAction();
            openSetup(path);
            return true;
        }
    }
    return false;
}

void SetupActions::openClicked()
{
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    const QString path = dialogs.chooseOpenFile(&form, tr("Open setup"), folder);
    if (!path.isEmpty()) openSetup(path);
}

void SetupActions::saveClicked()
{
    if (file.isEmpty())
        saveAsClicked();
    else
        saveTo(file, localFile);
}

bool SetupActions::saveAsClicked()
{
    const QString suggested = file.isEmpty() ? QStringLiteral("setup.tamsevo.json") : file;
    const QString path = dialogs.chooseSaveFile(&form, tr("Save setup as"), suggested);
    return !path.isEmpty() && saveSetup(path);
}

void SetupActions::remember(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > mostRecent) recent.removeLast();
    QSettings store = recentStore();
    store.setValue(recentKey, recent);
    // A list that cannot be updated is no reason to trouble the user.
    addDesktopRecent(absolute);
}

void SetupActions::rebuildRecentMenu()
{
    recentMenu->clear();
    for (const QString& path : recent) {
        QAction* entry = recentMenu->addAction(printableMenuEntry(QFileInfo(path).fileName()));
        entry->setToolTip(plainToolTip(path));
        connect(entry, &QAction::triggered, this, [this, path] { openSetup(path); });
    }
    if (recent.isEmpty()) recentMenu->addAction(tr("No recent setups"))->setEnabled(false);
}

QString SetupActions::examplesFolder()
{
    // Installed, under the prefix; in the build tree, beside the program or,
    // for the test programs a folder down, beside their folder.
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList candidates{here + QStringLiteral("/../share/tamsevo/examples"),
                                 here + QStringLiteral("/examples"), here + QStringLiteral("/../examples")};
    for (const QString& folder : candidates)
        if (QDir(folder).exists()) return QDir(folder).canonicalPath();
    return {};
}

void SetupActions::rebuildExamplesMenu()
{
    examplesMenu->clear();
    const QString folder = examplesFolder();
    const QStringList files =
        folder.isEmpty() ? QStringList()
                         : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        const QString path = QDir(folder).filePath(fileName);
        const SetupRead read = readSetupFile(localPath(path));
        const QString caption = read.ok() && !read.setup.name.empty()
                                    ? QString::fromStdString(read.setup.name)
                                    : QFileInfo(fileName).completeBaseName();
        QAction* entry = examplesMenu->addAction(printableMenuEntry(caption));
        entry->setObjectName(QFileInfo(fileName).completeBaseName());
        connect(entry, &QAction::triggered, this, [this, path] { openFile(path, true); });
    }
    if (files.isEmpty()) examplesMenu->addAction(tr("No examples found"))->setEnabled(false);
}
