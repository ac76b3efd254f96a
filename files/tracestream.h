#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/grid.h"
#include "files/outputfile.h"
#include "run/runloop.h"
#include "run/simulation.h"

// A trace file written as the steps come, byte for byte what tracesCsv
// makes of the same steps recorded by Probes at the same cells. The steps'
// values go in blocks of about 256 KB to a thread of the stream's own,
// which writes their text while the next block fills: the numbers' text
// costs more than the step itself, and a run of any length holds two
// blocks and a buffer of text at most.
class TraceStream : public StepObserver {
public:
    // The header goes out at once; the file is opened as OutputStream opens
    // it, so a FIFO is waited for here.
    TraceStream(const std::string& path, std::vector<int> cells);
    // Unfinished, the stream's rows are dropped and its temporary removed.
    ~TraceStream() override;
    TraceStream(const TraceStream&) = delete;
    TraceStream& operator=(const TraceStream&) = delete;

    void afterStep(const Simulation& sim) override { record(sim.line, sim.run.stepCount); }
    // One row: the step, then each cell's ex and hy; a cell beyond the
    // current line gives zeros.
    void record(const Line& line, std::int32_t step);
    // Every row written and the file completed; call it once.
    WriteResult finish();

private:
    struct Block {
        std::vector<std::int32_t> steps;
        std::vector<double> values; // each row's ex and hy of every cell, in cell order
    };
    // Gives the filled block to the writer, waiting while it still writes
    // the one before.
    void hand();
    void writeRows(const Block& block);
    void writeText();
    void stopWriter();

    OutputStream out;
    const std::vector<int> cells;
    const std::size_t blockRows;
    Block filling; // the recording thread's
    Block writing; // the writer's while full is true
    std::vector<char> text;
    std::size_t textUsed = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool full = false;   // writing holds rows to write
    bool ending = false; // no block comes after writing
    std::thread writer;
};
