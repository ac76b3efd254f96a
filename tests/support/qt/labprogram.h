#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "views/qt/mainform.h"

// The main window on the test's window system, loaded and shown, with its
// Wave Generator opened once so that the source table is built, and with
// export dialogs that open nothing: the save dialog answers with nextPath
// (an empty one cancels) and the failure box is only recorded.
template <class System> class LabProgram {
public:
    template <class... Arguments>
    explicit LabProgram(Arguments&&... arguments)
        : system(std::forward<Arguments>(arguments)...), form(sim, system)
    {
        form.exportDialogs.chooseFile = [this](QWidget*, const QString& caption, const QString& suggested,
                                               const QString&) {
            dialogCaptions.push_back(caption);
            suggestedPaths.push_back(suggested);
            return nextPath;
        };
        form.exportDialogs.reportFailure = [this](QWidget*, const QString& caption, const QString& message) {
            failures.push_back(caption + ": " + message);
        };
        form.load();
        form.show();
        form.showWaveGeneratorForm();
        form.waveGeneratorForm()->hide();
    }
    ~LabProgram()
    {
        if (auto* w = form.waveGeneratorForm()) w->close();
        if (auto* w = form.materialDesign()) w->close();
        if (auto* w = form.paramForm()) w->close();
    }
    LabProgram(const LabProgram&) = delete;
    LabProgram& operator=(const LabProgram&) = delete;

    Simulation sim;
    System system;
    MainForm form;
    QString nextPath;
    std::vector<QString> dialogCaptions;
    std::vector<QString> suggestedPaths;
    std::vector<QString> failures;
};
