#pragma once

#include "platform/qt/childwindow.h"
#include "run/runloop.h"

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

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
    // Holds materialMap. Where the window fits the screen it is just the
    // strip's size; where it does not, it ends with the window at the
    // screen's right edge and scrolls the strip, still one pixel a cell.
    QScrollArea* materialMapArea;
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

    // Clears the strip and draws the line's profile on it, in the pen mode
    // the strip has: at every show, after each Accept, and when the line is
    // initialised anew while the window is open.
    void showProfile();

    // True while the strip is scrolled because the window does not fit.
    bool stripScrolls() const { return narrow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's size and the places under the strip, from the described
    // ones and the screen: unchanged where the window fits, otherwise ending
    // at the screen's right edge with the strip's scroll bar pushing the
    // controls under it down by its height.
    void fitToScreen();
    // While a drag holds the pointer near an edge of the scrolled strip.
    void dragScrollTick();
    void followDrag(int button, int shift, float x, float y);

    void materialMapMouseDown(int button, int shift, float x, float y);
    void nameForAssistiveTechnology();
    void materialMapMouseMove(int button, int shift, float x, float y);
    void materialMapMouseUp(int button, int shift, float x, float y);
    void inputDCChange();
    void inputDCLostFocus();
    void acceptCommandClick();

    RunLoop& run;
    Simulation& sim;
    bool loaded = false;
    bool narrow = false;
    QSize frameFitted; // the frame's extra size when the window was last fitted
    QTimer* dragScroll;
    int dragButton = 0; // of the last move of a drag
    int dragShift = 0;
    QPoint dragPointer; // the pointer in the strip area's viewport, at the last move
};
