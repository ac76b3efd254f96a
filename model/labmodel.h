#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lab/measurement.h"
#include "model/commandstack.h"
#include "model/proberecorder.h"
#include "run/simulation.h"
#include "setups/setup.h"

class RunLoop;
class LabModel;

// What a change touched, as a set of bits: an observer redraws only what it
// shows of it.
enum LabChange : unsigned {
    paceChange = 1u << 0,              // the run's pace
    runChange = 1u << 1,               // started, stopped, stepped or reset: the fields and the step count
    probesChange = 1u << 2,            // probes added or removed
    profileChange = 1u << 3,           // the dielectric constants
    endsChange = 1u << 4,              // the absorbing ends' flags
    sourceModesChange = 1u << 5,       // play once or repeat, hard or transparent
    waveChange = 1u << 6,              // the Wave Generator's boxes and the table built from them
    timeUnitChange = 1u << 7,          // the unit of the Wave Generator's time step
    fieldScaleChange = 1u << 8,        // the field view's gain
    identityChange = 1u << 9,          // the setup's name, description, file or read-only state
    modifiedChange = 1u << 10,         // edited since it was last opened or saved, or no longer
    spectrumChange = 1u << 11,         // a spectrum measured, or its setup changed since
    setupOpened = 1u << 12,            // a whole setup replaced the one before
    fieldsChange = 1u << 13,           // the fields and the step count cleared or given back (Reset, Undo)
    historyChange = 1u << 14,          // what Undo and Redo would do
    spectrumSettingsChange = 1u << 15, // the spectrum's probes or steps
    labSourceChange = 1u << 16,        // the lab's own source (tone burst, sine) chosen, changed or dropped
};

// Told of every change to the lab model, with what it touched.
class LabObserver {
public:
    virtual ~LabObserver() = default;
    virtual void labChanged(LabModel& model, unsigned changes) = 0;
};

// The setup as a file knows it: its name and description, the file it was
// last opened from or saved to, and whether that file may be written.
struct SetupIdentity {
    std::string name;
    std::string description; // what to watch and what to measure
    std::string file;        // empty for none
    std::string localFile;   // file as the file system names it, which file may not hold
    bool readOnly = false;   // an example: Save asks for a file of its own
    bool operator==(const SetupIdentity& o) const
    {
        return name == o.name && description == o.description && file == o.file && localFile == o.localFile &&
               readOnly == o.readOnly;
    }
    bool operator!=(const SetupIdentity& o) const { return !(*this == o); }
};

// The one lab: the simulation and every piece of state that a window, the
// workspace or Instruments shows of it, and the one undo stack of their
// edits. Like a document model, it changes only through its own functions
// and tells each of its observers what changed, so that no face polls
// another or keeps a copy of its own.
// The run loop steps the same simulation; the model sets its pace and tells
// when a face has started, stopped, stepped or reset it.
class LabModel {
public:
    explicit LabModel(Simulation& sim);
    LabModel(const LabModel&) = delete;
    LabModel& operator=(const LabModel&) = delete;

    Simulation& simulation() { return sim; }
    const Simulation& simulation() const { return sim; }

    // The run loop that steps the simulation, once the main window has one.
    void attachRunLoop(RunLoop* loop);
    RunLoop* runLoop() const { return loop; }

    // Observers in the order they came; one removed while the others are
    // being told is told nothing more.
    void addObserver(LabObserver* observer);
    void removeObserver(LabObserver* observer);
    // Tells every observer; for a change the model's own functions cannot
    // make (a window's Accept that edited the line in place).
    void announce(unsigned changes);

    // The pace, as RunLoop::setPace takes it: 0 flat out.
    double pace() const;
    void setPace(double stepsPerSecond);
    // The last pace that was not flat out, 0 before any: what a run back
    // from flat out takes up again.
    double lastPace() const { return pacedBefore; }
    // Flat out was chosen: the pace went from a number to flat out.
    bool flatOutChosen() const { return flatOutWasChosen; }
    // The run commands, each told as a runChange; while running every redraw
    // of the loop tells nothing: a face that draws the run looks on its own.
    void start();
    void stop();
    void singleStep();
    void runSteps(std::int32_t n);
    // Running, or being started by start or runSteps: the faces told of
    // the start show the run from its first step.
    bool running() const;
    // The workspace's Start, by the rule of the watchable first run: while
    // the pace is flat out without anybody having chosen it and the line has
    // never run (no run, step or count since the program began, step count
    // 0), the run goes at the normal pace, so a class sees the pulse leave the
    // source instead of a line gone quiet in a third of a second. Otherwise
    // it is start. The main window's Start is start: flat out as it always was.
    void startWatchable();
    // The pace is the one the watchable first run set, not changed since.
    bool firstRunPaced() const { return watchableFirstRun; }

    // The probes and their traces, recorded after every step while any
    // probe exists; Instruments adds and removes them, then tells the cells.
    ProbeRecorder& recorder() { return traces; }
    const ProbeRecorder& recorder() const { return traces; }
    // The probes' cells, in the order they were added.
    const std::vector<int>& probes() const { return probeCells; }
    void setProbes(std::vector<int> cells);

    // The source's modes, as Instruments sets them.
    void setSourceModes(SourcePlay play, SourceInjection injection);

    // The lab's own source in the table's place, kind none for the table.
    // A source set starts its own count from 0, so that a burst chosen
    // mid-run plays from its start; one labSourceProblem refuses is not
    // set, and false says so.
    const LabSource& labSource() const { return sim.source.lab; }
    bool setLabSource(const LabSource& source);
    // The Courant factor a lab source is checked against.
    float labCourantFactor() const;

    // The Wave Generator's boxes as they hold them now, or as a setup left
    // them while the window was closed.
    const WaveSettings& wave() const { return waveBoxes; }
    void setWave(const WaveSettings& settings);
    // The unit caption of the Wave Generator's time step ("fs", "ps", ...),
    // empty until the window has shown one.
    const std::string& timeUnit() const { return unit; }
    void setTimeUnit(const std::string& caption);
    // The Wave Generator's clock as every face reads it: its time step in
    // its unit as the window showed them, or, for a table built without the
    // window (a setup's, or one a lab source's run needed), as the window
    // would show them from its boxes. perStep is 0 without a time step: no
    // table yet, or a time of 0.
    struct WaveClock {
        std::string unit;
        double perStep = 0;
    };
    WaveClock waveClock() const;

    const SetupIdentity& identity() const { return setupIdentity; }
    void setIdentity(const SetupIdentity& identity);

    // The one undo stack: every edit of every face is a command on it.
    static constexpr std::size_t undoSteps = 100;
    CommandStack& history() { return commands; }
    const CommandStack& history() const { return commands; }
    // Edited since the setup was last opened or saved: the stack is away
    // from the state marked clean.
    bool modified() const { return isModified; }

    // Counts every change to what a spectrum measures (the profile, the
    // ends, the table, a setup opened): a spectrum taken at one count is
    // stale at any other.
    std::uint64_t setupGeneration() const { return generation; }
    // The spectrum's probes and steps, as Instruments' boxes hold them;
    // unset until Instruments is built.
    const SpectrumSettings& spectrumSettings() const { return spectrumBoxes; }
    void setSpectrumSettings(const SpectrumSettings& settings);
    // The last spectrum measured and the generation it was measured on.
    void setSpectrum(std::shared_ptr<const Measurement> measured, std::uint64_t measuredOn);
    const Measurement* spectrum() const { return measurement.get(); }
    bool spectrumStale() const { return measurement && measuredGeneration != generation; }

private:
    void tell(unsigned changes);
    void changePace(double stepsPerSecond, bool firstRun);

    Simulation& sim;
    RunLoop* loop = nullptr;
    std::vector<LabObserver*> observers;
    double paceWithoutLoop = 0;
    double pacedBefore = 0;
    bool flatOutWasChosen = false;
    bool watchableFirstRun = false;
    bool hasRun = false;       // started, stepped or counted since the program began
    bool starting = false;     // telling the faces of a start
    bool awaitingLoop = false; // a start's source being built, before the loop runs
    ProbeRecorder traces;
    std::vector<int> probeCells;
    WaveSettings waveBoxes;
    std::string unit;
    SetupIdentity setupIdentity;
    CommandStack commands{undoSteps};
    bool isModified = false;
    std::uint64_t generation = 0;
    SpectrumSettings spectrumBoxes;
    std::shared_ptr<const Measurement> measurement;
    std::uint64_t measuredGeneration = 0;
};
