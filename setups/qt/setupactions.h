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
#include "setups/setup.h"
#include "source/sourcetable.h"

class MainForm;
class MaterialDesignForm;
class InstrumentsForm;
class ParamForm;
class QAction;
class QMenu;
class QUndoStack;
class QWidget;
class WaveGeneratorForm;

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

    // QFileDialog, a warning box and a box that does not block the run.
    SetupDialogs();
};

// The main window's setups: open, save, the recent ones, the examples, undo
// and redo of every change to the profile and the setup, and the Reset that
// keeps the setup. One object for the main window and any other window that
// shows the same actions in its menus. All of it is opt-in: its keys and
// menu entries are new, and until one is used nothing of the program
// changes.
class SetupActions : public QObject {
    Q_OBJECT
public:
    explicit SetupActions(MainForm& form);
    ~SetupActions() override;

    // Each action's objectName is its member's name.
    QAction* openAction;   // "Open setup...", Ctrl+O
    QAction* saveAction;   // "Save setup", Ctrl+S: to the file last opened or saved, else as Save as
    QAction* saveAsAction; // "Save setup as...", Ctrl+Shift+S
    QAction* undoAction;   // Ctrl+Z
    QAction* redoAction;   // Ctrl+Shift+Z
    QAction* resetAction;  // "Reset", Ctrl+R
    QMenu* recentMenu;     // "Recent setups": the last ones opened or saved, newest first
    QMenu* examplesMenu;   // "Examples": one entry per example, by its name

    QUndoStack* undoStack() const { return undo; }
    SetupDialogs dialogs;

    // The setup as the program holds it now.
    Setup currentSetup();
    // The file last opened or saved; empty for none.
    QString currentFile() const { return file; }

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

    // Takes any change made since the last one it saw (an Accept of
    // Materials Design or Problem parameters, a probe, a source mode) onto
    // the undo stack as one step.
    void noteChanges();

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
    struct State {
        Setup setup; // without its profile, which eps holds cell by cell
        std::vector<float> eps;
        std::optional<RunFields> fields;
    };
    State capture(bool withFields);
    bool sameSetup(const State& a, const State& b) const;
    void restore(const State& state);
    void putOnWindows(const Setup& setup, bool wave, bool steps = true);
    void putSpectrumSteps(InstrumentsForm& instruments, std::int32_t steps);
    void redrawAll();
    void clearTraces();
    void pushStep(const QString& text, const State& before, const State& after);

    bool openFile(const QString& path, bool example);
    bool openFile(const QString& path, const std::string& local, bool example);
    bool saveTo(const QString& path, const std::string& local);
    void openClicked();
    void saveClicked();
    bool saveAsClicked();
    void remember(const QString& path);
    void rebuildRecentMenu();
    void rebuildExamplesMenu();

    MainForm& form;
    QUndoStack* undo;
    State lastSeen;
    bool seen = false; // lastSeen holds a state of the loaded line
    std::string name, description;
    QString file;
    std::string localFile; // file as the file system names it, which file may not hold
    QStringList recent;
    WaveSettings lastWave; // the Wave Generator's boxes when it last closed or a setup set them
    QPointer<WaveGeneratorForm> waveForm;
    std::vector<QPointer<QWidget>> dropTargets; // beside the main window
    bool restoring = false;
    std::vector<int> probesLeftOut; // of the setup being opened, beyond what Instruments holds
    QString stepsChanged;           // of the setup being opened: its spectrum's count, when the box cannot hold it
};
