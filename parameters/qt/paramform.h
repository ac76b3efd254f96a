#pragma once

#include "platform/qt/childwindow.h"

class ParamForm;

// The Problem parameters window: created at its first show, hidden by
// Accept, destroyed by its frame's close control.
void showParamForm();
ParamForm* paramForm();

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class ParamForm : public ChildWindow {
    Q_OBJECT
public:
    ParamForm();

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
};
