#include "views/readouts.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

// In the C locale whatever the program's is: a readout is read by people of
// any locale the same, as the rest of the program's numbers are.
std::ostringstream classicStream()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    return text;
}

} // namespace

std::string readoutNumber(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    if (std::fabs(value) < readoutZero) return "0";
    std::ostringstream text = classicStream();
    text.precision(5);
    text << value;
    return text.str();
}

double roundTickStep(double low, double high, int most)
{
    const double span = high - low;
    if (!std::isfinite(span) || !(span > 0) || most < 2) return 0;
    // The step of most - 1 intervals, raised to the next round one.
    const double rough = span / (most - 1);
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        const double step = mantissa * decade;
        // Whole multiples of step within [low, high]; a little slack keeps
        // an end that is itself a multiple.
        const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
        if (last - first + 1 <= most) return step;
    }
    return 10 * decade;
}

std::vector<double> roundTicks(double low, double high, int most)
{
    const double step = roundTickStep(low, high, most);
    std::vector<double> ticks;
    if (!(step > 0)) return ticks;
    const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
    for (double k = first; k <= last; ++k) {
        // k times step, not a running sum, so that 0.3 is 3 * 0.1 and 0 is 0.
        const double tick = k * step;
        ticks.push_back(tick == 0 ? 0.0 : tick);
    }
    return ticks;
}

std::string tickLabel(double value, double step)
{
    // The fewest decimals that write the step itself whole.
    int decimals = 0;
    if (step > 0 && std::isfinite(step))
        for (double scaled = step; decimals < 15 && std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled;
             scaled *= 10)
            ++decimals;
    std::ostringstream text = classicStream();
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << (std::fabs(value) < step * 1e-9 ? 0.0 : value);
    return text.str();
}
