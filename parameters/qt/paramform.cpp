#include "parameters/qt/paramform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/qt/childwindow.h"
#include "platform/qt/controls.h"
#include "platform/qt/twips.h"

ParamForm::ParamForm(RunLoop& run) : run(run), sim(run.simulation())
{
    setObjectName(QStringLiteral("paramForm"));
    setWindowTitle(QStringLiteral("Form1"));
    useDialogFont(this);
    resizeClientTwips(this, 8160, 8100);

    problemDimensions = makeBoldFrame(this, "problemDimensions", "Dimensions of the problem");
    placeTwips(problemDimensions, 0, 0, 3015, 1095);
    oneDimOption = makeFramedControl<QRadioButton>(problemDimensions, "oneDimOption", "One dimensional (1D)");
    placeTwips(oneDimOption, 120, 240, 2295, 255);
    oneDimOption->setChecked(true);
    twoDimOption = makeFramedControl<QRadioButton>(problemDimensions, "twoDimOption", "Two dimensional (2D)");
    placeTwips(twoDimOption, 120, 480, 2175, 255);
    threeDimOption =
        makeFramedControl<QRadioButton>(problemDimensions, "threeDimOption", "Three dimensional (3D)");
    placeTwips(threeDimOption, 120, 720, 2175, 255);

    absorbingBC = makeBoldFrame(this, "absorbingBC", "Absorbing Boundary Conditions");
    placeTwips(absorbingBC, 0, 1200, 3015, 1215);
    applyBCleft = makeFramedControl<QCheckBox>(absorbingBC, "applyBCleft", "Apply to the left of the grid");
    placeTwips(applyBCleft, 120, 240, 2415, 255);
    applyBCright =
        makeFramedControl<QCheckBox>(absorbingBC, "applyBCright", "Apply to the right of the grid");
    placeTwips(applyBCright, 120, 480, 2415, 255);
    applyBCall = makeFramedControl<QCheckBox>(absorbingBC, "applyBCall", "Apply to all sides");
    placeTwips(applyBCall, 120, 840, 2415, 255);

    pulseSourceFrame = makeBoldFrame(this, "pulseSourceFrame", "Source type and parameters");
    placeTwips(pulseSourceFrame, 3240, 1320, 3855, 3135);
    sourceOption[0] = makeFramedControl<QRadioButton>(pulseSourceFrame, "sourceOption", "Gaussian pulse");
    sourceOption[0]->setProperty("index", 0);
    placeTwips(sourceOption[0], 240, 360, 2655, 255);
    sourceOption2 = makeFramedControl<QRadioButton>(pulseSourceFrame, "sourceOption2", "Sinusoidal pulse");
    placeTwips(sourceOption2, 240, 720, 2295, 255);
    sourceOption4 = makeFramedControl<QRadioButton>(pulseSourceFrame, "sourceOption4", "Square pulse");
    placeTwips(sourceOption4, 120, 1440, 2415, 375);

    okCommand = makeControl<QPushButton>(this, "okCommand", "Accept");
    placeTwips(okCommand, 4800, 5520, 2535, 855);

    // toggled, not clicked: a box changed by the program raises its Click
    // too, and only when its state really changes.
    connect(applyBCall, &QCheckBox::toggled, this, &ParamForm::applyBCallClick);
    connect(applyBCleft, &QCheckBox::toggled, this, &ParamForm::applyBCleftClick);
    connect(applyBCright, &QCheckBox::toggled, this, &ParamForm::applyBCrightClick);
    // An option's Click is its selection by the user, as in the Wave
    // Generator: a click on the option already selected selects nothing and
    // raises none (Qt would still send clicked). Nothing here sets an option
    // after this point, so only the user's selections toggle one on.
    const auto onSelection = [this](void (ParamForm::*handler)()) {
        return [this, handler](bool selected) {
            if (selected) (this->*handler)();
        };
    };
    connect(oneDimOption, &QRadioButton::toggled, this, onSelection(&ParamForm::oneDimOptionClick));
    connect(twoDimOption, &QRadioButton::toggled, this, onSelection(&ParamForm::twoDimOptionClick));
    connect(threeDimOption, &QRadioButton::toggled, this, onSelection(&ParamForm::threeDimOptionClick));
    connect(okCommand, &QPushButton::clicked, this, &ParamForm::okCommandClick);
}

void ParamForm::showFlags()
{
    // A side set to its own flag's state gives its Click nothing to change.
    applyBCleft->setChecked(sim.ends.absorbLeft != flagFalse);
    applyBCright->setChecked(sim.ends.absorbRight != flagFalse);
    showAllSides();
}

// Set without its Click, which would carry an untick into a side whose end
// still absorbs: "all" only says whether both ends absorb.
void ParamForm::showAllSides()
{
    const QSignalBlocker quiet(applyBCall);
    applyBCall->setChecked(sim.ends.absorbLeft != flagFalse && sim.ends.absorbRight != flagFalse);
}

// Every show, the first included: the boxes never open on a state that is
// not the line's.
void ParamForm::showEvent(QShowEvent* event)
{
    showFlags();
    ChildWindow::showEvent(event);
}

void ParamForm::applyBCallClick()
{
    HandlerScope scope(*this);
    const bool ticked = applyBCall->isChecked();
    applyBCleft->setChecked(ticked);
    applyBCright->setChecked(ticked);
}

void ParamForm::applyBCleftClick()
{
    HandlerScope scope(*this);
    sim.ends.absorbLeft = applyBCleft->isChecked() ? flagTrue : flagFalse;
    showAllSides();
}

void ParamForm::applyBCrightClick()
{
    HandlerScope scope(*this);
    sim.ends.absorbRight = applyBCright->isChecked() ? flagTrue : flagFalse;
    showAllSides();
}

void ParamForm::oneDimOptionClick()
{
    HandlerScope scope(*this);
    sim.problemDimension = "1D";
}

void ParamForm::twoDimOptionClick()
{
    HandlerScope scope(*this);
    sim.problemDimension = "2D";
}

void ParamForm::threeDimOptionClick()
{
    HandlerScope scope(*this);
    sim.problemDimension = "3D";
}

void ParamForm::okCommandClick()
{
    HandlerScope scope(*this);
    hide();
    // Yields inside the layout: a run loop stepping outside this handler
    // takes up the fresh grid when the yield that called us returns.
    run.initializeProblem();
    // Re-initialisation switched both ends on, whatever the boxes showed.
    showFlags();
}
