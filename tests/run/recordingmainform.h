#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/initroutines.h"
#include "platform/recordingsurface.h"
#include "platform/windowsystem.h"
#include "source/lightsourceroutines.h"
#include "views/mainformport.h"

// A main window for the engine's tests: it keeps every caption written into
// its labels, draws its views on recorders so redraws can be counted, yields
// at the end of its layout as the real window does, and its Wave Generator
// builds a table of distinct samples on first show, as that window's loading
// does.
class RecordingMainForm : public MainFormPort {
public:
    void setSizeLabel(const std::string& caption) override { sizeLabels.push_back(caption); }
    void setTimeLabel(const std::string& caption) override { timeLabels.push_back(caption); }
    void layOut() override
    {
        ++layOuts;
        windowSystem().yield();
    }
    DrawingSurface* fieldMap() override { return &fieldSurface; }
    DrawingSurface* materialsPlot() override { return &materialsSurface; }
    void showWaveGenerator() override
    {
        ++waveGeneratorShows;
        if (waveGeneratorLoaded) return;
        waveGeneratorLoaded = true;
        sampleCount = 150;
        sourceSamples.assign(sampleCount + 1, 0.0);
        for (int i = 1; i <= sampleCount; ++i) sourceSamples[i] = sample(i);
        sourceReady = flagTrue;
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
        return static_cast<int>(std::count_if(surface.calls.begin(), surface.calls.end(),
                                              [](const RecordingSurface::Call& call) { return call.op == "Cls"; }));
    }
};

// Installs a RecordingMainForm for the life of the object.
struct InstalledMainForm {
    InstalledMainForm() { installMainForm(&form); }
    ~InstalledMainForm() { installMainForm(nullptr); }
    InstalledMainForm(const InstalledMainForm&) = delete;
    InstalledMainForm& operator=(const InstalledMainForm&) = delete;
    RecordingMainForm form;
};
