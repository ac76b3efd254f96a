#include "setups/qt/setupactions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <climits>

#include "files/csvwriter.h"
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

namespace {

// A name ending in .tamsevo.json tells a desktop the file is a setup (see
// data/mime/tamsevo.xml); a plain .json one is told by its first member.
QString setupFilter()
{
    return QCoreApplication::translate("SetupActions",
                                       "Tamsevo setups (*.tamsevo.json *.json);;All files (*)");
}

// Gives the bytes of the platform's file name encoding, for the setup functions that take a
// std::string.
std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QSettings recentStore() { return QSettings(QStringLiteral("tamsevo"), QStringLiteral("tamsevo")); }
const QString recentKey = QStringLiteral("setups/recent");

} // namespace

SetupDialogs::SetupDialogs()
    : chooseOpenFile([](QWidget* parent, const QString& caption, const QString& folder) {
          return QFileDialog::getOpenFileName(parent, caption, folder, setupFilter());
      }),
      chooseSaveFile([](QWidget* parent, const QString& caption, const QString& suggested) {
          return QFileDialog::getSaveFileName(parent, caption, suggested, setupFilter());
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
          box->raise();
          box->activateWindow();
      }),
      askSaveChanges([](QWidget* parent, const QString& name) {
          const auto answer = QMessageBox::question(
              parent, QObject::tr("Quit"), QObject::tr("Save the changes to %1 before quitting?").arg(name),
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
          return answer == QMessageBox::Save      ? SaveChoice::save
                 : answer == QMessageBox::Discard ? SaveChoice::discard
                                                  : SaveChoice::cancel;
      }),
      editNameAndDescription([](QWidget* parent, std::string& name, std::string& description) {
          QDialog dialog(parent);
          dialog.setObjectName(QStringLiteral("nameDialog"));
          dialog.setWindowTitle(QObject::tr("Name and description"));
          auto* nameBox = new QLineEdit(QString::fromStdString(name), &dialog);
          nameBox->setObjectName(QStringLiteral("nameBox"));
          auto* descriptionBox = new QPlainTextEdit(QString::fromStdString(description), &dialog);
          descriptionBox->setObjectName(QStringLiteral("descriptionBox"));
          auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
          QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
          QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
          auto* layout = new QFormLayout(&dialog);
          layout->addRow(QObject::tr("Name"), nameBox);
          layout->addRow(QObject::tr("Description"), descriptionBox);
          layout->addRow(buttons);
          dialog.resize(520, 360);
          if (dialog.exec() != QDialog::Accepted) return false;
          name = nameBox->text().toStdString();
          description = descriptionBox->toPlainText().toStdString();
          return true;
      })
{
}

// A step that replaces the state whole (an open, a Reset, a new line): the
// state before it and after it, and what it changes for the faces.
class SetupCommand : public Command {
public:
    SetupCommand(SetupActions& owner, const QString& text, SetupActions::State before,
                 SetupActions::State after, unsigned changes, int kind)
        : Command(text.toStdString()), owner(owner), before(std::move(before)), after(std::move(after)),
          changes(changes), kind(kind)
    {
    }
    void undo() override { owner.restore(before, changes); }
    void redo() override { owner.restore(after, changes); }
    bool mergeWith(const Command& other) override
    {
        const auto* next = dynamic_cast<const SetupCommand*>(&other);
        if (!next || kind < 0 || next->kind != kind) return false;
        after = next->after;
        changes |= next->changes;
        return true;
    }

private:
    SetupActions& owner;
    SetupActions::State before, after;
    unsigned changes;
    int kind; // the Edit that runs on, or -1
};

namespace {

// An edit kept as the one value it changed, before and after it: put back
// by put, which touches nothing else. An edit of a kind that runs on (the
// pace dragged) takes in the next of its kind.
template <class Value> class ValueCommand : public Command {
public:
    ValueCommand(const QString& text, Value before, Value after, std::function<void(const Value&)> put,
                 int kind = -1)
        : Command(text.toStdString()), before(std::move(before)), after(std::move(after)),
          put(std::move(put)), kind(kind)
    {
    }
    void undo() override { put(before); }
    void redo() override { put(after); }
    bool mergeWith(const Command& other) override
    {
        const auto* next = dynamic_cast<const ValueCommand*>(&other);
        if (!next || kind < 0 || next->kind != kind) return false;
        after = next->after;
        return true;
    }

private:
    Value before, after;
    std::function<void(const Value&)> put;
    int kind;
};

using SourceModes = std::pair<SourcePlay, SourceInjection>;
using NameAndDescription = std::pair<std::string, std::string>;

// The dielectric constants cell by cell and the losses.
struct ProfilePiece {
    std::vector<float> eps;
    std::vector<LossEntry> losses;
};

// The absorbing ends: two-step ends on or off, and the matched layers' cells.
struct EndsPiece {
    bool absorbLeft = true, absorbRight = true;
    int matchedLeft = 0, matchedRight = 0;
};

ProfilePiece profileOf(const Simulation& sim)
{
    const Grid& grid = sim.line.grid;
    const int last = grid.exists() ? grid.highestZ() : -1;
    ProfilePiece piece;
    for (int k = 0; k <= last; ++k) piece.eps.push_back(grid(0, 0, k).dielectricConstant);
    piece.losses = lossesOf(sim.line.losses, last);
    return piece;
}

} // namespace

SetupActions::SetupActions(LabModel& model, SetupHost& host)
    : QObject(host.actionWindow()), host(host), lab(model), undo(&model.history())
{
    setObjectName(QStringLiteral("setupActions"));
    const auto action = [this](const char* name, const QString& caption, const QKeySequence& keys) {
        auto* made = new QAction(caption, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setShortcut(keys);
        // On the window as well, so its keys work without the menu.
        if (QWidget* window = this->host.actionWindow()) window->addAction(made);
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
    nameAction = new QAction(tr("Name and description..."), this);
    nameAction->setObjectName(QStringLiteral("nameAction"));
    nameAction->setToolTip(tr("The setup's name and what to watch and measure in it, to read or edit"));
    connect(nameAction, &QAction::triggered, this, [this] { editNameAndDescription(); });

    undoAction = new QAction(tr("Undo"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undoAction, &QAction::triggered, this, [this] { undo->undo(); });
    redoAction = new QAction(tr("Redo"), this);
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(redoAction, &QAction::triggered, this, [this] { undo->redo(); });
    if (QWidget* window = host.actionWindow()) window->addActions({undoAction, redoAction});

    recentMenu = new QMenu(tr("Recent setups"), host.actionWindow());
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(recentMenu, &QMenu::aboutToShow, this, &SetupActions::rebuildRecentMenu);
    examplesMenu = new QMenu(tr("Examples"), host.actionWindow());
    examplesMenu->setObjectName(QStringLiteral("examplesMenu"));
    connect(examplesMenu, &QMenu::aboutToShow, this, &SetupActions::rebuildExamplesMenu);
    // Capped as it is read: the settings file is anyone's to edit.
    for (const QString& path : recentStore().value(recentKey).toStringList())
        if (recent.size() < mostRecent && path.size() <= PATH_MAX) recent << path;

    if (QWidget* window = host.actionWindow()) {
        window->setAcceptDrops(true);
        window->installEventFilter(this);
    }
    lab.addObserver(this);
}

// The menus go with the actions, also where no window holds them.
SetupActions::~SetupActions()
{
    lab.removeObserver(this);
    delete recentMenu;
    delete examplesMenu;
}

QString SetupActions::currentFile() const { return QString::fromStdString(lab.identity().file); }

bool SetupActions::readOnly() const { return lab.identity().readOnly; }

// A probe, a source mode or the pace is a step of its own as it is made, so
// that the title shows the edit at once.
void SetupActions::labChanged(LabModel&, unsigned changes)
{
    if (changes & historyChange) {
        const QString undoText = QString::fromStdString(undo->undoText());
        const QString redoText = QString::fromStdString(undo->redoText());
        undoAction->setText(undoText.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undoText));
        redoAction->setText(redoText.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redoText));
    }
    if (changes & probesChange) recordProbes();
    if (changes & sourceModesChange) recordSourceModes();
    // The watchable first run's pace is the program's, no edit: nothing is
    // asked of it at the end, and the next step starts from it.
    if ((changes & paceChange) && lab.firstRunPaced()) {
        if (seen) lastSeen.setup.pace = lab.pace();
    } else if (changes & paceChange) {
        recordPace();
    }
    if (changes & labSourceChange) recordLabSource();
}

// Not while a step is being made, undone or told: what the model announces
// then is part of that step.
bool SetupActions::recording() const
{
    return !restoring && !telling && seen && lab.simulation().line.hasCells();
}

void SetupActions::pushValueStep(std::unique_ptr<Command> command, unsigned changes)
{
    undo->push(std::move(command));
    if (changes)
        tellFaces(changes);
    else
        stepLeft();
}

void SetupActions::recordProfile()
{
    ProfilePiece before{lastSeen.eps, lastSeen.setup.losses};
    pushValueStep(std::make_unique<ValueCommand<ProfilePiece>>(
                      tr("profile change"), std::move(before), profileOf(lab.simulation()),
                      [this](const ProfilePiece& piece) {
                          Simulation& sim = lab.simulation();
                          Grid& grid = sim.line.grid;
                          const int cells = grid.exists() ? grid.highestZ() + 1 : 0;
                          if (static_cast<int>(piece.eps.size()) == cells)
                              for (int k = 0; k < cells; ++k) grid(0, 0, k).dielectricConstant = piece.eps[k];
                          // Given back whole only when they differ: the same
                          // ones keep their metal's currents.
                          if (lossesOf(sim.line.losses, cells - 1) != piece.losses) {
                              sim.line.losses.clear();
                              applyLosses(sim.line.losses, piece.losses);
                          }
                          tellFaces(profileChange);
                      }),
                  profileChange);
}

void SetupActions::recordEnds()
{
    const Simulation& sim = lab.simulation();
    const EndsPiece before{lastSeen.setup.absorbLeft, lastSeen.setup.absorbRight, lastSeen.setup.matchedLeft,
                           lastSeen.setup.matchedRight};
    const EndsPiece after{sim.ends.absorbLeft != flagFalse, sim.ends.absorbRight != flagFalse,
                          sim.ends.matchedLeft, sim.ends.matchedRight};
    pushValueStep(std::make_unique<ValueCommand<EndsPiece>>(tr("ends"), before, after,
                                                            [this](const EndsPiece& ends) {
                                                                Simulation& sim = lab.simulation();
                                                                sim.ends.absorbLeft =
                                                                    ends.absorbLeft ? flagTrue : flagFalse;
                                                                sim.ends.absorbRight =
                                                                    ends.absorbRight ? flagTrue : flagFalse;
                                                                sim.ends.matchedLeft = ends.matchedLeft;
                                                                sim.ends.matchedRight = ends.matchedRight;
                                                                tellFaces(endsChange);
                                                            }),
                  endsChange);
}

// The boxes as the window holds them; the table is built from them again.
void SetupActions::recordWave()
{
    if (waveForm) lab.setWave(waveForm->settings());
    pushValueStep(std::make_unique<ValueCommand<WaveSettings>>(
                      tr("source change"), lastSeen.setup.wave, lab.wave(),
                      [this](const WaveSettings& wave) {
                          restoring = true;
                          lab.setWave(wave);
                          if (waveForm) waveForm->putSettings(wave);
                          Simulation& sim = lab.simulation();
                          readPulseSettings(sim.source, wave);
                          generateSourceWaveform(sim.source, wave, nullptr);
                          restoring = false;
                          tellFaces(waveChange);
                      },
                      static_cast<int>(Edit::wave)),
                  waveChange);
}

// Put back through Instruments' boxes, whose values the model holds.
void SetupActions::recordSpectrum()
{
    pushValueStep(std::make_unique<ValueCommand<SpectrumSettings>>(
        tr("spectrum settings"), lastSeen.setup.spectrum, lab.spectrumSettings(),
        [this](const SpectrumSettings& spectrum) {
            restoring = true;
            InstrumentsForm& instruments = host.instrumentsCreated();
            if (spectrum.reflectProbe) instruments.reflectCellBox->setValue(*spectrum.reflectProbe);
            if (spectrum.transmitProbe) instruments.transmitCellBox->setValue(*spectrum.transmitProbe);
            if (spectrum.steps) putSpectrumSteps(instruments, *spectrum.steps);
            restoring = false;
            stepLeft();
        },
        static_cast<int>(Edit::spectrum)));
}

// The state a step left, with what the faces did as they were told of it:
// what the next edit made in place by a window (an Accept, an end switched)
// is an edit of.
void SetupActions::stepLeft()
{
    if (seen && lab.simulation().line.hasCells()) lastSeen = capture(false);
}

void SetupActions::recordPace()
{
    if (!recording()) return;
    const std::optional<double> before = lastSeen.setup.pace, after = lab.pace();
    pushValueStep(std::make_unique<ValueCommand<std::optional<double>>>(
        tr("pace"), before, after,
        [this](const std::optional<double>& pace) {
            restoring = true;
            if (pace) lab.setPace(*pace);
            restoring = false;
            stepLeft();
        },
        static_cast<int>(Edit::pace)));
}

void SetupActions::recordSourceModes()
{
    if (!recording()) return;
    const Simulation& sim = lab.simulation();
    const SourceModes before{lastSeen.setup.play, lastSeen.setup.injection},
        after{sim.source.play, sim.source.injection};
    pushValueStep(std::make_unique<ValueCommand<SourceModes>>(
        tr("source modes"), before, after, [this](const SourceModes& modes) {
            restoring = true;
            lab.setSourceModes(modes.first, modes.second);
            restoring = false;
            stepLeft();
        }));
}

// Set again through the model, which starts its count afresh.
void SetupActions::recordLabSource()
{
    if (!recording()) return;
    pushValueStep(std::make_unique<ValueCommand<LabSource>>(tr("lab source"), lastSeen.setup.labSource,
                                                            lab.labSource(),
                                                            [this](const LabSource& source) {
                                                                restoring = true;
                                                                lab.setLabSource(source);
                                                                restoring = false;
                                                                stepLeft();
                                                            }),
                  labSourceChange);
}

void SetupActions::recordProbes()
{
    if (!recording()) return;
    pushValueStep(std::make_unique<ValueCommand<std::vector<int>>>(
        tr("probes"), lastSeen.setup.probes, lab.probes(),
        [this](const std::vector<int>& cells) { putProbes(cells); }));
}

// Through Instruments, which holds the probes and their traces.
void SetupActions::putProbes(const std::vector<int>& cells)
{
    restoring = true;
    InstrumentsForm& instruments = host.instrumentsCreated();
    if (instruments.probes().cells() != cells) {
        const std::vector<int> old = instruments.probes().cells();
        for (int cell : old) instruments.removeProbe(cell);
        for (int cell : cells) instruments.addProbe(cell);
    }
    restoring = false;
    stepLeft();
}

Setup SetupActions::currentSetup()
{
    Simulation& sim = lab.simulation();
    Setup setup;
    setup.name = lab.identity().name;
    setup.description = lab.identity().description;
    setup.profile = profileOfLine(sim.line);
    if (waveForm) lab.setWave(waveForm->settings());
    setup.wave = lab.wave();
    setup.absorbLeft = sim.ends.absorbLeft != flagFalse;
    setup.absorbRight = sim.ends.absorbRight != flagFalse;
    setup.losses = lossesOf(sim.line.losses, sim.line.grid.exists() ? sim.line.grid.highestZ() : -1);
    setup.matchedLeft = sim.ends.matchedLeft;
    setup.matchedRight = sim.ends.matchedRight;
    setup.play = sim.source.play;
    setup.injection = sim.source.injection;
    setup.labSource = sim.source.lab;
    setup.pace = lab.pace();
    setup.probes = lab.probes();
    setup.spectrum = lab.spectrumSettings();
    setup.scroll = host.scrollValue();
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
    const Simulation& sim = lab.simulation();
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

void SetupActions::pushStep(const QString& text, const State& before, const State& after, unsigned changes,
                            int kind)
{
    undo->push(std::make_unique<SetupCommand>(*this, text, before, after, changes, kind));
    seen = true;
    tellFaces(changes);
}

// What the faces do as they are told (a box that follows the profile) is
// part of the step they are told of, redone with it when it is redone: the
// next step starts from there.
void SetupActions::tellFaces(unsigned changes)
{
    if (!telling) {
        telling = true;
        lab.announce(changes);
        telling = false;
    }
    stepLeft();
}

// Only a line of cells holds a setup: a grid the layout left without them
// (a shape of its own) has no profile to take.
void SetupActions::takeBaseline()
{
    if (!lab.simulation().line.hasCells()) return;
    lastSeen = capture(false);
    seen = true;
}

void SetupActions::edited(Edit kind)
{
    if (!recording()) return;
    // Each kind is one command keeping the value it changed.
    switch (kind) {
    case Edit::profile:
        return recordProfile();
    case Edit::ends:
        return recordEnds();
    case Edit::probes:
        return recordProbes();
    case Edit::sourceModes:
        return recordSourceModes();
    case Edit::wave:
        return recordWave();
    case Edit::spectrum:
        return recordSpectrum();
    case Edit::pace:
        return recordPace();
    case Edit::labSource:
        return recordLabSource();
    case Edit::newLine:
        break;
    }
    // A new line laid out by Problem parameters' OK replaces the line whole.
    pushStep(tr("new line"), lastSeen, capture(false), profileChange | endsChange | runChange);
}

void SetupActions::putOnWindows(const Setup& setup, bool wave, bool steps)
{
    if (wave) {
        lab.setWave(setup.wave);
        // Each box's own handler runs, so the window shows what it holds;
        // the table is built once, from the setup, afterwards.
        if (waveForm) waveForm->putSettings(setup.wave);
    }
    const bool wantsInstruments =
        !setup.probes.empty() || setup.spectrum.reflectProbe || setup.spectrum.transmitProbe;
    // Set up hidden: the window shows when the user asks for it.
    if (wantsInstruments) host.instrumentsCreated();
    if (InstrumentsForm* instruments = host.builtInstruments()) {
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
    if (setup.pace && lab.pace() != *setup.pace) lab.setPace(*setup.pace);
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
    //: How the note "Steps lowered from %1 to %2: ..." begins in its translation.
    if (instruments.spectrumNote->text().startsWith(InstrumentsForm::tr("Steps lowered"))) {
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

void SetupActions::clearTraces()
{
    if (InstrumentsForm* instruments = host.builtInstruments()) instruments->clearTraces();
}

void SetupActions::restore(const State& state, unsigned changes)
{
    restoring = true;
    Simulation& sim = lab.simulation();
    Grid& grid = sim.line.grid;
    const int cells = grid.exists() ? grid.highestZ() + 1 : 0;
    if (static_cast<int>(state.eps.size()) == cells)
        for (int k = 0; k < cells; ++k) grid(0, 0, k).dielectricConstant = state.eps[k];
    const bool waveChanged = (changes & waveChange) != 0;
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
    // A lab source given back starts its count afresh, as one chosen does.
    if (!state.fields && sim.source.lab != state.setup.labSource) sim.source.labStep = 0;
    sim.source.lab = state.setup.labSource;
    sim.ends.matchedLeft = state.setup.matchedLeft;
    sim.ends.matchedRight = state.setup.matchedRight;
    sim.view.fieldScale = state.setup.gain;
    if (state.identity) lab.setIdentity(*state.identity);
    seen = true;
    restoring = false;
    tellFaces(changes | (state.fields ? runChange | fieldsChange : 0u));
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
    // An example stays as installed, however it was opened.
    example = example || isExampleFile(path);
    SetupRead read = readSetupFile(local);
    if (read.ok())
        if (const std::string problem = unstableMetal(read.setup); !problem.empty())
            read.error = printableText(local) + ": losses: " + problem;
    if (!read.ok()) {
        dialogs.reportFailure(dialogParent(nullptr), tr("Open setup"),
                              tr("The setup was not opened, and nothing has changed.\n\n%1")
                                  .arg(QString::fromStdString(read.error)));
        return false;
    }
    State before = capture(true);
    before.identity = lab.identity();
    restoring = true;
    const Setup& setup = read.setup;
    // The steps after the profile: the most the box takes depends on it.
    putOnWindows(setup, true, false);
    Simulation& sim = lab.simulation();
    const std::string profileNote = applySetup(sim, setup);
    if (setup.spectrum.steps && host.builtInstruments())
        putSpectrumSteps(*host.builtInstruments(), *setup.spectrum.steps);
    clearTraces();
    if (setup.scroll) host.setScrollValue(*setup.scroll);
    // Drawn anew by every face when the step is told.
    // An example is never saved over: Save asks for a file of its own.
    SetupIdentity opened;
    opened.name = setup.name;
    opened.description = setup.description;
    opened.file = example ? std::string() : path.toStdString();
    opened.localFile = example ? std::string() : local;
    opened.readOnly = example;
    lab.setIdentity(opened);
    restoring = false;
    const QString shownName =
        setup.name.empty() ? QFileInfo(path).completeBaseName() : QString::fromStdString(setup.name);
    State after = capture(true);
    after.identity = opened;
    pushStep(tr("open %1").arg(printableTitle(shownName)), before, after,
             setupOpened | profileChange | endsChange | waveChange | sourceModesChange | fieldScaleChange |
                 runChange | fieldsChange);
    undo->setClean();
    // A name that a QString cannot hold could not be opened again from the list.
    if (!example && localPath(path) == local) remember(path);
    if (!probesLeftOut.empty()) {
        QStringList cells;
        for (int cell : probesLeftOut) cells << QString::number(cell);
        probesLeftOut.clear();
        dialogs.reportFailure(dialogParent(nullptr), tr("Open setup"),
                              tr("Instruments holds at most %1 probes: the setup's probes at cells %2 "
                                 "were left out.")
                                  .arg(InstrumentsForm::maxProbes)
                                  .arg(cells.join(QStringLiteral(", "))));
    }
    if (!profileNote.empty())
        dialogs.reportFailure(dialogParent(nullptr), tr("Open setup"),
                              QString::fromStdString(printableText(path.toStdString()) + ": " + profileNote));
    if (!stepsChanged.isEmpty()) {
        dialogs.reportFailure(dialogParent(nullptr), tr("Open setup"), stepsChanged);
        stepsChanged.clear();
    }
    if (!setup.description.empty())
        dialogs.showDescription(dialogParent(nullptr), shownName, QString::fromStdString(setup.description));
    return true;
}

// Over the window the user works in: a box parented to the hidden main
// window would open behind the workspace.
QWidget* SetupActions::dialogParent(QWidget* asked) const
{
    if (asked) return asked;
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* hostWindow = host.actionWindow();
    if (hostWindow && hostWindow->isVisible()) return hostWindow;
    for (const QPointer<QWidget>& window : dropTargets)
        if (window && window->isVisible()) return window;
    return hostWindow;
}

void SetupActions::showDescription(QWidget* parent)
{
    const SetupIdentity& identity = lab.identity();
    const QString name = identity.name.empty() ? tr("untitled") : QString::fromStdString(identity.name);
    dialogs.showDescription(dialogParent(parent), name,
                            identity.description.empty() ? tr("No description.")
                                                         : QString::fromStdString(identity.description));
}

bool SetupActions::editNameAndDescription(QWidget* parent)
{
    SetupIdentity edited = lab.identity();
    if (!dialogs.editNameAndDescription(dialogParent(parent), edited.name, edited.description)) return false;
    if (edited == lab.identity()) return false;
    // Undone, the name and description go back; the file stays the one
    // last saved to.
    const NameAndDescription before{lab.identity().name, lab.identity().description},
        after{edited.name, edited.description};
    lab.setIdentity(edited);
    pushValueStep(std::make_unique<ValueCommand<NameAndDescription>>(
        tr("name and description"), before, after, [this](const NameAndDescription& text) {
            SetupIdentity identity = lab.identity();
            identity.name = text.first;
            identity.description = text.second;
            lab.setIdentity(identity);
        }));
    return true;
}

void SetupActions::instrumentsBuilt()
{
    InstrumentsForm* instruments = host.builtInstruments();
    // Typed or clicked by the user, that is; the program's own settings of
    // them are parts of the steps that make them.
    for (QSpinBox* box : {static_cast<QSpinBox*>(instruments->reflectCellBox),
                          static_cast<QSpinBox*>(instruments->transmitCellBox),
                          static_cast<QSpinBox*>(instruments->measureStepsBox)})
        connect(box, &QSpinBox::valueChanged, this, [this, box] {
            if (box->hasFocus()) edited(Edit::spectrum);
        });
    connect(instruments->measureAutoCheck, &QCheckBox::clicked, this, [this] { edited(Edit::spectrum); });
    if (restoring || !seen || !lab.simulation().line.hasCells()) return;
    // What Instruments adds to the setup as its boxes start is no edit.
    lastSeen = capture(false);
}

bool SetupActions::confirmEnd(QWidget* parent)
{
    if (!lab.modified()) return true;
    const SetupIdentity& identity = lab.identity();
    QString name = QString::fromStdString(identity.name);
    if (name.isEmpty() && !identity.file.empty())
        name = QFileInfo(QString::fromStdString(identity.file)).completeBaseName();
    if (name.isEmpty()) name = tr("the untitled setup");
    switch (dialogs.askSaveChanges(dialogParent(parent), name)) {
    case SaveChoice::save:
        return saveClicked();
    case SaveChoice::discard:
        return true;
    case SaveChoice::cancel:
        break;
    }
    return false;
}

namespace {
// The folders the examples are installed in or shipped from, as they exist:
// under the program's prefix first; in the build tree, beside the program or,
// for the test programs a folder down, beside their folder; and wherever the
// desktop's data folders hold them.
QStringList examplesFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{here + QStringLiteral("/../share/tamsevo/examples"),
                           here + QStringLiteral("/examples"), here + QStringLiteral("/../examples")};
    candidates << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                            QStringLiteral("tamsevo/examples"),
                                            QStandardPaths::LocateDirectory);
    QStringList folders;
    for (const QString& folder : candidates)
        if (QDir(folder).exists()) folders << QDir(folder).canonicalPath();
    return folders;
}
} // namespace

bool SetupActions::isExampleFile(const QString& path)
{
    // The folder, not the file: a file still to be written has no canonical path.
    const QString folder = QDir(QFileInfo(path).absolutePath()).canonicalPath();
    return !folder.isEmpty() && examplesFolders().contains(folder);
}

bool SetupActions::saveSetup(const QString& path) { return saveTo(path, localPath(path)); }

bool SetupActions::saveTo(const QString& path, const std::string& local)
{
    if (isExampleFile(path)) {
        dialogs.reportFailure(dialogParent(nullptr), tr("Save setup"),
                              tr("The examples stay as they were installed: save the setup to a file of "
                                 "your own, outside the examples' folder.\n\n%1")
                                  .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // A copy of an example is a setup of its own, named after its file; its
    // description stays, to be edited in Name and description.
    SetupIdentity saved = lab.identity();
    if (saved.readOnly) saved.name = QFileInfo(path).completeBaseName().toStdString();
    saved.readOnly = false;
    saved.file = path.toStdString();
    saved.localFile = local;
    Setup setup = currentSetup();
    setup.name = saved.name;
    const WriteResult written = replaceFile(local, setupText(setup));
    if (!written.ok()) {
        dialogs.reportFailure(dialogParent(nullptr), tr("Save setup"),
                              tr("The setup was not saved, and any file of that name is as it was.\n\n%1")
                                  .arg(QString::fromStdString(written.error)));
        return false;
    }
    lab.setIdentity(saved);
    undo->setClean();
    if (localPath(path) == local) remember(path);
    return true;
}

void SetupActions::reset()
{
    const State before = capture(true);
    restoring = true;
    resetKeepingSetup(lab.simulation());
    clearTraces();
    restoring = false;
    pushStep(tr("reset"), before, capture(true), runChange | fieldsChange);
}

// Each window's edits are told as they are made, by the user's own signals
// (typing, a click), connected after the window's handlers, so that the
// edit is there to take; the program's own settings of its boxes are parts
// of the steps that make them.
void SetupActions::watchWaveGenerator(WaveGeneratorForm* generator)
{
    waveForm = generator;
    // Its boxes are read as it closes: a close by the frame destroys them.
    generator->installEventFilter(this);
    const auto typed = [this] { edited(Edit::wave); };
    for (QLineEdit* box :
         {generator->timeStepsText, generator->realTimeText, generator->sigmaText, generator->superposText})
        connect(box, &QLineEdit::textEdited, this, typed);
    for (int k = 0; k < 5; ++k) {
        connect(generator->magnText[k], &QLineEdit::textEdited, this, typed);
        connect(generator->optionCheck[k], &QCheckBox::clicked, this, typed);
    }
    connect(generator->timeSlider, &QSlider::valueChanged, this, typed);
}

void SetupActions::watchMaterialDesign(MaterialDesignForm* design)
{
    connect(design->acceptCommand, &QPushButton::clicked, this, [this] { edited(Edit::profile); });
}

void SetupActions::watchParamForm(ParamForm* parameters)
{
    // OK lays out a new line: its ends switched on again are part of it.
    connect(parameters->okCommand, &QPushButton::clicked, this, [this] { edited(Edit::newLine); });
    for (QCheckBox* box : {parameters->applyBCleft, parameters->applyBCright, parameters->applyBCall})
        connect(box, &QCheckBox::clicked, this, [this] { edited(Edit::ends); });
}

void SetupActions::acceptDropsOn(QWidget* window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Held as a QPointer, which turns null when the window is destroyed, so a later object at the
    // same address is not taken for a drop target.
    dropTargets.emplace_back(window);
}

bool SetupActions::eventFilter(QObject* watched, QEvent* event)
{
    const bool dropTarget = watched == host.actionWindow() ||
                            std::any_of(dropTargets.begin(), dropTargets.end(),
                                        [watched](const QPointer<QWidget>& w) { return w == watched; });
    if (!dropTarget) {
        // A window being destroyed is hidden once more from QWidget's own
        // destructor, when it is no Wave Generator any longer: qobject_cast
        // tells, and its boxes are not read then.
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            if (auto* generator = qobject_cast<WaveGeneratorForm*>(watched)) {
                lab.setWave(generator->settings());
                // Closed by its frame, it waits to be deleted: no setup is
                // put in its boxes any more.
                if (event->type() == QEvent::Close && waveForm == generator) waveForm = nullptr;
            }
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
    const QString file = currentFile();
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    const QString path = dialogs.chooseOpenFile(dialogParent(nullptr), tr("Open setup"), folder);
    if (!path.isEmpty()) openSetup(path);
}

// Save writes the file the title names; an example, or a setup of no file,
// is saved as.
bool SetupActions::saveClicked()
{
    const QString file = currentFile();
    if (file.isEmpty() || readOnly() || isExampleFile(file)) return saveAsClicked();
    return saveTo(file, lab.identity().localFile);
}

bool SetupActions::saveAsClicked()
{
    const QString file = currentFile();
    const QString suggested = file.isEmpty() ? QStringLiteral("setup.tamsevo.json") : file;
    const QString path = dialogs.chooseSaveFile(dialogParent(nullptr), tr("Save setup as"), suggested);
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
    const QStringList folders = examplesFolders();
    return folders.isEmpty() ? QString() : folders.front();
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
