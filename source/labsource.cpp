/*
 * Works out lab source samples from the step number alone; no state is kept here, so the caller
 * holds the count and any step can be asked for again. toneBurstSteps gives the one length that
 * the sample, the table and the check share.
 */
#include "source/labsource.h"

#include <cmath>

#include "platform/conversions.h"

namespace {

constexpr double pi = 3.14159265358979323846;

double squaredSine(double x)
{
    const double s = std::sin(x);
    return s * s;
}

} // namespace

std::int32_t toneBurstSteps(const LabSource& source)
{
    // Written as negations so that NaN gives 0 too.
    if (!(source.frequency > 0) || !(source.periods > 0)) return 0;
    const double steps = std::round(source.periods / source.frequency);
    // Compared as a double before the cast, which an oversized value would make undefined. 10
    // periods at 0.02 give 500 steps.
    return steps < longestToneBurst ? static_cast<std::int32_t>(steps) : longestToneBurst;
}

double labSourceSample(const LabSource& source, std::int32_t n)
{
    if (n < 0) return 0;
    const double f = source.frequency;
    switch (source.kind) {
    case LabSourceKind::none:
        return 0;
    case LabSourceKind::toneBurst: {
        const std::int32_t length = toneBurstSteps(source);
        if (length < 1 || n > length) return 0;
        // The envelope is 0 at step 0, 1 halfway and back to 0 at step length, so the burst ends
        // without a jump.
        return std::sin(2 * pi * f * n) * squaredSine(pi * n / length);
    }
    case LabSourceKind::sine: {
        if (!(f > 0)) return 0;
        const double wave = std::sin(2 * pi * f * n);
        // At f = 0.02 the ramp lasts 200 steps: the factor is 0.5 at step 100 and reaches 1 at
        // step 200, where the plain sine takes over.
        const double ramp = sineRampPeriods / f;
        return n < ramp ? wave * squaredSine(pi * n / (2 * ramp)) : wave;
    }
    }
    return 0;
}

std::vector<double> toneBurstTable(const LabSource& source)
{
    if (source.kind != LabSourceKind::toneBurst) return {};
    const std::int32_t length = toneBurstSteps(source);
    if (length < 1) return {};
    // A length of 500 needs 502 elements: the unused one and steps 0 to 500.
    std::vector<double> table(static_cast<std::size_t>(length) + 2, 0.0);
    for (std::int32_t n = 0; n <= length; ++n)
        table[static_cast<std::size_t>(n) + 1] = labSourceSample(source, n);
    return table;
}

double vacuumCutoff(float courantFactor)
{
    const double s = courantFactor;
    // S = 0.5 gives 1/6. Outside 0 to 1 the result 0 makes labSourceProblem refuse every
    // frequency.
    return s > 0 && s <= 1 ? std::asin(s) / pi : 0;
}

std::string labSourceProblem(const LabSource& source, float courantFactor)
{
    if (source.kind == LabSourceKind::none) return {};
    const double cutoff = vacuumCutoff(courantFactor);
    if (!(source.frequency > 0) || !(source.frequency < cutoff))
        return "the frequency " + Trim(Str(source.frequency)) +
               " is not between 0 and the grid's cutoff, asin(S) / pi = " + Format(cutoff, "0.######") +
               " cycles a step, beyond which no wave travels";
    if (source.kind == LabSourceKind::toneBurst) {
        if (!(source.periods >= 1) || !(source.periods <= 10000))
            return "a tone burst of " + Trim(Str(source.periods)) + " periods: give 1 to 10000";
        if (source.periods / source.frequency > longestToneBurst)
            return "a tone burst of " + Trim(Str(source.periods)) + " periods at " +
                   Trim(Str(source.frequency)) + " cycles a step lasts more than " +
                   std::to_string(longestToneBurst) + " steps";
        if (toneBurstSteps(source) < 2) return "a tone burst shorter than two steps has no envelope";
    }
    return {};
}
