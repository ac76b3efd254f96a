#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "support/qt/screenrun.h"
#include "views/qt/mainform.h"

// The windows on screens of given sizes, the window system's own: a program
// has one platform, so each test runs again in a process of its own with
// the offscreen platform configured for its screen.
namespace {

// Everything of window a user types into, ticks or presses.
std::vector<QWidget*> controlsOf(QWidget* window)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                       qobject_cast<QAbstractSlider*>(w)))
            controls.push_back(w);
    return controls;
}

// The window lies on the screen's free area, and so does every control of
// it. Its client area from the window's corner: the offscreen platform's
// frame is drawn by no one, and the windows keep their client sizes there (a
// real window manager's frame is the Xvfb tests' concern).
void expectReachable(QWidget* window)
{
    SCOPED_TRACE(window->objectName().toStdString());
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(free.contains(QRect(window->pos(), window->size())))
        << window->width() << "x" << window->height() << "+" << window->x() << "+" << window->y();
    const std::vector<QWidget*> controls = controlsOf(window);
    EXPECT_FALSE(controls.empty());
    for (QWidget* control : controls) {
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window->rect().contains(at))
            << control->objectName().toStdString() << " at " << at.x() << "," << at.y();
    }
}

class Screens : public ::testing::Test {
protected:
    void showMain()
    {
        form.load();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    ~Screens() override
    {
        if (auto* w = form.waveGeneratorForm()) w->close();
        if (auto* w = form.materialDesign()) w->close();
        if (auto* w = form.paramForm()) w->close();
    }

    Simulation sim;
    QtWindowSystem windows{false};
    MainForm form{sim, windows};
};

// Where a third of the width holds every control, the window is the
// described one, pixel for pixel.
TEST_F(Screens, At1920x1200TheMainWindowIsTheDescribedOne)
{
    if (!onOffscreenScreen(1920, 1200)) return;
    showMain();
    EXPECT_EQ(form.size(), QSize(1920, 640));
    expectReachable(&form);
}

TEST_F(Screens, At1280x1024EveryControlOfTheMainWindowIsReachable)
{
    if (!onOffscreenScreen(1280, 1024)) return;
    showMain();
    EXPECT_EQ(form.size(), QSize(1280, 427)) << "the third holds them all without a frame";
    expectReachable(&form);
}

// The third, 341 pixels, would end above Label1 and Problem parameters.
TEST_F(Screens, At1024x768EveryControlOfEveryWindowIsReachable)
{
    if (!onOffscreenScreen(1024, 768)) return;
    showMain();
    EXPECT_EQ(form.size(), QSize(1024, 425));
    EXPECT_EQ(form.parametersCmd->geometry(), QRect(80, 392, 129, 25)) << "the described place";
    expectReachable(&form);

    form.showWaveGeneratorForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.waveGeneratorForm()));
    expectReachable(form.waveGeneratorForm());
    form.showMaterialDesign();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.materialDesign()));
    expectReachable(form.materialDesign());
    form.showParamForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.paramForm()));
    expectReachable(form.paramForm());
}

} // namespace
