/*
 * Checks the Qt window system against a real Qt event loop: the screen in twips, yielding, waiting
 * and ending the process. Built with false, it survives endProcess and only reports the end; the
 * last test builds it with the default and expects the process to exit. Events are queued on qApp,
 * so an application object must exist before any test runs.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/qt/qtwindowsystem.h"

namespace {

// Queues the increment instead of making it, so it happens only when events are handled. The
// lambda holds a reference: counter must live until then.
void post(int& counter)
{
    QMetaObject::invokeMethod(
        qApp, [&counter] { ++counter; }, Qt::QueuedConnection);
}

TEST(QtWindowSystemTest, ScreenIsThePrimaryScreenInTwips)
{
    const QtWindowSystem system(false);
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const ScreenMetrics metrics = system.screen();
    // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 1440 / 96 = 15 twips.
    const float perPixel = static_cast<float>(1440.0 / primary->logicalDotsPerInchX());
    EXPECT_FLOAT_EQ(metrics.twipsPerPixelX, perPixel);
    EXPECT_FLOAT_EQ(metrics.twipsPerPixelY, static_cast<float>(1440.0 / primary->logicalDotsPerInchY()));
    EXPECT_FLOAT_EQ(metrics.widthTwips, primary->geometry().width() * perPixel);
    if (primary->logicalDotsPerInchX() == 96) {
        EXPECT_FLOAT_EQ(metrics.twipsPerPixelX, 15);
    }
}

TEST(QtWindowSystemTest, YieldRunsWhatIsPendingAndHandlersMayYieldAgain)
{
    QtWindowSystem system(false);
    int outer = 0, inner = 0;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            post(inner);
            system.yield();
            EXPECT_EQ(inner, 1) << "the nested yield handled the event posted inside the handler";
            ++outer;
        },
        Qt::QueuedConnection);
    system.yield();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
}

TEST(QtWindowSystemTest, WaitForEventsReturnsOnceATimerHasFired)
{
    QtWindowSystem system(false);
    int fired = 0;
    QTimer::singleShot(20, qApp, [&] { ++fired; });
    // A wait may end for some other event before the 20 ms are over, hence the loop; the cap keeps
    // a timer that never fires from looping forever.
    for (int waits = 0; fired == 0 && waits < 1000; ++waits) system.waitForEvents();
    EXPECT_EQ(fired, 1);
}

TEST(QtWindowSystemTest, EndedForATestItReturnsAndHandlesNothingFurther)
{
    QtWindowSystem system(false);
    EXPECT_FALSE(system.processEnded());
    system.endProcess();
    EXPECT_TRUE(system.processEnded());

    int handled = 0;
    post(handled);
    system.yield();
    system.waitForEvents();
    EXPECT_EQ(handled, 0);
    // Qt itself now delivers the event, which also has to run before handled goes out of scope.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1) << "the event was waiting all along";
}

// The program's own ending: at once, status 0, nothing buffered lost.
TEST(QtWindowSystemDeathTest, EndProcessFlushesAndLeavesWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The stream is fully buffered, so its text reaches stderr only if the exit flushes stdio.
    // Were endProcess to return, abort would end the child by a signal instead of status 0.
    EXPECT_EXIT(
        {
            FILE* buffered = fdopen(dup(STDERR_FILENO), "w");
            setvbuf(buffered, nullptr, _IOFBF, 4096);
            std::fputs("words still in the buffer", buffered);
            QtWindowSystem system;
            system.endProcess();
            std::abort();
        },
        ::testing::ExitedWithCode(0), "words still in the buffer");
}

} // namespace
