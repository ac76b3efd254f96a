#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "files/tracestream.h"
#include "lab/probes.h"
#include "platform/windowsystem.h"
#include "run/runloop.h"
#include "run/simulation.h"
#include "source/synthesis.h"
#include "support/temporaryfolder.h"
#include "views/mainformport.h"

// The trace streamed to its file against the in-memory writer: Probes'
// recording of the same steps written by tracesCsv, byte for byte, over
// runs that fill several of the stream's blocks and its text buffer.
namespace {

// Tells two observers of every step.
struct BothObservers : StepObserver {
    BothObservers(StepObserver& first, StepObserver& second) : first(first), second(second) {}
    void afterStep(const Simulation& sim) override
    {
        first.afterStep(sim);
        second.afterStep(sim);
    }
    StepObserver& first;
    StepObserver& second;
};

std::string inMemory(const Probes& probes)
{
    std::vector<ProbeTrace> traces;
    for (std::size_t p = 0; p < probes.cells().size(); ++p)
        traces.push_back({probes.cells()[p], probes.ex(p), probes.hy(p)});
    return tracesCsv(probes.steps(), traces);
}

class TraceStreams : public TemporaryFolder {};

TEST_F(TraceStreams, WriteWhatTheInMemoryWriterWrites)
{
    std::vector<int> everyCell;
    for (int k = 0; k <= 3000; ++k) everyCell.push_back(k);
    const struct {
        const char* name;
        std::vector<int> cells;
        int steps;
    } rows[] = {
        {"one probe over three blocks", {1500}, 30000},
        {"three probes out of order, the ends' cells too", {2999, 0, 3000}, 12000},
        {"every cell, each row far beyond a block's share", everyCell, 60},
        {"no probe: the header alone", {}, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Simulation sim;
        MainFormPort form;
        WindowSystem system;
        RunLoop loop(sim, form, system);
        loop.mainFormLoad();
        for (int k = 1000; k < 1100; ++k) sim.line.grid(0, 0, k).dielectricConstant = 2.5f;
        readPulseSettings(sim.source, WaveSettings{});
        generateSourceWaveform(sim.source, WaveSettings{}, nullptr);

        Probes probes;
        for (int cell : row.cells) probes.add(cell);
        const std::string file = path("trace.csv");
        TraceStream stream(file, row.cells);
        BothObservers both(probes, stream);
        loop.setStepObserver(&both);
        for (int n = 0; n < row.steps; ++n) loop.timeStep();
        loop.setStepObserver(nullptr);
        // A line with no grid yet, as between two initialisations: zeros.
        const Line none;
        probes.record(none, sim.run.stepCount + 1);
        stream.record(none, sim.run.stepCount + 1);

        const WriteResult written = stream.finish();
        ASSERT_TRUE(written.ok()) << written.error;
        const std::string expected = inMemory(probes);
        const std::string got = read(file);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the streamed file differs from tracesCsv's text";
    }
}

// Unfinished, as when the run ends in an exception: the old file stays and
// no temporary is left.
TEST_F(TraceStreams, LeftUnfinishedTheyLeaveTheOldFile)
{
    const std::string file = path("trace.csv");
    std::ofstream(file) << "old\n";
    {
        TraceStream stream(file, {5, 6});
        for (int n = 1; n <= 200000; ++n) stream.record(Line{}, n);
    }
    EXPECT_EQ(read(file), "old\n");
    int names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++names;
    EXPECT_EQ(names, 1);
}

} // namespace
