#include "materials/qt/materialdesignform.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "materials/strip.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/controls.h"
#include "platform/qt/twips.h"

namespace {

// periodicFrame's design place, which also sets the window's height at load.
constexpr double periodicFrameTop = 2280;
constexpr double periodicFrameHeight = 2055;

}  // namespace

MaterialDesignForm::MaterialDesignForm(RunLoop& run) : run(run), sim(run.simulation())
{
    setObjectName(QStringLiteral("materialDesign"));
    setWindowTitle(QStringLiteral("Materials Design"));
    useDialogFont(this);
    resizeClientTwips(this, 5220, 4440);

    materialMap = makePicture(this, "materialMap");
    placeTwips(materialMap, 120, 0, 4695, 1215);
    materialMap->setForeColour(RGB(255, 255, 0));
    // Moves without a button update the readout too.
    materialMap->setMouseTracking(true);

    pointerDC = makeControl<QLabel>(this, "pointerDC", "DC at pointer");
    placeTwips(pointerDC, 120, 1560, 1815, 255);
    inputDC = makeControl<QLineEdit>(this, "inputDC", "12");
    placeTwips(inputDC, 0, 1920, 1815, 285);
    acceptCommand = makeControl<QPushButton>(this, "acceptCommand", "Accept");
    placeTwips(acceptCommand, 2640, 2880, 2175, 375);
    periodicFrame = makeFrame(this, "periodicFrame", "Periodic dielectric");
    placeTwips(periodicFrame, 0, periodicFrameTop, 2535, periodicFrameHeight);

    periodicCheck = makeControl<QCheckBox>(periodicFrame, "periodicCheck", "Enabled");
    placeTwips(periodicCheck, 120, 240, 2175, 255);
    Label1 = makeControl<QLabel>(periodicFrame, "Label1", "Empty:");
    placeTwips(Label1, 120, 600, 735, 255);
    emptyText = makeControl<QLineEdit>(periodicFrame, "emptyText", "30");
    placeTwips(emptyText, 840, 600, 1575, 285);
    Label2 = makeControl<QLabel>(periodicFrame, "Label2", "Filled:");
    placeTwips(Label2, 120, 960, 615, 255);
    filledText = makeControl<QLineEdit>(periodicFrame, "filledText", "5");
    placeTwips(filledText, 840, 960, 1575, 285);
    Label3 = makeControl<QLabel>(periodicFrame, "Label3", "Start:");
    placeTwips(Label3, 120, 1320, 495, 255);
    startText = makeControl<QLineEdit>(periodicFrame, "startText", "0");
    placeTwips(startText, 840, 1320, 1575, 285);
    Label4 = makeControl<QLabel>(periodicFrame, "Label4", "Number:");
    placeTwips(Label4, 120, 1680, 735, 255);
    numberText = makeControl<QLineEdit>(periodicFrame, "numberText", "3");
    placeTwips(numberText, 840, 1680, 1575, 285);

    connect(materialMap, &PictureBox::mouseDown, this, &MaterialDesignForm::materialMapMouseDown);
    connect(materialMap, &PictureBox::mouseMove, this, &MaterialDesignForm::materialMapMouseMove);
    connect(materialMap, &PictureBox::mouseUp, this, &MaterialDesignForm::materialMapMouseUp);
    // textChanged, not textEdited: the program's own changes raise Change too.
    connect(inputDC, &QLineEdit::textChanged, this, &MaterialDesignForm::inputDCChange);
    // Losing the focus is the FocusOut event, which comes before the clicked
    // button's clicked, so Accept reads a limited value.
    inputDC->installEventFilter(this);
    connect(acceptCommand, &QPushButton::clicked, this, &MaterialDesignForm::acceptCommandClick);
}

MaterialDesignForm::~MaterialDesignForm()
{
    // QWidget's destructor deletes the children after this one has run: a
    // focus change while they go must not reach this window's handlers.
    inputDC->removeEventFilter(this);
    disconnect(inputDC, nullptr, this, nullptr);
}

void MaterialDesignForm::materialDesignLoad()
{
    HandlerScope scope(*this);
    // The profile being edited holds still.
    sim.run.stopRequested = flagTrue;
    const float mapWidth = materialMapWidthTwips(sim.line, twipsPerPixelX());
    const float mapHeight = materialMapHeightTwips(twipsPerPixelY());
    placeTwips(materialMap, 0, 0, mapWidth, mapHeight);
    prepareMaterialMap(sim.line, *materialMap);
    // The window's outer size is its client area here: the frame belongs
    // to the window manager.
    move(twipsToPixelsX(100), twipsToPixelsY(100));
    resizeClientTwips(this, mapWidth + 10.0f, periodicFrameHeight + periodicFrameTop + 500);
    placeTwips(acceptCommand, 2640, mapHeight + 10.0f, 2175, 375);
    drawProfileCurve(sim.line, *materialMap);
    startText->setText(QString::fromStdString(startTextAtLoad(sim.line)));
}

void MaterialDesignForm::materialMapMouseDown(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    ::materialMapMouseDown(sim.line, sim.selection, *materialMap, button, shift, x, y);
}

void MaterialDesignForm::materialMapMouseMove(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    pointerDC->setText(QString::fromStdString(pointerReadout(sim.line, x, y)));
    ::materialMapMouseMove(sim.line, sim.selection, *materialMap, button, shift, x, y);
}

void MaterialDesignForm::materialMapMouseUp(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    ::materialMapMouseUp(sim.line, sim.selection, *materialMap, button, shift, x, y);
}

void MaterialDesignForm::inputDCChange()
{
    HandlerScope scope(*this);
    const std::string text = inputDC->text().toStdString();
    const std::string limited = inputDCUpperLimit(text);
    // setText raises this handler once more, at once, which finds "15".
    if (limited != text) inputDC->setText(QString::fromStdString(limited));
}

void MaterialDesignForm::inputDCLostFocus()
{
    HandlerScope scope(*this);
    std::string text = inputDC->text().toStdString();
    std::string limited = inputDCLowerLimit(text);
    if (limited != text) inputDC->setText(QString::fromStdString(limited));
    text = inputDC->text().toStdString();
    limited = inputDCUpperLimit(text);
    if (limited != text) inputDC->setText(QString::fromStdString(limited));
}

void MaterialDesignForm::acceptCommandClick()
{
    HandlerScope scope(*this);
    // Text can reach the box without the focus ever leaving it (a drop from
    // another program, say): the limits of a focus loss apply here again, so
    // the value assigned is always the 1 to 15 that the box then shows.
    inputDCLostFocus();
    MaterialDesignInputs inputs;
    inputs.inputDC = inputDC->text().toStdString();
    inputs.periodicEnabled = periodicCheck->checkState() != Qt::Unchecked;
    inputs.emptyText = emptyText->text().toStdString();
    inputs.filledText = filledText->text().toStdString();
    inputs.startText = startText->text().toStdString();
    inputs.numberText = numberText->text().toStdString();
    // The main strip's redraw yields: any handler may run there, this
    // window's own close and a new window's show included. The scope keeps
    // this window alive until its Accept is over.
    acceptAssignment(sim.line, sim.selection, inputs, *materialMap);
    run.drawMaterialsView("1D");
    hide();
}

bool MaterialDesignForm::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu opened on the box takes the focus only for a moment:
    // the user is still editing there.
    if (watched == inputDC && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        inputDCLostFocus();
    return QWidget::eventFilter(watched, event);
}
