#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "lab/measurement.h"
#include "lab/probes.h"
#include "lab/qt/checkedspinbox.h"
#include "lab/qt/labfiles.h"
#include "model/labmodel.h"
#include "run/runloop.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class QValueAxis;

// The window "Instruments": the run's pace, single and counted steps, the
// source's modes, probes with a chart-recorder trace each, the line's energy
// and time, and a spectrum measured in a worker thread. Its close only hides
// it: the probes, settings and last spectrum stay until it is shown again.
// Ordinary Qt with layouts, since no twips describe it; members and
// objectNames are the control names.
//
// Its controls sit on four panels that another window may take into docks
// of its own and give back: the same widgets, so both windows show and
// drive one set of instruments.
class InstrumentsForm : public QWidget, public LabObserver {
    Q_OBJECT
public:
    // A view of model, whose simulation run steps.
    InstrumentsForm(LabModel& model, RunLoop& run, ExportDialogs& dialogs);
    ~InstrumentsForm() override;

    // The probes, each recorded from the next step on; false when the cell is
    // not one of the line, already probed, or maxProbes are there.
    static constexpr int maxProbes = 8;
    bool addProbe(int cell);
    // Why addProbe would refuse the cell, as its note says it; empty when it
    // would take it.
    QString probeRefusal(int cell) const;
    bool removeProbe(int cell);
    const Probes& probes() const { return lab.recorder().probes; }
    // Empties every probe's record and its chart, keeps the probes: a run
    // started afresh records from its next step.
    void clearTraces();

    // The readouts and traces from the simulation as it is now; the window
    // does this a few times a second while shown.
    void refresh();
    static constexpr int refreshMilliseconds = 250;
    // Steps a trace shows, the newest at its right.
    static constexpr int traceWindow = 2000;

    // The refresh timer runs: only during a run, with a panel in sight.
    bool refreshing() const;

    // The pace slider runs from 10 to 100,000 steps a second, a hundred
    // positions a decade.
    static int sliderPosition(double pace);
    static double sliderPace(int position);

    // A spectrum measurement is running in the worker thread.
    bool measuring() const { return worker.joinable(); }
    // The last measurement that ended, or nullptr.
    const Measurement* lastMeasurement() const { return measured.get(); }
    // The last spectrum was measured on a setup that has changed since: it
    // stays on show, marked so, until the next Measure.
    bool spectrumStale() const { return lab.spectrumStale(); }

    void labChanged(LabModel& model, unsigned changes) override;

    void exportTraces();
    void exportSpectrum();

    // The panels: the pace, steps and readouts; the source's modes; the
    // probes with their traces; the spectrum. Each lives in this window until
    // another takes it (by making it a child of its own, a QDockWidget's
    // setWidget for one); returnPanel puts it back in its place here. A panel
    // whose new parent is destroyed comes back by itself instead of going
    // with it, and a panel still away when this window goes is deleted with
    // it.
    QWidget* runPanel() const { return panelWidgets[runSlot]; }
    QWidget* sourceModesPanel() const { return panelWidgets[sourceSlot]; }
    QWidget* probesPanel() const { return panelWidgets[probesSlot]; }
    QWidget* spectrumPanel() const { return panelWidgets[spectrumSlot]; }
    std::vector<QWidget*> panels() const;
    void returnPanel(QWidget* panel);
    bool isPanelHome(const QWidget* panel) const;

    // The main window this one stays above, as a window manager keeps a
    // transient window over its parent.
    void setCompanion(QWidget* window);

    CheckedSpinBox* paceBox;
    QCheckBox* flatOutCheck;
    QSlider* paceSlider;
    QPushButton* stepCommand;
    CheckedSpinBox* runCountBox;
    QPushButton* runCommand;
    QRadioButton* repeatOption;
    QRadioButton* onceOption;
    QRadioButton* hardOption;
    QRadioButton* transparentOption;
    QComboBox* labSourceBox;    // the table, a tone burst or a continuous sine
    QLineEdit* labFrequencyBox; // the lab source's frequency, cycles a step
    QLineEdit* labPeriodsBox;   // the tone burst's length in periods
    QLabel* labWavelengthLabel; // the frequency as a vacuum wavelength in cells
    QLabel* labSourceNote;      // why a lab source was not taken
    QLabel* stepLabel;
    QLabel* lineTimeLabel; // the main window's clock
    QLabel* timeLabel;     // the Wave Generator's clock
    QLabel* energyLabel;
    QLabel* runNote; // why an entry in the run panel was refused
    CheckedSpinBox* probeCellBox;
    QPushButton* addProbeCommand;
    QListWidget* probeList;
    QPushButton* removeProbeCommand;
    QPushButton* exportTracesCommand;
    QLabel* probesNote; // why a probe was not added
    QScrollArea* traceArea;
    QLabel* noProbesLabel; // in the traces' column while there is no probe
    CheckedSpinBox* reflectCellBox;
    CheckedSpinBox* transmitCellBox;
    CheckedSpinBox* measureStepsBox;
    QCheckBox* measureAutoCheck; // the measurement chooses its steps
    QLabel* spectrumNote;        // why an entry was refused
    QLabel* measureProblemLabel; // beside Measure: why this setup cannot be measured
    QPushButton* measureCommand;
    QPushButton* cancelCommand;
    QProgressBar* measureProgress;
    QLabel* measureStatus;
    QChartView* spectrumView;
    QPushButton* exportSpectrumCommand;

    // One chart per probe, in the probes' order.
    struct Trace {
        QChartView* view;
        QLineSeries* series;
        QValueAxis* steps;
        QValueAxis* field;
    };
    const std::vector<Trace>& traces() const { return traceCharts; }

signals:
    // A probe was added or removed.
    void probesChanged();
    // A panel is back in this window, by returnPanel or by its host's end.
    void panelReturned(QWidget* panel);
    // A measurement ended: done, cancelled or refused.
    void measurementEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum Slot { runSlot, sourceSlot, probesSlot, spectrumSlot, slotCount };
    QWidget* buildRunBox();
    QWidget* buildSourceBox();
    QWidget* buildProbesBox();
    QWidget* buildSpectrumBox();
    void nameForAssistiveTechnology();

    void flatOutCheckToggled(bool checked);
    void paceSliderChange(int position);
    void paceBoxChange(int stepsPerSecond);
    void stepCommandClick();
    void runCommandClick();
    void sourceModeClick();
    void labSourceEdit();
    void showLabSource();
    LabSource labSourceOfBoxes(QString& refusal) const;
    void addProbeCommandClick();
    void removeProbeCommandClick();
    void measureCommandClick();
    void cancelCommandClick();

    void placePanel(Slot slot, QWidget* panel, QWidget* holder);
    void panelMoved(Slot slot);
    void followVisibility();
    bool panelSeen() const;
    void fitScreen();
    static void showNote(QLabel* note, const QString& text);
    void showPace();
    void probesEdited();
    void rebuildTraces();
    void refreshTraces();
    void refreshReadouts();
    void finishMeasurement(std::shared_ptr<Measurement> result);
    void plotSpectrum();
    MeasurementSetup setupToMeasure() const;
    // The problem of the setup as it stands, shown beside Measure; looked
    // for again only when the setup changed.
    std::string checkMeasureSetup();
    bool fitStepsBox(const MeasurementSetup& setup);
    static class QCategoryAxis* wavelengthAxis(const FrequencyBand& band, float courantFactor);

    void showSpectrumAge();
    void tellSpectrumSettings();

    LabModel& lab;
    RunLoop& run;
    Simulation& sim;
    ExportDialogs& dialogs;
    std::vector<Trace> traceCharts;
    // What the traces show: a refresh with nothing new draws nothing.
    std::size_t tracesShownSize = 0;
    std::int32_t tracesShownStep = -1;
    std::uint64_t tracesShownRestarts = 0;
    bool tracesStale = true;
    QVBoxLayout* traceLayout = nullptr;
    QWidget* panelWidgets[slotCount] = {};
    QWidget* panelHolders[slotCount] = {};
    QMetaObject::Connection hostWatch[slotCount];
    QPointer<QWidget> companion;
    bool placed = false;
    QChart* spectrumChart = nullptr;
    class QTimer* refreshTimer = nullptr;

    std::thread worker;
    std::atomic<bool> cancelRequested{false};
    std::shared_ptr<Measurement> measured;
    MeasurementSetup checkedSetup;
    bool setupChecked = false;
    std::string setupProblem;
    float measuringCourantFactor = 0.5f, measuredCourantFactor = 0.5f;
    std::uint64_t measuringGeneration = 0; // of the setup the running measurement copied
    QString measuredText;                  // the status of the last spectrum, as it was measured
    QString shownFrequency, shownPeriods;  // the lab source's boxes as last taken or shown
};
