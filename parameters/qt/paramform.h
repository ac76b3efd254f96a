#pragma once

#include "platform/qt/childwindow.h"
#include "run/runloop.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The Problem parameters window: the absorbing ends, the dimension, and the
// Accept that re-initialises the problem.
class ParamForm : public ChildWindow {
    Q_OBJECT
public:
    // Switches the ends of run's simulation and re-initialises it.
    explicit ParamForm(RunLoop& run);

    QGroupBox* problemDimensions;
    QRadioButton* oneDimOption;
    QRadioButton* twoDimOption;
    QRadioButton* threeDimOption;
    QGroupBox* absorbingBC;
    QCheckBox* applyBCleft;
    QCheckBox* applyBCright;
    QCheckBox* applyBCall;
    QGroupBox* pulseSourceFrame;
    QRadioButton* sourceOption[1];
    QRadioButton* sourceOption2;
    QRadioButton* sourceOption4;
    QPushButton* okCommand;

private:
    void applyBCallClick();
    void applyBCleftClick();
    void applyBCrightClick();
    void oneDimOptionClick();
    void twoDimOptionClick();
    void threeDimOptionClick();
    void okCommandClick();

    RunLoop& run;
    Simulation& sim;
};
