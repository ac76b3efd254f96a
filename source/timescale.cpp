#include "source/timescale.h"

#include <algorithm>

#include "platform/conversions.h"

namespace {

struct TimeUnit {
    char caption[4]; // held in the array itself, so the table needs no relocation
    double factor;
};

// Positions 4 to 6 carry the factors of their captions' units, so that the
// seconds shown agree with the unit the slider names.
constexpr TimeUnit timeUnits[6] = {
    {"sec", 1}, {"ms", 1e-3}, {"\xC2\xB5s", 1e-6}, {"ps", 1e-12}, {"fs", 1e-15}, {"as", 1e-18},
};

} // namespace

TimeScaleCaptions updateTimeScale(TimeScale& scale, std::int32_t sampleCount, const WaveSettings& settings)
{
    const int p = std::clamp(settings.timeSliderPosition, 1, 6);
    const TimeUnit& unit = timeUnits[p - 1];
    TimeScaleCaptions captions;
    captions.timeUnitLabel = unit.caption;

    const double T = Val(settings.realTimeText);
    const std::int32_t N = sampleCount;
    // Without a number of steps there is no step to show: both values
    // read 0, as before the first load.
    const double perStep = N >= 1 ? T / N : 0.0;

    scale.timeStepSeconds = perStep * unit.factor;
    // Saturated beyond the float range: an infinity would come back from
    // the label's text round trip as 0.
    scale.timeStepInUnit = coordinateToSingle(perStep);
    captions.timeStepLabel =
        Trim(Str(Val(Format(scale.timeStepInUnit, "#.#####e-##")))) + " " + captions.timeUnitLabel;
    captions.label8 = "(" + Format(scale.timeStepSeconds, "#.###e-## sec)");
    return captions;
}
