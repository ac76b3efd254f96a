#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/grid.h"
#include "run/runloop.h"
#include "run/simulation.h"

// Probes: ex and hy at chosen cells, recorded after every step. A probe reads
// the line and never writes it. With a capacity the traces keep at least the
// last capacity / 2 and at most capacity steps, so a run left going for hours
// holds a bounded trace.
class Probes : public StepObserver {
public:
    static constexpr std::size_t unlimited = 0;
    explicit Probes(std::size_t capacity = unlimited) : capacity(capacity) {}

    // A probe at cell k; false when k is not a cell of a line (0 to 3000) or
    // already probed. Adding or removing a probe clears every trace, so all
    // traces cover the same steps.
    bool add(int cell);
    bool remove(int cell);
    const std::vector<int>& cells() const { return probeCells; }

    // Forgets what was recorded, keeps the probes.
    void clearTraces();

    // Records each probe's ex and hy of this step; a probe beyond the current
    // line records zeros.
    void afterStep(const Simulation& sim) override;
    void record(const Line& line, std::int32_t step);

    // The steps recorded, oldest first, and each probe's fields at them.
    std::size_t size() const { return stepsKept.size(); }
    const std::vector<std::int32_t>& steps() const { return stepsKept; }
    const std::vector<double>& ex(std::size_t probe) const { return exKept[probe]; }
    const std::vector<double>& hy(std::size_t probe) const { return hyKept[probe]; }

private:
    void dropOldest();

    std::size_t capacity;
    std::vector<int> probeCells;
    std::vector<std::int32_t> stepsKept;
    std::vector<std::vector<double>> exKept, hyKept;
};

// The energy of the line as the grid conserves it: the sum over cells 0 to
// cellCount - 1 of eps ex(n)^2 + hy(n + 1/2) hy(n - 1/2), in the grid's own
// units, between two steps. On a closed lossless line it stays constant to
// rounding, where eps ex^2 + hy^2 swings by a percent or two as a pulse
// moves, since ex and hy are half a step apart. hy(n - 1/2) is the line's hy
// with its last magnetic update undone.
double lineEnergy(const Line& line);

// The line's energy, as lineEnergy counts it, in three parts: left of the
// structure, inside it and right of it, each a fraction of the whole. The
// structure runs from the first to the last cell whose dielectric constant
// differs from that of the source cell; the pulse starts left of it, and what
// the structure reflects and passes ends up on either side. Without such a
// cell the whole line is left of the structure (first and last are then -1).
// A line that holds no energy has fractions of 0.
struct EnergySplit {
    double energy = 0;                      // lineEnergy, the whole
    double left = 0, inside = 0, right = 0; // fractions adding to 1
    int first = -1, last = -1;              // the structure's cells
};
EnergySplit lineEnergySplit(const Line& line, int sourceCell);
