#include <QImage>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "lab/energytext.h"
#include "lab/probes.h"
#include "run/runloop.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "workspace/qt/energymeter.h"
#include "workspace/qt/workspacewindow.h"

// The workspace's energy meter: the line's energy left of, inside and right
// of its structure, as lineEnergySplit gives it, set with each frame the
// workspace draws and between frames left as it was.
namespace {

class LessonEnergy : public ::testing::Test {
protected:
    LessonEnergy()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        // The slab of the worked example: 20 cells of eps 4 from cell 300.
        for (int k = 300; k <= 319; ++k) program.sim.line.grid(0, 0, k).dielectricConstant = 4;
    }
    ~LessonEnergy() override { workspace.reset(); }

    EnergySplit now() const { return lineEnergySplit(program.sim.line, program.sim.source.sourceCell.z); }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

bool sameSplit(const EnergySplit& a, const EnergySplit& b)
{
    return a.left == b.left && a.inside == b.inside && a.right == b.right && a.energy == b.energy;
}

// A counted run of 1500 steps, the workspace drawing a frame at every 5th
// yield: each frame shows the split of its step, and the steps between
// frames change nothing on the meter.
TEST_F(LessonEnergy, EachFrameShowsTheSplitOfItsStepAndTheStepsBetweenNothing)
{
    EnergyMeter& meter = *workspace->energyMeter;
    int frames = 0, framesChecked = 0, stepsBetween = 0;
    EnergySplit atFrame;
    RunLoop& loop = program.form.runLoop();
    int yieldsRunning = 0;
    program.system.everyYield = [&](int yield) {
        // The count done, the loop idles: the test takes over again.
        if (!loop.running()) {
            if (loop.stepsToGo() == 0) program.system.endProcess();
            return;
        }
        yieldsRunning = yield;
        if (yield % 5 == 0) {
            workspace->refresh();
            ++frames;
            atFrame = now();
            if (sameSplit(meter.split(), atFrame)) ++framesChecked;
        } else if (frames > 0) {
            // Between frames: the split of the last frame, not of this step.
            if (sameSplit(meter.split(), atFrame)) ++stepsBetween;
        }
    };
    program.form.model().runSteps(1500);
    program.system.everyYield = nullptr;
    EXPECT_GT(frames, 20);
    EXPECT_EQ(framesChecked, frames);
    EXPECT_EQ(stepsBetween, yieldsRunning - frames - 4) << "steps changed the meter";
    ASSERT_FALSE(sameSplit(now(), atFrame)) << "the line moved on after the last frame";
    EXPECT_FALSE(sameSplit(meter.split(), now()));

    // Stopped, the last frame is drawn: the meter shows where the pulse went.
    workspace->refresh();
    const EnergySplit split = now();
    EXPECT_TRUE(sameSplit(meter.split(), split));
    EXPECT_EQ(meter.text().toStdString(), energySplitText(split));
    EXPECT_NEAR(split.left + split.inside + split.right, 1, 1e-12);
    // Pulses on both sides: the table repeats, and the first has passed the slab.
    EXPECT_GT(split.left, 0.1);
    EXPECT_GT(split.right, 0.1);
}

// Each bar is filled to its fraction of the bar's length, in pixels.
TEST_F(LessonEnergy, EachBarIsFilledToItsFraction)
{
    for (int n = 0; n < 1500; ++n) program.form.runLoop().timeStep();
    workspace->refresh();
    EnergyMeter& meter = *workspace->energyMeter;
    const EnergySplit split = meter.split();
    const double fractions[3] = {split.left, split.inside, split.right};
    const QImage picture = meter.grab().toImage();
    for (int k = 0; k < 3; ++k) {
        const QRect bar = meter.barRect(k);
        ASSERT_GT(bar.width(), 0);
        EXPECT_EQ(meter.filled(k), int(std::lround(fractions[k] * bar.width()))) << k;
        const QRgb background = picture.pixel(bar.right(), bar.center().y());
        const QRgb fill = picture.pixel(bar.left(), bar.center().y());
        int coloured = 0;
        for (int x = bar.left(); x <= bar.right(); ++x)
            if (picture.pixel(x, bar.center().y()) != background) ++coloured;
        if (meter.filled(k) > 0 && meter.filled(k) < bar.width()) {
            EXPECT_NE(fill, background) << k;
            EXPECT_EQ(coloured, meter.filled(k)) << "bar " << k;
        }
    }
}

} // namespace
