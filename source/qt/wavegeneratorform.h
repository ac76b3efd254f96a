#pragma once

#include <cstdint>

#include "platform/qt/childwindow.h"
#include "run/simulation.h"
#include "source/synthesis.h"

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class UnitScale;

// The Wave Generator window: the source's settings, the plot of its table,
// the time scale and the choice of source type. The members and their
// objectNames are the control names; a member k of a control array is named
// "magnText(k)", "optionCheck(k)" or "sourceOption(k)".
class WaveGeneratorForm : public ChildWindow {
    Q_OBJECT
public:
    // Edits the source of sim, and injects into its line.
    explicit WaveGeneratorForm(Simulation& sim);
    ~WaveGeneratorForm() override;

    // The settings as the controls hold them at this moment.
    WaveSettings settings() const;

    void waveGeneratorFormLoad();

    // Puts settings in the boxes, each box's own handler running as when it
    // is typed, but with no table built on the way: the caller builds it
    // once, from the same settings, and plots it.
    void putSettings(const WaveSettings& settings);

signals:
    // The time scale shown anew, with the unit caption it shows.
    void timeScaleShown(const QString& unit);

public:
    PictureBox* wgPlot;
    QLabel* Label12;
    QLabel* Label1;
    QLineEdit* timeStepsText;
    QLabel* Label5;
    QLineEdit* realTimeText;
    QLabel* timeUnitLabel;
    QLabel* cooLabel;
    UnitScale* Label6;
    QLabel* Label7;
    QLabel* timeStepLabel;
    QSlider* timeSlider;
    QLabel* Label8;
    QGroupBox* Frame1;
    QRadioButton* sourceOption[3];
    QLineEdit* magnText[5];
    QCheckBox* optionCheck[5];
    QLineEdit* sigmaText;
    QLabel* Label13;
    QLabel* sigmaLabel;
    QLineEdit* superposText;
    QLabel* Label2;
    QLabel* Label10;
    QLineEdit* pulseRateText;
    QLabel* Label9;
    QLineEdit* pulseNoText;
    QPushButton* acceptCommand;

private:
    void acceptCommandClick();
    void magnTextChange(int index);
    void optionCheckClick(int index);
    void superposTextChange();
    void sigmaTextChange();
    void timeStepsTextChange();
    void realTimeTextChange();
    void timeSliderChange();
    void sourceOptionClick(int index);
    void wgPlotMouseMove(int button, int shift, float x, float y);
    void nameForAssistiveTechnology();

    void synthesise();
    void showTimeScale();

    Simulation& sim;
    int selectedSource = 0;
    bool superposLimited = false; // superposText shows that its number is beyond the work bound
    bool synthesisHeld = false;   // putSettings is filling the boxes
};
