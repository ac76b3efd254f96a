// Accept's two assignments with any six doubles: a range filled with the
// first (cells given by the bytes after the six doubles), then a periodic
// train of the other five (v, e, f, s, m: value, empty and filled cells,
// start, number) on the program's line of 3000 cells. What must hold: every
// cell from 1 to 15 and no NaN; the cells either as they were or the value
// the train writes (v limited to 1..15, 1 for NaN); the strip cleared once,
// then every segment finite, one cell wide, within the line's x range (half a
// cell past either end, where a fractional start rounds onto an end cell),
// rising to the value just written. Where the train is small enough to walk
// as the window describes it (each layer, each of its cells, from layer 0),
// that walk gives the very same cells, even where the core has switched to
// its union write, and below that switch the very same segments.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "materials/assignment.h"
#include "platform/conversions.h"
#include "run/simulation.h"
#include "support/bits.h"
#include "support/check.h"
#include "support/checkedsurface.h"
#include "support/program.h"

namespace {

// A walk of at most this many cell visits is cheap enough to make beside the
// core's: past the core's switch to a union write after a million visits, so
// that the union is held against the walk too. Below the switch the walk
// draws the core's very segments; beyond it the union draws each cell once.
constexpr double mostReferenceVisits = 2500000;
constexpr double mostVisitsWithoutUnion = 1000000;

float limitedValue(double v) { return std::isnan(v) ? 1.0f : static_cast<float>(std::clamp(v, 1.0, 15.0)); }

// The train as the window describes it, layer after layer from layer 0, on a
// copy of the constants, with its segments when asked; only for trains whose
// walk is short and whose cells stay far from where k += 1 would stall.
void walkTrain(std::vector<float>& dc, int last, double v, double e, double f, double s, double m,
               int cellCount, std::vector<CheckedSurface::Segment>* segments)
{
    const double period = e + f;
    if (period == 0) return;
    const double r = (cellCount - s) / period;
    double L = m - 1;
    if (L > r - 1) L = r - 1;
    if (last < 0 || !(f >= 0)) return;
    const float value = limitedValue(v);
    for (double n = 0; n <= L; n += 1) {
        const double b = s + n * period;
        if (!std::isfinite(b) || roundToInt32(b) > last) break;
        for (double k = b; k <= b + f; k += 1) {
            const std::int32_t c = roundToInt32(k);
            if (c > last) break;
            if (c < 0) continue;
            dc[std::size_t(c)] = value;
            const std::int32_t before = roundToInt32(k - 1);
            if (before < 0 || !segments) continue;
            segments->push_back({static_cast<float>(k - 1), dc[std::size_t(before)], static_cast<float>(k),
                                 dc[std::size_t(c)], std::nullopt, false});
        }
    }
}

// How many cells a walk of the train visits at most; infinite when the walk
// would not be cheap or k could come near 2^53, where k += 1 stalls.
double walkVisits(double e, double f, double s, double m, int cellCount)
{
    const double period = e + f;
    if (!std::isfinite(period) || period == 0 || !(f >= 0) || !std::isfinite(s) || !std::isfinite(m))
        return HUGE_VAL;
    double L = std::min(m - 1, (cellCount - s) / period - 1);
    if (!(L >= 0)) return 0; // no layer at all
    const double layers = std::floor(L) + 1;
    if (std::fabs(s) + layers * std::fabs(period) + f >= 1e12) return HUGE_VAL;
    return layers * (f + 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double d[6];
    for (int i = 0; i < 6; ++i) {
        const std::size_t at = std::size_t(i) * 8;
        d[i] = at < size ? doubleFromBytes(data + at, size - at) : 0.0;
    }
    std::int16_t range[2] = {0, 0};
    if (size > 48) std::memcpy(range, data + 48, std::min<std::size_t>(size - 48, sizeof range));
    const double w = d[0], v = d[1], e = d[2], f = d[3], s = d[4], m = d[5];
    std::ostringstream described;
    described << std::setprecision(17) << "range " << range[0] << ".." << range[1] << " of " << w
              << ", layers v " << v << " e " << e << " f " << f << " s " << s << " m " << m;
    const std::string what = described.str();

    Simulation sim;
    initializeHeadless(sim);
    Line& line = sim.line;
    const int last = lastMaterialCell(line);
    FUZZ_CHECK(last == 3000, "the program's line ends at cell " << last);

    Selection selection;
    selection.selectionStart = range[0];
    selection.selectionEnd = range[1];
    assignSelectedRange(line, selection, w);
    std::vector<float> before;
    for (int k = 0; k <= line.grid.highestZ(); ++k) {
        const float c = constantOf(line, k);
        FUZZ_CHECK(c == 1 || (c == limitedValue(w) && k >= range[0] && k <= range[1]),
                   what << ": the range left cell " << k << " holding " << c);
        before.push_back(c);
    }

    const double visits = walkVisits(e, f, s, m, line.cellCount);
    const bool reference = visits <= mostReferenceVisits;
    const bool sameSegments = visits <= mostVisitsWithoutUnion;
    const float value = limitedValue(v);
    CheckedSurface strip(sameSegments);
    std::size_t segments = 0;
    strip.onLine = [&](const CheckedSurface::Segment& g) {
        ++segments;
        FUZZ_CHECK(strip.clears == 1, what << ": a segment before the strip was cleared");
        FUZZ_CHECK(g.x1 >= -0.5f && g.x2 <= last + 0.5f && std::fabs(g.x2 - g.x1 - 1) <= 1e-3f,
                   what << ": segment from x " << g.x1 << " to " << g.x2);
        FUZZ_CHECK(g.y2 == value && g.y1 >= 1 && g.y1 <= 15,
                   what << ": segment from " << g.y1 << " to " << g.y2 << " for the value " << value);
        FUZZ_CHECK(!g.colour && !g.box, what << ": a segment in a colour of its own, or a box");
    };
    assignPeriodicLayers(line, v, e, f, s, m, strip);
    FUZZ_CHECK(strip.clears == 1, what << ": the strip cleared " << strip.clears << " times");

    checkLine(line, before, value, what);

    if (reference) {
        std::vector<float> walked = before;
        std::vector<CheckedSurface::Segment> expected;
        walkTrain(walked, last, v, e, f, s, m, line.cellCount, sameSegments ? &expected : nullptr);
        for (int k = 0; k <= last; ++k)
            FUZZ_CHECK(constantOf(line, k) == walked[std::size_t(k)],
                       what << ": cell " << k << " holds " << constantOf(line, k) << ", the walk gives "
                            << walked[std::size_t(k)]);
        if (sameSegments) {
            FUZZ_CHECK(strip.segments.size() == expected.size(), what << ": " << strip.segments.size()
                                                                      << " segments, the walk draws "
                                                                      << expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                FUZZ_CHECK(strip.segments[i] == expected[i],
                           what << ": segment " << i << " from (" << strip.segments[i].x1 << ","
                                << strip.segments[i].y1 << "), the walk's from (" << expected[i].x1 << ","
                                << expected[i].y1 << ")");
        }
    }
    return 0;
}
