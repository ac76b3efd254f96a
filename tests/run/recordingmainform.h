#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recordingsurface.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "source/sourcetable.h"
#include "support/scriptedwindowsystem.h"
#include "views/mainformport.h"

// A main window for the run's tests: it keeps every caption written into its
// labels, draws its views on recorders so redraws can be counted, yields at
// the end of its layout as the real window does, and its Wave Generator
// builds a table of distinct samples when it is first loaded, shown or not,
// as that window's loading does.
class RecordingMainForm : public MainFormPort {
public:
    RecordingMainForm(SourceTable& source, WindowSystem& system) : source(source), system(system) {}

    void setSizeLabel(const std::string& caption) override { sizeLabels.push_back(caption); }
    void setTimeLabel(const std::string& caption) override { timeLabels.push_back(caption); }
    void layOut() override
    {
        ++layOuts;
        system.yield();
    }
    DrawingSurface* fieldMap() override { return &fieldSurface; }
    DrawingSurface* materialsPlot() override { return &materialsSurface; }
    void showWaveGenerator() override
    {
        ++waveGeneratorShows;
        loadWaveGenerator();
    }
    void loadWaveGenerator() override
    {
        if (waveGeneratorLoaded) return;
        waveGeneratorLoaded = true;
        source.sampleCount = 150;
        source.sourceSamples.assign(source.sampleCount + 1, 0.0);
        for (int i = 1; i <= source.sampleCount; ++i) source.sourceSamples[i] = sample(i);
        source.sourceReady = flagTrue;
    }

    static double sample(int i) { return 0.01 * i; }

    int fieldRedraws() const { return clears(fieldSurface); }
    int materialsRedraws() const { return clears(materialsSurface); }

    std::vector<std::string> sizeLabels;
    std::vector<std::string> timeLabels;
    int layOuts = 0;
    int waveGeneratorShows = 0;
    bool waveGeneratorLoaded = false;
    RecordingSurface fieldSurface;
    RecordingSurface materialsSurface;

private:
    static int clears(const RecordingSurface& surface)
    {
        return static_cast<int>(
            std::count_if(surface.calls.begin(), surface.calls.end(),
                          [](const RecordingSurface::Call& call) { return call.op == "Cls"; }));
    }

    SourceTable& source;
    WindowSystem& system;
};

// A fresh simulation as at program start, shown on a recording main window,
// with a scripted window system and the run loop over them. Build one per
// test (or emplace a new one) instead of resetting anything.
struct RecordedProgram {
    explicit RecordedProgram(int maxYields) : windows(maxYields) {}
    RecordedProgram(const RecordedProgram&) = delete;
    RecordedProgram& operator=(const RecordedProgram&) = delete;

    Simulation sim;
    ScriptedWindowSystem windows;
    RecordingMainForm form{sim.source, windows};
    RunLoop run{sim, form, windows};
};
