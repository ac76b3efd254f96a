#include "materials/qt/materialdesignform.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "materials/strip.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/childwindow.h"
#include "platform/qt/controls.h"
#include "platform/qt/twips.h"

namespace {

// periodicFrame's design place, which also sets the window's height at load.
constexpr double periodicFrameTop = 2280;
constexpr double periodicFrameHeight = 2055;
// The window's described left and top edges, from the screen's top left.
constexpr double windowLeft = 100;
constexpr double windowTop = 100;

// A drag that holds the pointer this close to an edge of the scrolled strip,
// or beyond it, scrolls the strip under it: the window ends at the screen's
// edge, so the pointer cannot go further. Deeper in, faster, up to a limit.
constexpr int dragScrollMargin = 16;
constexpr int dragScrollLimit = 48;    // pixels a tick
constexpr int dragScrollInterval = 30; // milliseconds between ticks

// What the window's frame adds to its client area, as the window system
// reports it: nothing before the first show or without a window manager.
QSize frameExtra(const QWidget* window)
{
    return (window->frameGeometry().size() - window->size()).expandedTo({0, 0});
}

// A control under the strip at its described place, moved down by below
// pixels.
void placeUnderStrip(QWidget* control, double left, double top, double width, double height, int below)
{
    placeTwips(control, left, top, width, height);
    control->move(control->x(), control->y() + below);
}

} // namespace

MaterialDesignForm::MaterialDesignForm(RunLoop& run) : run(run), sim(run.simulation())
{
    setObjectName(QStringLiteral("materialDesign"));
    setWindowTitle(QStringLiteral("Materials Design"));
    useDialogFont(this);
    resizeClientTwips(this, 5220, 4440);

    materialMapArea = new QScrollArea(this);
    materialMapArea->setObjectName(QStringLiteral("materialMapArea"));
    materialMapArea->setFrameShape(QFrame::NoFrame);
    materialMapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    materialMapArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A press on the strip leaves the focus where it was, as it always has:
    // inputDC's loss of focus is a handler of its own.
    materialMapArea->setFocusPolicy(Qt::NoFocus);
    materialMap = makePicture(this, "materialMap");
    materialMapArea->setWidget(materialMap);
    placeTwips(materialMapArea, 120, 0, 4695, 1215);
    placeTwips(materialMap, 0, 0, 4695, 1215);
    dragScroll = new QTimer(this);
    dragScroll->setInterval(dragScrollInterval);
    connect(dragScroll, &QTimer::timeout, this, &MaterialDesignForm::dragScrollTick);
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
    nameForAssistiveTechnology();
}

// What a screen reader speaks: the strip has no caption, and the boxes'
// captions are labels beside them, tied to them only by place. The captions
// stay as they are.
void MaterialDesignForm::nameForAssistiveTechnology()
{
    materialMapArea->setAccessibleName(QStringLiteral("Dielectric profile"));
    materialMap->setAccessibleName(QStringLiteral("Dielectric profile"));
    materialMap->setAccessibleDescription(QStringLiteral(
        "The dielectric constant of the line's cells; drag to choose the cells Accept gives the "
        "constant"));
    inputDC->setAccessibleName(QStringLiteral("Dielectric constant"));
    inputDC->setAccessibleDescription(QStringLiteral("1 to 15, for the cells chosen on the profile"));
    emptyText->setAccessibleName(QStringLiteral("Empty cells of a period"));
    filledText->setAccessibleName(QStringLiteral("Filled cells of a period"));
    startText->setAccessibleName(QStringLiteral("Start cell of the periods"));
    numberText->setAccessibleName(QStringLiteral("Number of periods"));
    nameQtParts(this);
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
    move(twipsToPixelsX(windowLeft), twipsToPixelsY(windowTop));
    loaded = true;
    fitToScreen();
    drawProfileCurve(sim.line, *materialMap);
    startText->setText(QString::fromStdString(startTextAtLoad(sim.line)));
}

void MaterialDesignForm::fitToScreen()
{
    const float mapWidth = materialMapWidthTwips(sim.line, twipsPerPixelX());
    const float mapHeight = materialMapHeightTwips(twipsPerPixelY());
    const QSize map(twipsToPixelsX(mapWidth), twipsToPixelsY(mapHeight));
    // The described client area: 10 twips wider than the strip, as high as
    // the frame's bottom plus 500 twips. Where the window fits, frame and
    // all, that is its size, as it has always been.
    QSize client(twipsToPixelsX(mapWidth + 10.0f),
                 twipsToPixelsY(periodicFrameHeight + periodicFrameTop + 500));
    const ScreenMetrics screen = run.windowSystem().screen();
    const int screenRight = static_cast<int>(std::lround(screen.widthTwips / screen.twipsPerPixelX));
    const int left = twipsToPixelsX(windowLeft);
    frameFitted = frameExtra(this);
    narrow = left + client.width() + frameFitted.width() > screenRight;
    int below = 0;
    if (narrow) {
        materialMapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        below = materialMapArea->horizontalScrollBar()->sizeHint().height();
        client.setWidth(std::max(screenRight - left - frameFitted.width(), 1));
        client.setHeight(client.height() + below);
        materialMapArea->setGeometry(0, 0, client.width(), map.height() + below);
    } else {
        materialMapArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        materialMapArea->setGeometry(0, 0, map.width(), map.height());
    }
    resize(client);
    placeUnderStrip(pointerDC, 120, 1560, 1815, 255, below);
    placeUnderStrip(inputDC, 0, 1920, 1815, 285, below);
    placeUnderStrip(acceptCommand, 2640, mapHeight + 10.0f, 2175, 375, below);
    placeUnderStrip(periodicFrame, 0, periodicFrameTop, 2535, periodicFrameHeight, below);
}

// A window manager's frame becomes known after the show, and the client area
// moves into it: the window is fitted again, once for each new frame. A move
// by the user alone changes nothing.
void MaterialDesignForm::moveEvent(QMoveEvent* event)
{
    ChildWindow::moveEvent(event);
    if (loaded && frameExtra(this) != frameFitted) fitToScreen();
}

void MaterialDesignForm::hideEvent(QHideEvent* event)
{
    dragScroll->stop();
    ChildWindow::hideEvent(event);
}

// What an earlier Accept, a wiped layer train or a re-initialisation left on
// the strip is not the line: the window shows the line as it is now.
void MaterialDesignForm::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (loaded) showProfile();
}

void MaterialDesignForm::showProfile()
{
    dragScroll->stop();
    materialMap->Cls();
    drawProfileCurve(sim.line, *materialMap);
}

void MaterialDesignForm::followDrag(int button, int shift, float x, float y)
{
    if (!narrow || button != 1) {
        dragScroll->stop();
        return;
    }
    dragButton = button;
    dragShift = shift;
    dragPointer = materialMap->mapToParent(materialMap->toPixel(QPointF(x, y)).toPoint());
    const int width = materialMapArea->viewport()->width();
    if (dragPointer.x() < dragScrollMargin || dragPointer.x() >= width - dragScrollMargin) {
        if (!dragScroll->isActive()) dragScroll->start();
    } else {
        dragScroll->stop();
    }
}

void MaterialDesignForm::dragScrollTick()
{
    HandlerScope scope(*this);
    const int width = materialMapArea->viewport()->width();
    int step = 0;
    if (dragPointer.x() < dragScrollMargin)
        step = dragPointer.x() - dragScrollMargin;
    else if (dragPointer.x() >= width - dragScrollMargin)
        step = dragPointer.x() - (width - dragScrollMargin) + 1;
    step = std::clamp(2 * step, -dragScrollLimit, dragScrollLimit);
    QScrollBar* bar = materialMapArea->horizontalScrollBar();
    const int before = bar->value();
    bar->setValue(before + step);
    if (bar->value() == before) return;
    // The pointer holds still while other cells pass under it: that is a
    // move of the drag, to the cell now under the pointer.
    const QPointF user = materialMap->toUser(QPointF(materialMap->mapFromParent(dragPointer)));
    materialMapMouseMove(dragButton, dragShift, static_cast<float>(user.x()), static_cast<float>(user.y()));
}

void MaterialDesignForm::materialMapMouseDown(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    dragScroll->stop();
    ::materialMapMouseDown(sim.line, sim.selection, *materialMap, button, shift, x, y);
}

void MaterialDesignForm::materialMapMouseMove(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    pointerDC->setText(QString::fromStdString(pointerReadout(sim.line, x, y)));
    ::materialMapMouseMove(sim.line, sim.selection, *materialMap, button, shift, x, y);
    followDrag(button, shift, x, y);
}

void MaterialDesignForm::materialMapMouseUp(int button, int shift, float x, float y)
{
    HandlerScope scope(*this);
    dragScroll->stop();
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
    showProfile();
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
