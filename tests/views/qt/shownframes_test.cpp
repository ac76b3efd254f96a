#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/qt/picturebox.h"
#include "platform/qt/qtwindowsystem.h"
#include "run/simulation.h"
#include "source/qt/wavegeneratorform.h"
#include "views/fieldviews.h"
#include "views/qt/mainform.h"

// The field view and the time label are made only when they are shown or
// read. What a user can see must not tell: every frame the field view puts
// on the screen is the redraw of the live line at the step of that frame,
// the label beside it shows that step's caption, and after Stop the window
// is the one the last redraw drew. Each is held against an ordinary redraw
// of the live line, made at the step itself, pixel for pixel.
namespace {

using Clock = std::chrono::steady_clock;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The Qt window system, holding each frame against an ordinary redraw. At
// every yield of the run loop, that is inside each field redraw, it redraws
// the live line on a picture box of its own and composes the step's caption;
// when the yield has painted the field view, the screen must show exactly
// those. The field view's frame clock moves a frame every third yield, so a
// short run presents many frames. Stop comes at a given step, once the run
// has yielded often enough (flat out it yields about once a millisecond);
// the first wait of the stopped loop checks the window, then the run is
// ended.
class FrameCheckingSystem : public QtWindowSystem {
public:
    FrameCheckingSystem(int stopAt, int leastYields)
        : QtWindowSystem(false), stopAt(stopAt), leastYields(leastYields)
    {
    }

    // The window to check, once it is loaded and shown.
    void watch(MainForm& shown)
    {
        form = &shown;
        reference.resize(shown.fieldMap()->size());
        shown.fieldMap()->installEventFilter(&fieldPaints);
        shown.fieldMap()->setFrameClock([this] { return now; });
    }

    void yield() override
    {
        if (!form) return QtWindowSystem::yield();
        MainForm& form = *this->form;
        if (++yields % 3 == 0) now += form.fieldMap()->frameInterval();
        const Simulation& sim = form.simulation();
        paintFieldView(reference, sim.line, sim.view, form.scrollValue());
        const QImage redrawn = reference.image().copy();
        const std::string caption = form.runLoop().timeLabelText();
        const int before = fieldPaints.paints;
        if (sim.run.stepCount >= stopAt && yields >= leastYields && stopClickedAt < 0) {
            stopClickedAt = sim.run.stepCount;
            form.stopCommand->click();
        }
        QtWindowSystem::yield();
        if (processEnded() || fieldPaints.paints == before || failed) return;
        ++framesCompared;
        expectShown(redrawn, caption, "frame of step " + std::to_string(sim.run.stepCount));
    }

    void waitForEvents() override
    {
        if (processEnded() || !form) return;
        MainForm& form = *this->form;
        // The stopped loop's wait: a timer ends it once the window has had
        // its chance to show the last redraw.
        QTimer::singleShot(1, qApp, [] {});
        QtWindowSystem::waitForEvents();
        const Simulation& sim = form.simulation();
        stoppedAt = sim.run.stepCount;
        paintFieldView(reference, sim.line, sim.view, form.scrollValue());
        const QImage redrawn = reference.image().copy();
        const std::string caption = form.runLoop().timeLabelText();
        expectShown(redrawn, caption, "window after Stop");
        EXPECT_EQ(form.fieldMap()->image(), redrawn) << "the field view's image after Stop";
        EXPECT_EQ(form.timeLabel->text().toStdString(), caption) << "the label read after Stop";
        endProcess();
    }

    int framesCompared = 0;
    int stopClickedAt = -1;
    int stoppedAt = -1;
    bool failed = false;

private:
    // The part of a widget inside the window, as the screen shows it: the
    // offscreen screen is narrower than the field view.
    QRect visiblePart(const QWidget* widget) const
    {
        const QPoint at = widget->mapTo(form, QPoint(0, 0));
        return (QRect(at, widget->size()) & form->rect()).translated(-at);
    }
    QImage onScreen(const QWidget* widget) const
    {
        const QRect part = visiblePart(widget).translated(widget->mapTo(form, QPoint(0, 0)));
        return form->screen()
            ->grabWindow(form->winId(), part.x(), part.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage visibleOf(const QWidget* widget, const QImage& whole) const
    {
        return whole.copy(visiblePart(widget)).convertToFormat(QImage::Format_RGB32);
    }

    void expectShown(const QImage& redrawn, const std::string& caption, const std::string& what)
    {
        if (onScreen(form->fieldMap()) != visibleOf(form->fieldMap(), redrawn)) {
            failed = true;
            ADD_FAILURE() << what << ": the field view on the screen differs from the redraw of the line";
        }
        // What the label paints is QLabel's own text; it must be the step's
        // caption and be on the screen.
        QLabel& label = *form->timeLabel;
        if (label.text().toStdString() != caption) {
            failed = true;
            ADD_FAILURE() << what << ": the label shows \"" << label.text().toStdString() << "\", not \""
                          << caption << "\"";
        }
        if (onScreen(&label) != visibleOf(&label, label.grab().toImage())) {
            failed = true;
            ADD_FAILURE() << what << ": the label on the screen is not its caption";
        }
    }

    MainForm* form = nullptr;
    int stopAt;
    int leastYields;
    PictureBox reference;
    PaintCounter fieldPaints;
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    int yields = 0;
};

const struct FrameRow {
    const char* name;
    double pace; // steps a second, 0 for flat out
    int scroll;
    int stopAt;
    int leastYields; // before the Stop
} frameRows[] = {
    {"FlatOut", 0, 1, 3000, 150},
    {"FlatOutFurtherAlongTheLine", 0, 700, 3000, 150},
    // Slow enough that a loaded machine still draws its steps: behind its
    // pace, the loop catches up without drawing.
    {"AtAPaceEveryStepDrawn", 200, 1, 150, 0},
};

class ShownFrames : public ::testing::TestWithParam<FrameRow> {};

TEST_P(ShownFrames, EveryPresentedFrameAndTheWindowAfterStopAreOrdinaryRedraws)
{
    const FrameRow& row = GetParam();
    Simulation sim;
    FrameCheckingSystem system(row.stopAt, row.leastYields);
    MainForm form(sim, system);
    form.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    system.watch(form);
    form.runLoop().setPace(row.pace);
    form.propagationHScroll->setValue(row.scroll);
    // A slab, so the bars and the curve bend where the pulses cross it.
    for (int k = 1200; k < 1500; ++k) sim.line.grid(0, 0, k).dielectricConstant = 4;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&system] { system.endProcess(); });
    watchdog.start(60000);
    QTest::mouseClick(form.startCommand, Qt::LeftButton);
    if (auto* generator = form.waveGeneratorForm()) generator->close();
    EXPECT_TRUE(watchdog.isActive()) << "the run did not end in time";
    EXPECT_GE(system.stopClickedAt, row.stopAt);
    EXPECT_EQ(system.stoppedAt, system.stopClickedAt) << "Stop right after the redraw it came in";
    EXPECT_GE(system.framesCompared, 30) << "a frame every third yield";
}

INSTANTIATE_TEST_SUITE_P(Runs, ShownFrames, ::testing::ValuesIn(frameRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return info.param.name; });

} // namespace
