#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/labmodel.h"
#include "runner/runnerline.h"
#include "runner/runneroptions.h"
#include "support/linefiles.h"

// The runner's line is a lab model's, as the program's is: its run is the
// model's counted run in the same run loop, flat out, and runs follow one
// another as a window's Run N does.
namespace {

class RunsTold : public LabObserver {
public:
    void labChanged(LabModel& model, unsigned changes) override
    {
        if ((changes & runChange) && model.running()) ++starts;
    }
    int starts = 0;
};

RunnerOptions optionsOf(std::vector<std::string> arguments)
{
    const RunnerParse parsed = parseRunnerOptions(std::move(arguments));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.options;
}

TEST(RunnerModel, CountedRunsOfTheModelTakeTheLoopsStepsOneAfterTheOther)
{
    const RunnerOptions options = optionsOf({"--eps", "1500:3000:4", "--source", "once", "--probe", "1200"});
    RunnerLine counted(options), stepped(options);
    EXPECT_EQ(counted.model().pace(), 0) << "flat out";
    RunsTold told;
    counted.model().addObserver(&told);
    counted.run(300);
    counted.run(477);
    counted.model().removeObserver(&told);
    EXPECT_EQ(told.starts, 2) << "each run is told as a start";
    EXPECT_FALSE(counted.model().running());
    for (int n = 0; n < 777; ++n) stepped.loop().timeStep();
    ASSERT_EQ(counted.simulation().run.stepCount, 777);
    EXPECT_TRUE(lineFileOf(counted.simulation()) == lineFileOf(stepped.simulation()));
}

} // namespace
