#pragma once

#include "platform/qt/childwindow.h"

class MaterialDesignForm;

// The Materials Design window: created and loaded at its first show, hidden
// by Accept, destroyed by its frame's close control.
void showMaterialDesign();
MaterialDesignForm* materialDesign();

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MaterialDesignForm : public ChildWindow {
    Q_OBJECT
public:
    MaterialDesignForm();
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
};
