/*
 * Appends one Call to a single list for each drawing call, in the order they arrive, and draws
 * nothing. The text and the Line calls are taken from that list without changing it, so they can
 * be asked for at any moment, also between two drawing calls.
 */
#include "platform/recordingsurface.h"

#include <sstream>

namespace {
std::string number(float v)
{
    // A stream drops trailing zeros and keeps six significant digits: 1 gives "1" where
    // std::to_string gives "1.000000", and 1234567 gives "1.23457e+06".
    std::ostringstream out;
    out << v;
    return out.str();
}
} // namespace

std::string RecordingSurface::Call::text() const
{
    if (op == "Scale")
        return "Scale (" + number(x1) + "," + number(y1) + ")-(" + number(x2) + "," + number(y2) + ")";
    if (op == "Line") {
        std::string s =
            "Line (" + number(x1) + "," + number(y1) + ")-(" + number(x2) + "," + number(y2) + ")";
        if (colour)
            s += " RGB(" + std::to_string(redOf(*colour)) + "," + std::to_string(greenOf(*colour)) + "," +
                 std::to_string(blueOf(*colour)) + ")";
        if (box) s += " B";
        return s;
    }
    if (op == "Cls") return op;
    return op + " " + std::to_string(value);
}

void RecordingSurface::Scale(float x1, float y1, float x2, float y2)
{
    calls.push_back({"Scale", x1, y1, x2, y2, std::nullopt, false, 0});
}

void RecordingSurface::ScaleMode(int mode)
{
    calls.push_back({"ScaleMode", 0, 0, 0, 0, std::nullopt, false, mode});
}

void RecordingSurface::Cls() { calls.push_back({"Cls", 0, 0, 0, 0, std::nullopt, false, 0}); }

void RecordingSurface::drawLine(float x1, float y1, float x2, float y2, bool coloured, Colour c, bool box)
{
    // A missing colour is kept apart from black: a line in the fore colour prints without an RGB
    // part, one in colour 0 prints RGB(0,0,0).
    const std::optional<Colour> colour = coloured ? std::optional<Colour>(c) : std::nullopt;
    calls.push_back({"Line", x1, y1, x2, y2, colour, box, 0});
}

void RecordingSurface::DrawWidth(int pixels)
{
    calls.push_back({"DrawWidth", 0, 0, 0, 0, std::nullopt, false, pixels});
}

void RecordingSurface::DrawMode(int mode)
{
    calls.push_back({"DrawMode", 0, 0, 0, 0, std::nullopt, false, mode});
}

std::string RecordingSurface::text() const
{
    std::string all;
    for (const Call& call : calls) all += call.text() + "\n";
    return all;
}

std::vector<RecordingSurface::Call> RecordingSurface::lines() const
{
    std::vector<Call> result;
    for (const Call& call : calls)
        if (call.op == "Line") result.push_back(call);
    return result;
}
