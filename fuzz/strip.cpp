// The Materials Design strip's mouse: presses, moves and releases of any
// button at any place (on the strip, beyond it while a drag holds the button,
// anywhere a float reaches), each move with its readout, on the program's line
// with a few ranges already assigned. What must hold after every event: the
// selection's two ends on the line (0 to cellCount), a press selecting the
// one cell under it, a release ending where it is; a left-button drag's boxes
// within the line, each erased where it was drawn whenever the pointer stood on
// a whole cell or beyond the line; other buttons drawing and selecting
// nothing; every coordinate finite. The readout reads "(ddd,ddd)=dd.dd": the
// pointer's x and y rounded, three digits at least, and the constant of the
// nearest cell in two decimals, never longer than a float's digits allow.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "materials/assignment.h"
#include "materials/strip.h"
#include "platform/conversions.h"
#include "run/simulation.h"
#include "support/check.h"
#include "support/checkedsurface.h"
#include "support/program.h"

namespace {

constexpr Colour selectionColour = RGB(0, 255, 255);

// A float's integer part has at most 39 digits, and a sign.
constexpr std::size_t longestCoordinate = 40;
constexpr std::size_t longestReadout = 1 + longestCoordinate + 1 + longestCoordinate + 2 + 5;

bool digitsOnly(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A coordinate of the readout: a minus before a digit other than 0, then at
// least three digits, none of them a needless leading zero.
bool coordinateText(const std::string& text)
{
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (!digitsOnly(digits) || digits.size() < 3 || digits.size() > longestCoordinate - 1) return false;
    if (digits.size() > 3 && digits[0] == '0') return false;
    return digits.size() == text.size() || digits.find_first_not_of('0') != std::string::npos;
}

void checkReadout(const Line& line, float x, float y, const std::string& what)
{
    const std::string text = pointerReadout(line, x, y);
    const std::string where = what + ": readout " + escaped(text);
    FUZZ_CHECK(text.size() <= longestReadout, where);
    const std::size_t comma = text.find(',');
    const std::size_t close = text.find(")=");
    FUZZ_CHECK(text.size() > 2 && text[0] == '(' && comma != std::string::npos &&
                   close != std::string::npos && comma < close,
               where);
    const std::string xText = text.substr(1, comma - 1);
    const std::string yText = text.substr(comma + 1, close - comma - 1);
    const std::string vText = text.substr(close + 2);
    FUZZ_CHECK(coordinateText(xText) && coordinateText(yText), where);
    // Rounded to a whole number of the 15-digit form: within a half and the
    // fifteenth digit.
    FUZZ_CHECK(std::fabs(Val(xText) - x) <= 0.5 + 1e-14 * std::fabs(x), where << " for x " << x);
    FUZZ_CHECK(std::fabs(Val(yText) - y) <= 0.5 + 1e-14 * std::fabs(y), where << " for y " << y);

    const int last = lastMaterialCell(line);
    const int cell = std::clamp<std::int32_t>(roundToInt32(x), 0, last);
    const float v = line.grid(0, 0, cell).dielectricConstant;
    const auto digit = [&vText](std::size_t i) { return vText[i] >= '0' && vText[i] <= '9'; };
    FUZZ_CHECK(vText.size() == 5 && digit(0) && digit(1) && vText[2] == '.' && digit(3) && digit(4), where);
    FUZZ_CHECK(std::fabs(Val(vText) - v) <= 0.005 + 1e-6, where << " for cell " << cell << " holding " << v);
}

float coordinate(FuzzedDataProvider& input, float low, float high)
{
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return static_cast<float>(input.ConsumeIntegralInRange<int>(int(low), int(high))); // a pixel
    case 1:
        return input.ConsumeFloatingPointInRange<float>(low, high);
    default:
        return input.ConsumeFloatingPoint<float>(); // any finite float
    }
}

bool boxAt(const CheckedSurface::Segment& g, float x1, float y1, float x2, float y2)
{
    return g.x1 == x1 && g.y1 == y1 && g.x2 == x2 && g.y2 == y2 && g.colour == selectionColour && g.box;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Simulation sim;
    initializeHeadless(sim);
    Line& line = sim.line;
    const float cellCount = line.cellCount;
    Selection& selection = sim.selection;

    // A few ranges already assigned, so the readout has more than 1 to show.
    for (int ranges = input.ConsumeIntegralInRange(0, 3); ranges > 0; --ranges) {
        Selection range;
        range.selectionStart = input.ConsumeIntegralInRange<std::int16_t>(0, 3000);
        range.selectionEnd = input.ConsumeIntegralInRange<std::int16_t>(0, 3000);
        assignSelectedRange(line, range, input.ConsumeFloatingPointInRange<double>(1, 15));
    }

    CheckedSurface strip(true);
    prepareMaterialMap(line, strip);
    drawProfileCurve(line, strip);
    std::string history = "load";
    // Whether the erase of the next move must find the last box: the box was
    // drawn at a whole cell or at an end of the line.
    bool lastBoxExact = false;
    float lastBoxX = 0;

    for (int events = 0; events < 48 && input.remaining_bytes() > 0; ++events) {
        const int kind = input.ConsumeIntegralInRange(0, 2);
        const int button = input.ConsumeIntegralInRange(0, 4) == 0 ? input.ConsumeIntegralInRange(0, 7) : 1;
        const int shift = input.ConsumeIntegralInRange(0, 7);
        const float x = coordinate(input, -200, 3200);
        const float y = coordinate(input, -5, 20);
        static const char* const names[3] = {"down", "move", "up"};
        history += std::string(", ") + names[kind] + " " + std::to_string(button) + " at (" + Str(x) + "," +
                   Str(y) + ")";

        const Selection before = selection;
        const std::size_t clears = strip.clears;
        strip.segments.clear();
        const std::int16_t cellUnder = selectionCellAt(line, x);
        if (kind == 0) {
            materialMapMouseDown(line, selection, strip, button, shift, x, y);
        } else if (kind == 1) {
            // The window shows the readout first, with or without a button.
            checkReadout(line, x, y, history);
            materialMapMouseMove(line, selection, strip, button, shift, x, y);
        } else {
            materialMapMouseUp(line, selection, strip, button, shift, x, y);
        }

        FUZZ_CHECK(selection.selectionStart >= 0 && selection.selectionStart <= line.cellCount &&
                       selection.selectionEnd >= 0 && selection.selectionEnd <= line.cellCount,
                   history << ": selection " << selection.selectionStart << ".." << selection.selectionEnd);
        FUZZ_CHECK(cellUnder == std::clamp<std::int32_t>(roundToInt16(x), 0, line.cellCount),
                   history << ": cell " << cellUnder << " under the pointer");
        if (button != 1) {
            FUZZ_CHECK(selection.selectionStart == before.selectionStart &&
                           selection.selectionEnd == before.selectionEnd && selection.dragY == before.dragY &&
                           strip.segments.empty() && strip.clears == clears,
                       history << ": a button other than the left one changed the strip");
            continue;
        }
        if (kind == 0) {
            FUZZ_CHECK(selection.selectionStart == cellUnder && selection.selectionEnd == cellUnder,
                       history << ": selection " << selection.selectionStart << ".."
                               << selection.selectionEnd);
            FUZZ_CHECK(strip.drawMode == drawModeXorPen && strip.segments.size() == 1 &&
                           boxAt(strip.segments[0], cellUnder, 0, cellUnder, 15),
                       history << ": the press's box");
            lastBoxExact = false; // the press's box reaches 15, not dragY
        } else if (kind == 1) {
            const float boxX = std::clamp(x, 0.0f, cellCount);
            FUZZ_CHECK(selection.selectionStart == before.selectionStart &&
                           selection.selectionEnd == cellUnder && selection.dragY == y,
                       history << ": selection " << selection.selectionStart << ".."
                               << selection.selectionEnd);
            FUZZ_CHECK(
                strip.segments.size() == 2 &&
                    boxAt(strip.segments[0], before.selectionStart, 0, before.selectionEnd, before.dragY) &&
                    boxAt(strip.segments[1], before.selectionStart, 0, boxX, y),
                history << ": the drag's boxes");
            if (lastBoxExact)
                FUZZ_CHECK(strip.segments[0].x2 == lastBoxX, history << ": the erase at x "
                                                                     << strip.segments[0].x2
                                                                     << " misses the box at " << lastBoxX);
            lastBoxExact = boxX == std::floor(boxX) && std::fabs(boxX) <= 32767;
            lastBoxX = boxX;
        } else {
            FUZZ_CHECK(
                selection.selectionStart == before.selectionStart && selection.selectionEnd == cellUnder,
                history << ": selection " << selection.selectionStart << ".." << selection.selectionEnd);
            FUZZ_CHECK(strip.clears == clears + 1 && strip.segments.size() == std::size_t(line.cellCount),
                       history << ": the release drew " << strip.segments.size() << " segments");
            lastBoxExact = false;
        }
    }
    return 0;
}
