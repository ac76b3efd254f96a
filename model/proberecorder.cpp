#include "model/proberecorder.h"

void ProbeRecorder::afterStep(const Simulation& sim)
{
    const std::int32_t step = sim.run.stepCount;
    // A count held at its largest value repeats; only a count that went back
    // means a new problem.
    if (probes.size() > 0 && step < probes.steps().back()) {
        probes.clearTraces();
        ++restarts;
    }
    probes.afterStep(sim);
}
