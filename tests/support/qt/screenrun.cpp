/*
 * Runs the calling test a second time in a child process whose offscreen platform reads the screen
 * size from a JSON file. An environment variable tells the two processes apart: the child checks
 * its screen and lets the test go on, while the parent waits and turns the child's exit and output
 * into its own expectations. The file lies in a temporary folder that goes when the parent
 * returns, so the wait has to come first.
 */
#include "support/qt/screenrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Set in the process started again, so that it runs the test itself.
constexpr const char* screenRun = "TAMSEVO_SCREEN_RUN";
} // namespace

bool onOffscreenScreen(int width, int height)
{
    // Without this branch the child would start a child of its own, and so on without end.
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
    // A filter that matches no test also ends with exit code 0, so the summary line has to show
    // that one test really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return false;
}
