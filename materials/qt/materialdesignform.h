#pragma once

#include <QWidget>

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

class MaterialDesignForm : public QWidget {
    Q_OBJECT
public:
    MaterialDesignForm();
    ~MaterialDesignForm() override;

    // Runs once, before the first show of each window created.
    void materialDesignLoad();

    // True after the frame's close control: the window counts as destroyed
    // and the next show builds another one.
    bool closedByUser() const { return closed; }
    // Handlers of this window still on the stack (Accept yields inside).
    bool handlerRunning() const { return handlersRunning > 0; }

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
    void closeEvent(QCloseEvent* event) override;

private:
    struct HandlerScope;

    void materialMapMouseDown(int button, int shift, float x, float y);
    void materialMapMouseMove(int button, int shift, float x, float y);
    void materialMapMouseUp(int button, int shift, float x, float y);
    void inputDCChange();
    void inputDCLostFocus();
    void acceptCommandClick();

    bool closed = false;
    int handlersRunning = 0;
};
