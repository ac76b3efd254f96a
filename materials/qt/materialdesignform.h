#pragma once

#include "platform/qt/childwindow.h"
#include "run/runloop.h"

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Materials Design window: the profile of the line, a range dragged on it
// or a train of layers, and the value Accept gives them.
class MaterialDesignForm : public ChildWindow {
    Q_OBJECT
public:
    // Edits the line of run's simulation and redraws run's main strip.
    explicit MaterialDesignForm(RunLoop& run);
    ~MaterialDesignForm() override;

    // Runs once, before the first show of each window created.
    void materialDesignLoad();

    PictureBox* materialMap;
    QLabel* pointerDC;
    QLineEdit* inputDC;
    QPushButton* acceptCommand;
    QGroupBox* periodicFrame;
    QCheckBox* periodicCheck;
    QLabel* Label1;
    QLineEdit* emptyText;
    QLabel* Label2;
    QLineEdit* filledText;
    QLabel* Label3;
    QLineEdit* startText;
    QLabel* Label4;
    QLineEdit* numberText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void materialMapMouseDown(int button, int shift, float x, float y);
    void materialMapMouseMove(int button, int shift, float x, float y);
    void materialMapMouseUp(int button, int shift, float x, float y);
    void inputDCChange();
    void inputDCLostFocus();
    void acceptCommandClick();

    RunLoop& run;
    Simulation& sim;
};
