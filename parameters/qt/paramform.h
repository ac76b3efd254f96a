#pragma once

#include "platform/qt/childwindow.h"
#include "run/runloop.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;

// The Problem parameters window: the absorbing ends, the dimension, and the
// Accept that re-initialises the problem.
class ParamForm : public ChildWindow {
    Q_OBJECT
public:
    // Switches the ends of run's simulation and re-initialises it.
    explicit ParamForm(RunLoop& run);

    // The three boxes show the flags: each side its own end, "all" ticked
    // when both ends absorb. No flag changes.
    void showFlags();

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyBCallClick();
    void applyBCleftClick();
    void applyBCrightClick();
    void oneDimOptionClick();
    void twoDimOptionClick();
    void threeDimOptionClick();
    void okCommandClick();
    // "Apply to all sides" ticked exactly while both ends absorb.
    void showAllSides();

    RunLoop& run;
    Simulation& sim;
};
