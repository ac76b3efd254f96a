#pragma once

#include <QWidget>

class ParamForm;

// The Problem parameters window: created at its first show, hidden by
// Accept, destroyed by its frame's close control.
void showParamForm();
ParamForm* paramForm();

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class ParamForm : public QWidget {
    Q_OBJECT
public:
    ParamForm();

    // True after the frame's close control: the window counts as destroyed
    // and the next show builds another one.
    bool closedByUser() const { return closed; }
    // Handlers of this window still on the stack (Accept yields inside).
    bool handlerRunning() const { return handlersRunning > 0; }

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
    void closeEvent(QCloseEvent* event) override;

private:
    struct HandlerScope;

    void applyBCallClick();
    void applyBCleftClick();
    void applyBCrightClick();
    void oneDimOptionClick();
    void twoDimOptionClick();
    void threeDimOptionClick();
    void okCommandClick();

    bool closed = false;
    int handlersRunning = 0;
};
