#pragma once

#include <cstddef>
#include <cstdint>

#include "lab/probes.h"
#include "run/runloop.h"
#include "run/simulation.h"

// Records the probes after every step, as the run loop's step observer while
// any probe exists. A step count that goes back (a new problem) starts the
// traces afresh, so a trace never runs backwards in time.
class ProbeRecorder : public StepObserver {
public:
    // Enough for a chart-recorder window and a long export: at least the
    // last 50,000 steps are kept.
    static constexpr std::size_t capacity = 100000;

    void afterStep(const Simulation& sim) override;

    Probes probes{capacity};
    // How many times the traces started afresh for a new problem.
    std::uint64_t restarts = 0;
};
