#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "views/qt/mainform.h"

// The windows on screens of given sizes, the window system's own: a program
// has one platform, so each test runs again in a process of its own with
// the offscreen platform configured for its screen.
namespace {

constexpr const char* screenRun = "TAMSEVO_SCREEN_RUN";

// True when this process has the screen asked for; otherwise the test has
// run in one that has it, and reported what it found.
bool onScreen(int width, int height)
{
    if (qEnvironmentVariableIsSet(screenRun)) {
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_EQ(size, QSize(width, height)) << "the configured screen did not come";
        return size == QSize(width, height);
    }
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "given", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QString::fromLatin1(screenRun), QStringLiteral("1"));
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    EXPECT_TRUE(again.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(again.readAll());
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return false;
}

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
    if (!onScreen(1920, 1200)) return;
    showMain();
    EXPECT_EQ(form.size(), QSize(1920, 640));
    expectReachable(&form);
}

TEST_F(Screens, At1280x1024EveryControlOfTheMainWindowIsReachable)
{
    if (!onScreen(1280, 1024)) return;
    showMain();
    EXPECT_EQ(form.size(), QSize(1280, 427)) << "the third holds them all without a frame";
    expectReachable(&form);
}

// The third, 341 pixels, would end above Label1 and Problem parameters.
TEST_F(Screens, At1024x768EveryControlOfEveryWindowIsReachable)
{
    if (!onScreen(1024, 768)) return;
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
