#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lab's own sources, beside the Wave Generator's table, for a wave that
// can be watched at one frequency: a tone burst (a sine under a smooth
// envelope a given number of periods long) and a continuous sine that
// starts smoothly. Chosen, one replaces the table's samples at the source
// cell; the table itself stays as it was built.
enum class LabSourceKind { none, toneBurst, sine };

struct LabSource {
    LabSourceKind kind = LabSourceKind::none;
    double frequency = 0; // cycles a step
    double periods = 0;   // the tone burst's length in periods of the frequency
    bool operator==(const LabSource& o) const
    {
        return kind == o.kind && frequency == o.frequency && periods == o.periods;
    }
    bool operator!=(const LabSource& o) const { return !(*this == o); }
};

// Steps over which the continuous sine's amplitude rises from 0, in periods:
// a hard start would ring at every frequency the grid carries.
constexpr double sineRampPeriods = 4;
// The longest tone burst, in steps, so that its table stays a few MB.
constexpr std::int32_t longestToneBurst = 1000000;

// The burst's length in steps: its periods at its frequency, rounded.
std::int32_t toneBurstSteps(const LabSource& source);

// The sample the source gives at step n of its own count (from 0 at the
// run's start): a tone burst sin(2 pi f n) sin^2(pi n / L) over 0..L and 0
// after, a sine sin(2 pi f n) under a sin^2 ramp of sineRampPeriods.
double labSourceSample(const LabSource& source, std::int32_t n);

// The tone burst as a table played once, samples 1..L+1 for steps 0..L
// (element 0 unused, as in the Wave Generator's table), so a spectrum can
// be measured with it; empty for a source that never ends.
std::vector<double> toneBurstTable(const LabSource& source);

// Why a source cannot be used on a line of this Courant factor, in one line,
// or an empty text. The frequency must lie below the grid's cutoff in
// vacuum, asin(S) / pi cycles a step, above which no wave travels.
std::string labSourceProblem(const LabSource& source, float courantFactor);

// The grid's cutoff in vacuum for this Courant factor, in cycles a step.
double vacuumCutoff(float courantFactor);
