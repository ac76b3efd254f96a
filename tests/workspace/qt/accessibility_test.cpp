#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lab/qt/instrumentsform.h"
#include "materials/qt/materialdesignform.h"
#include "model/pacescale.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/picturebox.h"
#include "source/qt/wavegeneratorform.h"
#include "support/qt/labprogram.h"
#include "support/qt/workspacetest.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/animationdialog.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// What a screen reader and a keyboard find in the workspace, Instruments,
// the animation dialog, the main window and its three windows: every control
// named, as Qt's
// accessibility interfaces give it to AT-SPI; Tab stopping only on controls
// that can be seen, in reading order, and reaching every control of the
// workspace.
namespace {

// The roles of what a user acts on; anything that takes the focus counts too,
// and so does a picture box, which answers the mouse.
bool isControl(QAccessibleInterface* item)
{
    switch (item->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
    case QAccessible::ProgressBar:
    case QAccessible::Grip:
        return true;
    default:
        return item->state().focusable || qobject_cast<PictureBox*>(item->object());
    }
}

struct Control {
    std::string objectName;
    std::string className;
    int role;
    QString name;
    bool focusable;
    bool widget;
    QString caption; // the text a button shows, without its mnemonic's mark
};

// The shown controls under item, as an assistive technology walks them:
// through the accessibility interfaces, not the widgets.
void collect(QAccessibleInterface* item, std::vector<Control>& found, int depth = 0)
{
    if (!item || depth > 40 || item->state().invisible) return;
    if (isControl(item)) {
        const QObject* object = item->object();
        found.push_back({object ? object->objectName().toStdString() : std::string(),
                         object ? object->metaObject()->className() : "(no object)", int(item->role()),
                         item->text(QAccessible::Name), bool(item->state().focusable),
                         object && object->isWidgetType(),
                         qobject_cast<const QAbstractButton*>(object)
                             ? qobject_cast<const QAbstractButton*>(object)->text().remove(QLatin1Char('&'))
                             : QString()});
    }
    for (int k = 0; k < item->childCount(); ++k) collect(item->child(k), found, depth + 1);
}

std::vector<Control> shownControls(QWidget* window)
{
    std::vector<Control> found;
    collect(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

std::string describe(const Control& c)
{
    return c.className + " '" + c.objectName + "' (role " + std::to_string(c.role) + ")";
}

class Accessibility : public WorkspaceTest {
protected:
    void front(QDockWidget* dock)
    {
        dock->show();
        dock->raise();
        QCoreApplication::processEvents();
    }

    // The windows to read, each as a user finds it: the workspace with each
    // of its panels in front in turn.
    struct Window {
        std::string name;
        std::function<QWidget*()> show;
    };
    std::vector<Window> windows()
    {
        std::vector<Window> all = {{"main window", [this] { return &program.form; }},
                                   {"Wave Generator",
                                    [this] {
                                        program.form.showWaveGeneratorForm();
                                        return static_cast<QWidget*>(program.form.waveGeneratorForm());
                                    }},
                                   {"Materials Design",
                                    [this] {
                                        program.form.showMaterialDesign();
                                        return static_cast<QWidget*>(program.form.materialDesign());
                                    }},
                                   {"Problem parameters", [this] {
                                        program.form.showParamForm();
                                        return static_cast<QWidget*>(program.form.paramForm());
                                    }}};
        for (QDockWidget* dock : workspace->docks)
            all.push_back({"workspace with " + dock->objectName().toStdString() + " in front", [this, dock] {
                               front(dock);
                               return static_cast<QWidget*>(workspace.get());
                           }});
        all.push_back({"animation dialog", [this] {
                           workspace->findChild<QAction*>("exportAnimationAction")->trigger();
                           auto* dialog = workspace->findChild<AnimationDialog*>();
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                           return static_cast<QWidget*>(dialog);
                       }});
        all.push_back({"Instruments alone, with a probe", [this] {
                           // Its panels back from the workspace's docks.
                           workspace.reset();
                           program.form.showInstruments();
                           InstrumentsForm* instruments = program.form.instruments();
                           instruments->addProbe(700);
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(instruments));
                           return static_cast<QWidget*>(instruments);
                       }});
        return all;
    }

    // The widgets Tab stops on from first, once round; its window need not
    // be the active one.
    static std::vector<QWidget*> tabStops(QWidget* first)
    {
        first->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> stops;
        for (int k = 0; k < 200; ++k) {
            QWidget* at = first->window()->focusWidget();
            if (!at || (k > 0 && at == first)) break;
            stops.push_back(at);
            QTest::keyClick(at, Qt::Key_Tab);
        }
        return stops;
    }
};

TEST_F(Accessibility, NoShownControlLacksAName)
{
    for (const Window& row : windows()) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.show();
        const std::vector<Control> controls = shownControls(window);
        EXPECT_GE(controls.size(), 5u) << "the walk found the controls";
        for (const Control& c : controls)
            EXPECT_FALSE(c.name.trimmed().isEmpty()) << describe(c) << " has no accessible name";
    }
}

// Who works the program by voice says what a button shows: its name holds
// its caption.
TEST_F(Accessibility, AButtonsNameHoldsItsCaption)
{
    for (const Window& row : windows()) {
        SCOPED_TRACE(row.name);
        for (const Control& c : shownControls(row.show()))
            EXPECT_TRUE(c.name.contains(c.caption, Qt::CaseInsensitive))
                << describe(c) << " is called " << c.name.toStdString() << " but shows "
                << c.caption.toStdString();
    }
}

// Three boxes in the group "Spectrum" were all called "Spectrum" by their
// group's title: a reader could not tell them apart.
TEST_F(Accessibility, NoTwoFocusableControlsOfAWindowShareAName)
{
    for (const Window& row : windows()) {
        SCOPED_TRACE(row.name);
        std::set<QString> names;
        for (const Control& c : shownControls(row.show()))
            // A tab shares its name with its tab bar, a readout is its text.
            if (c.focusable && c.widget && c.role != QAccessible::StaticText) {
                EXPECT_TRUE(names.insert(c.name).second)
                    << describe(c) << " shares the name " << c.name.toStdString();
            }
    }
}

TEST_F(Accessibility, TheMainWindowsViewsAndScrollBarAreNamedAndItsCaptionsKept)
{
    MainForm& form = program.form;
    struct Row {
        QWidget* control;
        const char* name;
    } rows[] = {{form.startCommand, "Start"},
                {form.stopCommand, "Stop"},
                {form.waveCommand, "Wave Generator"},
                {form.exitCommand, "EXIT"},
                {form.parametersCmd, "Problem parameters"},
                {form.propagationHScroll, "First cell shown"},
                {form.fieldMap(), "Field view"},
                {form.materialsPlot(), "Dielectric strip"}};
    for (const Row& row : rows) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), row.name) << row.control->objectName().toStdString();
    }
    // The captions stay the described ones; only the scroll bar keeps the
    // keys away, as it always did.
    EXPECT_EQ(form.exitCommand->text(), "EXIT");
    EXPECT_EQ(form.propagationHScroll->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(form.exitCommand)->text(QAccessible::Description).isEmpty());
}

// Qt moves a tabbed dock behind another off the window instead of hiding
// it: Tab went on stopping on its controls.
TEST_F(Accessibility, TabStopsOnlyOnShownControlsOfTheWorkspaceInReadingOrder)
{
    QWidget* gain = workspace->findChild<QToolButton*>("gainButton");
    const std::vector<QWidget*> toolbarThenView = {
        workspace->runCountBox, workspace->paceSlider,      gain,
        workspace->constantBox, workspace->conductivityBox, workspace->view()};
    for (QDockWidget* dock : workspace->docks) {
        SCOPED_TRACE(dock->objectName().toStdString());
        front(dock);
        const std::vector<QWidget*> stops = tabStops(workspace->runCountBox);
        ASSERT_GT(stops.size(), toolbarThenView.size());
        for (std::size_t k = 0; k < toolbarThenView.size(); ++k)
            EXPECT_EQ(stops[k], toolbarThenView[k])
                << "stop " << k << ": " << stops[k]->objectName().toStdString();
        const QRect window = workspace->rect();
        for (QWidget* stop : stops) {
            const QRect at(stop->mapTo(workspace.get(), QPoint(0, 0)), stop->size());
            EXPECT_TRUE(stop->isVisible() && window.contains(at))
                << stop->objectName().toStdString() << " at " << at.x() << "," << at.y() << " is not seen";
            const bool inDocks = std::any_of(workspace->docks.begin(), workspace->docks.end(),
                                             [stop](QDockWidget* d) { return d->isAncestorOf(stop); });
            if (inDocks) {
                EXPECT_TRUE(dock->isAncestorOf(stop)) << stop->objectName().toStdString() << " lies behind";
            }
        }
        // After the panel, the tabs that bring another to the front.
        EXPECT_NE(qobject_cast<QTabBar*>(stops.back()), nullptr) << stops.back()->objectName().toStdString();
    }
}

TEST_F(Accessibility, TabStopsOnlyOnShownControlsOfEveryWindow)
{
    for (const Window& row : windows()) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.show();
        QWidget* first = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w != window && !first; w = w->nextInFocusChain())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                first = w;
        ASSERT_NE(first, nullptr);
        const std::vector<QWidget*> stops = tabStops(first);
        EXPECT_GE(stops.size(), 3u);
        for (QWidget* stop : stops) {
            ASSERT_EQ(stop->window(), window)
                << stop->objectName().toStdString() << " lies in another window";
            const QRect at(stop->mapTo(window, QPoint(0, 0)), stop->size());
            EXPECT_TRUE(stop->isVisible() && window->rect().intersects(at))
                << stop->objectName().toStdString() << " at " << at.x() << "," << at.y() << " is not seen";
        }
    }
}

// The toolbar's boxes took the focus from a click only: out of reach of the
// keyboard.
TEST_F(Accessibility, WhatAClickFocusesTabReachesToo)
{
    for (const Window& row : windows()) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.show();
        int controls = 0;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // A label takes a click's focus to select its text; a box that
            // passes its focus on is reached through the one it passes to.
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus) ||
                qobject_cast<QLabel*>(w) || w->focusProxy())
                continue;
            ++controls;
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus)
                << w->metaObject()->className() << " '" << w->objectName().toStdString() << "' takes no Tab";
        }
        EXPECT_GE(controls, 3);
    }
}

TEST_F(Accessibility, TheWorkspacesBoxesAndSliderWorkFromTheKeyboard)
{
    workspace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    std::vector<QWidget*> stops = tabStops(workspace->view());
    ASSERT_EQ(stops[0], workspace->view());
    ASSERT_EQ(std::find(stops.begin(), stops.end(), workspace->constantBox) - stops.begin(),
              std::find(stops.begin(), stops.end(), workspace->paceSlider) - stops.begin() + 2);

    // Tab from the view round to the slider: the arrow keys set the pace.
    while (QApplication::focusWidget() != workspace->paceSlider) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), workspace->view()) << "the slider was not reached";
    }
    workspace->paceSlider->setValue(paceStopIndex(300));
    const double before = program.form.runLoop().pace();
    QTest::keyClick(workspace->paceSlider, Qt::Key_Right);
    EXPECT_GT(program.form.runLoop().pace(), before);

    // On to the constant box: typed and applied with Return.
    workspace->view()->setSelection(100, 120);
    QTest::keyClick(workspace->paceSlider, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), workspace->constantBox);
    workspace->constantBox->selectAll();
    QTest::keyClicks(workspace->constantBox, "4");
    QTest::keyClick(workspace->constantBox, Qt::Key_Return);
    EXPECT_EQ(program.sim.line.grid(0, 0, 110).dielectricConstant, 4.0f);
    EXPECT_EQ(QApplication::focusWidget(), workspace->view()) << "the keys go back to the view";

    // Shift+Tab from the view reaches the conductivity box, then the count.
    QTest::keyClick(workspace->view(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), workspace->conductivityBox);
    workspace->runCountBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(workspace->runCountBox, Qt::Key_Up);
    EXPECT_EQ(workspace->runCountBox->value(), 101);
}

// Space starts the run anywhere in the workspace, but a docked panel's
// button with the focus is pressed by it: Return presses no button outside a
// dialog, so Space is the only key that does.
TEST_F(Accessibility, SpacePressesTheDockedButtonWithTheFocus)
{
    workspace->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
    InstrumentsForm& instruments = *program.form.instruments();
    front(workspace->docks[1]);
    instruments.probeCellBox->setValue(800);
    const std::vector<QWidget*> stops = tabStops(workspace->view());
    ASSERT_NE(std::find(stops.begin(), stops.end(), instruments.addProbeCommand), stops.end());
    instruments.addProbeCommand->setFocus(Qt::TabFocusReason);
    QTest::keyClick(instruments.addProbeCommand, Qt::Key_Space);
    EXPECT_EQ(instruments.probes().cells(), std::vector<int>{800});
    EXPECT_EQ(program.sim.run.stepCount, 0) << "the run did not start";
    // Elsewhere Space is the run's still.
    workspace->view()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(workspace->view(), Qt::Key_Space);
    EXPECT_GT(program.sim.run.stepCount, 0);
}

} // namespace
