#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/boundaries.h"
#include "model/labmodel.h"
#include "setups/qt/setuphost.h"
#include "setups/setup.h"
#include "source/sourcetable.h"

class MaterialDesignForm;
class InstrumentsForm;
class ParamForm;
class QAction;
class QMenu;
class QWidget;
class WaveGeneratorForm;

// What to do with unsaved edits before the program ends.
enum class SaveChoice { save, discard, cancel };

// The dialogs the setups meet; members, so that a test puts its own in and
// no real dialog opens.
struct SetupDialogs {
    // The file to open, or an empty text when the user cancels.
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder)> chooseOpenFile;
    // The file to save to, starting at suggested; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)> chooseSaveFile;
    // Tells the user that a setup could not be opened or saved, and why.
    std::function<void(QWidget* parent, const QString& caption, const QString& message)> reportFailure;
    // Shows an opened setup's description: what to watch and what to measure.
    std::function<void(QWidget* parent, const QString& name, const QString& description)> showDescription;
    // Asks whether the edits to the setup named name are saved first.
    std::function<SaveChoice(QWidget* parent, const QString& name)> askSaveChanges;
    // Shows the setup's name and description for editing; false when cancelled.
    std::function<bool(QWidget* parent, std::string& name, std::string& description)> editNameAndDescription;

    // QFileDialog, a warning box and a box that does not block the run.
    SetupDialogs();
};

// The main window's setups: open, save, the recent ones, the examples, undo
// and redo of every change to the profile and the setup, and the Reset that
// keeps the setup. One object for the main window and any other window that
// shows the same actions in its menus. All of it is opt-in: its keys and
// menu entries are new, and until one is used nothing of the program
// changes. It serves the lab model and asks the window it serves only what
// SetupHost names: the workspace needs no main window.
class SetupActions : public QObject, public LabObserver {
    Q_OBJECT
public:
    SetupActions(LabModel& model, SetupHost& host);
    ~SetupActions() override;

    // Each action's objectName is its member's name.
    QAction* openAction;   // "Open setup...", Ctrl+O
    QAction* saveAction;   // "Save setup", Ctrl+S: to the file last opened or saved, else as Save as
    QAction* saveAsAction; // "Save setup as...", Ctrl+Shift+S
    QAction* undoAction;   // Ctrl+Z
    QAction* redoAction;   // Ctrl+Shift+Z
    QAction* resetAction;  // "Reset", Ctrl+R
    QAction* nameAction;   // "Name and description...": shows both, to read or edit
    QMenu* recentMenu;     // "Recent setups": the last ones opened or saved, newest first
    QMenu* examplesMenu;   // "Examples": one entry per example, by its name

    // The lab model's one undo stack, as these actions undo and redo it.
    CommandStack* undoStack() const { return undo; }
    SetupDialogs dialogs;

    // The setup as the program holds it now.
    Setup currentSetup();
    // The file last opened or saved; empty for none and for an example.
    QString currentFile() const;
    // The setup came from an example: Save writes it only to a file of its own.
    bool readOnly() const;

    // Opens the setup at path: on success the run starts afresh from it, its
    // description is shown when it has one, and true; otherwise one message
    // in a box and nothing changes.
    bool openSetup(const QString& path);
    // The same for a file named by the file system's own bytes, as the
    // command line gives them: a name that is not UTF-8 does not survive a
    // QString, and Save writes back to the same bytes.
    bool openLocalSetup(const std::string& localName);
    // Writes the current setup to path, whole or not at all.
    bool saveSetup(const QString& path);
    // The fields, the ends' memory, the step count and the traces cleared;
    // the profile, the ends' flags, the source and the probes kept. A stopped
    // run stays stopped.
    void reset();

    // Before the program ends: with edits not saved, asks whether to save
    // them (and saves), discard them or go on; true when the program may end.
    bool confirmEnd(QWidget* parent);
    // The setup's description in a box of its own over parent, or over the
    // active window; nothing without one.
    void showDescription(QWidget* parent = nullptr);
    // Setup > Name and description...: an edit is one step to undo.
    bool editNameAndDescription(QWidget* parent = nullptr);

    // Whether path is, or would be, a file in an examples folder.
    static bool isExampleFile(const QString& path);

    void labChanged(LabModel& model, unsigned changes) override;

    // The kinds of edit, each one command on the undo stack.
    enum class Edit { profile, ends, newLine, probes, sourceModes, wave, spectrum, pace, labSource };
    // An edit a window has just made: one step to undo, which keeps only
    // what an edit of its kind changes (the profile, the ends, the boxes),
    // from its value as the last step left it to its value now; a new line
    // is the line whole. Edits of the source's boxes, the
    // spectrum's boxes or the pace made one after the other are one step, as
    // typing a number is. What a face does as it is told of a step (a box
    // that follows the profile) is no step of its own.
    void edited(Edit kind);
    // The line as loaded: what the first edit is an edit of.
    void takeBaseline();

    // Instruments built: what it adds to the setup (its spectrum's probes
    // and steps, as its boxes start) is no edit; its boxes' edits are.
    void instrumentsBuilt();

    // A setup file dropped on window opens as one dropped on the main
    // window does.
    void acceptDropsOn(QWidget* window);

    // The windows whose changes are taken onto the stack, each once created.
    void watchWaveGenerator(WaveGeneratorForm* form);
    void watchMaterialDesign(MaterialDesignForm* form);
    void watchParamForm(ParamForm* form);

    // The recent files, newest first, at most mostRecent.
    static constexpr int mostRecent = 8;
    QStringList recentFiles() const { return recent; }

    // The first examples folder that exists: under the prefix the program is
    // installed in (../share/tamsevo/examples from its executable) or, in the
    // build tree, the copy beside it; empty when there is none.
    static QString examplesFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SetupCommand;
    // What a step of the undo stack gives back. The fields, the ends'
    // memory, the counters and the table go with it only where the step
    // cleared them.
    struct RunFields {
        std::vector<double> ex, hy;
        AbsorbingEnds ends;
        std::int32_t stepCount = 0;
        double elapsedLength = 0;
        double elapsedSeconds = 0;
        SourceTable source;
    };
    // The whole state, kept by the steps that replace it whole (an open, a
    // Reset, a new line) and as the last step left it: a window edits the
    // line or its boxes in place before it tells, so the value before an
    // edit is read from here.
    struct State {
        Setup setup; // without its profile, which eps holds cell by cell
        std::vector<float> eps;
        std::optional<RunFields> fields;
        // The setup's file and name, given back by an open and its undo, so
        // that Save writes the file the title names.
        std::optional<SetupIdentity> identity;
    };
    QWidget* dialogParent(QWidget* asked) const;
    // Tells the faces of a step; the next step starts from what they leave.
    void tellFaces(unsigned changes);
    State capture(bool withFields);
    void restore(const State& state, unsigned changes);
    void putOnWindows(const Setup& setup, bool wave, bool steps = true);
    void putSpectrumSteps(InstrumentsForm& instruments, std::int32_t steps);
    void clearTraces();
    void pushStep(const QString& text, const State& before, const State& after, unsigned changes,
                  int kind = -1);
    // The edits the model announces, each one command that keeps only the
    // value its edit changed: from what the last step left to what the
    // model holds now. Undone, it puts that value back and nothing else.
    bool recording() const;
    void recordPace();
    void recordProbes();
    void recordSourceModes();
    void recordLabSource();
    // The edits a window makes in place before it tells (an Accept, an end
    // switched, a box typed into): the value before is the one the last
    // step left.
    void recordProfile();
    void recordEnds();
    void recordWave();
    void recordSpectrum();
    void pushValueStep(std::unique_ptr<Command> command, unsigned changes = 0);
    void stepLeft();
    void putProbes(const std::vector<int>& cells);

    bool openFile(const QString& path, bool example);
    bool openFile(const QString& path, const std::string& local, bool example);
    bool saveTo(const QString& path, const std::string& local);
    void openClicked();
    bool saveClicked();
    bool saveAsClicked();
    void remember(const QString& path);
    void rebuildRecentMenu();
    void rebuildExamplesMenu();

    SetupHost& host;
    LabModel& lab;
    CommandStack* undo;
    State lastSeen;       // the setup as the last step left it
    bool seen = false;    // lastSeen holds a state of the loaded line
    bool telling = false; // the faces are being told of a step
    QStringList recent;
    QPointer<WaveGeneratorForm> waveForm;
    std::vector<QPointer<QWidget>> dropTargets; // beside the host's window
    bool restoring = false;
    std::vector<int> probesLeftOut; // of the setup being opened, beyond what Instruments holds
    QString stepsChanged; // of the setup being opened: its spectrum's count, when the box cannot hold it
};
