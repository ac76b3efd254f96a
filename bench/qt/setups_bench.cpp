// Opening a setup with the Wave Generator open (Arg 1) against the same open
// with no Wave Generator (Arg 0): the window shows the setup's boxes, each
// box's own Change runs, and the table is still built only once, so both
// should cost the same. The setup is a heavy one: a sinusoidal wave packet of many
// superpositions over the longest table.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "files/csvwriter.h"
#include "model/labmodel.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "setups/qt/setupactions.h"
#include "setups/setupfile.h"
#include "source/qt/wavegeneratorform.h"
#include "views/qt/mainform.h"

namespace {

using Clock = std::chrono::steady_clock;

Setup heavySetup(int variant)
{
    Setup setup;
    setup.name = "heavy";
    setup.wave.timeStepsText = "1000";
    for (int k = 0; k < 5; ++k) setup.wave.optionChecked[k] = k == 1;
    // Two setups that differ, so that each open changes every box it sets.
    setup.wave.superposText = variant == 0 ? "1000" : "1001";
    setup.wave.magnText[1] = variant == 0 ? "1" : "0.9";
    return setup;
}

void BM_OpenSetup(benchmark::State& state)
{
    QTemporaryDir folder;
    QString files[2];
    for (int v = 0; v < 2; ++v) {
        files[v] = folder.filePath(QStringLiteral("heavy%1.json").arg(v));
        replaceFile(QFile::encodeName(files[v]).toStdString(), setupText(heavySetup(v)));
    }
    QtWindowSystem system(false);
    Simulation sim;
    LabModel lab(sim);
    MainForm form(lab, system);
    form.load();
    SetupActions& setups = *form.setupActions();
    setups.dialogs.showDescription = [](QWidget*, const QString&, const QString&) {};
    setups.dialogs.reportFailure = [](QWidget*, const QString&, const QString&) {};
    const bool withGenerator = state.range(0) == 1;
    form.showWaveGeneratorForm();
    if (!withGenerator) form.waveGeneratorForm()->close();
    QCoreApplication::processEvents();
    int opened = 0;
    for (auto _ : state) {
        if (!setups.openSetup(files[opened % 2])) state.SkipWithError("the setup did not open");
        ++opened;
    }
    state.SetLabel(withGenerator ? "with the Wave Generator open" : "without the Wave Generator");
    if (withGenerator != (form.waveGeneratorForm() != nullptr))
        state.SkipWithError("the Wave Generator was not as asked");
}
BENCHMARK(BM_OpenSetup)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
