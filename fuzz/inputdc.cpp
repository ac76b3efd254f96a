// Materials Design's value box and its Accept, over the core as the window
// drives them: text typed, pasted or dropped anywhere into inputDC, parts of
// it deleted, the program's own setText, focus losses and Accepts, in any
// order, each handled as the window's handlers do. What must hold: after
// every Change the box reads at most 15; after a focus loss from 1 to 15, the
// text either left as it was or "1" or "15"; an Accept (with the range or the
// layers, whatever their boxes hold) writes only that value into the cells it
// changes, and leaves every constant of the line from 1 to 15. The core's own
// promise is checked too: acceptAssignment called with ANY text, past every
// limit of the window, still writes only constants from 1 to 15.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "materials/strip.h"
#include "platform/conversions.h"
#include "run/simulation.h"
#include "support/check.h"
#include "support/checkedsurface.h"
#include "support/program.h"

namespace {

constexpr std::size_t longestText = 64;

struct MaterialDesign {
    Simulation sim;
    MaterialDesignInputs boxes{"12", false, "30", "5", "600", "3"}; // as Load leaves them
    CheckedSurface materialMap;
    std::string history = "load";

    // QLineEdit::setText raises Change only when the text changes, and the
    // nested handler runs to its end first.
    void setInputDC(const std::string& text)
    {
        if (text == boxes.inputDC) return;
        boxes.inputDC = text;
        inputDCChange();
    }
    void inputDCChange()
    {
        const std::string limited = inputDCUpperLimit(boxes.inputDC);
        if (limited != boxes.inputDC) setInputDC(limited);
    }
    void inputDCLostFocus()
    {
        std::string limited = inputDCLowerLimit(boxes.inputDC);
        if (limited != boxes.inputDC) setInputDC(limited);
        limited = inputDCUpperLimit(boxes.inputDC);
        if (limited != boxes.inputDC) setInputDC(limited);
    }
    void acceptCommandClick()
    {
        inputDCLostFocus();
        acceptAssignment(sim.line, sim.selection, boxes, materialMap);
    }
};

std::vector<float> constants(Line& line)
{
    std::vector<float> all;
    for (int k = 0; k <= line.grid.highestZ(); ++k) all.push_back(constantOf(line, k));
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    MaterialDesign w;
    initializeHeadless(w.sim);
    std::string& box = w.boxes.inputDC;

    for (int events = 0; events < 32 && input.remaining_bytes() > 0; ++events) {
        const int event = input.ConsumeIntegralInRange(0, 5);
        if (event <= 2) {
            std::string text = box;
            if (event == 0) {
                // Typed, pasted or dropped at any place, without the focus.
                const std::string piece = input.ConsumeRandomLengthString(16);
                const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, text.size());
                text.insert(at, piece);
                w.history += ", insert " + escaped(piece) + " at " + std::to_string(at);
            } else if (event == 1) {
                const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, text.size());
                const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, text.size() - at);
                text.erase(at, count);
                w.history += ", delete " + std::to_string(count) + " at " + std::to_string(at);
            } else {
                text = input.ConsumeRandomLengthString(24);
                w.history += ", set " + escaped(text);
            }
            text.resize(std::min(text.size(), longestText));
            w.setInputDC(text);
            FUZZ_CHECK(Val(box) <= 15, w.history << ": the box reads " << escaped(box));
        } else if (event == 3) {
            const std::string before = box;
            w.history += ", focus lost";
            w.inputDCLostFocus();
            FUZZ_CHECK(Val(box) >= 1 && Val(box) <= 15, w.history << ": the box reads " << escaped(box));
            FUZZ_CHECK(box == before || box == "1" || box == "15",
                       w.history << ": " << escaped(before) << " became " << escaped(box));
        } else {
            // An Accept over the range dragged or the layers, whatever the
            // layers' boxes hold.
            w.sim.selection.selectionStart = input.ConsumeIntegral<std::int16_t>();
            w.sim.selection.selectionEnd = input.ConsumeIntegral<std::int16_t>();
            w.boxes.periodicEnabled = input.ConsumeBool();
            if (w.boxes.periodicEnabled) {
                w.boxes.emptyText = input.ConsumeRandomLengthString(16);
                w.boxes.filledText = input.ConsumeRandomLengthString(16);
                w.boxes.startText = input.ConsumeRandomLengthString(16);
                w.boxes.numberText = input.ConsumeRandomLengthString(16);
            }
            std::string what = w.history + ", selection " + std::to_string(w.sim.selection.selectionStart) +
                               ".." + std::to_string(w.sim.selection.selectionEnd);
            if (w.boxes.periodicEnabled)
                what += ", layers " + escaped(w.boxes.emptyText) + " " + escaped(w.boxes.filledText) + " " +
                        escaped(w.boxes.startText) + " " + escaped(w.boxes.numberText);
            const std::vector<float> before = constants(w.sim.line);
            if (event == 4) {
                w.history = what + ", Accept";
                w.acceptCommandClick();
                const double v = Val(box);
                FUZZ_CHECK(v >= 1 && v <= 15, w.history << ": the box reads " << escaped(box));
                checkLine(w.sim.line, before, static_cast<float>(v), w.history);
            } else {
                // The core alone, past the window's limits.
                const std::string text = input.ConsumeRandomLengthString(24);
                MaterialDesignInputs raw = w.boxes;
                raw.inputDC = text;
                w.history = what + ", acceptAssignment " + escaped(text);
                acceptAssignment(w.sim.line, w.sim.selection, raw, w.materialMap);
                checkLine(w.sim.line, before, static_cast<float>(std::clamp(Val(text), 1.0, 15.0)),
                          w.history);
            }
        }
    }
    return 0;
}
