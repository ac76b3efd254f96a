// The setup reader over any bytes, taken whole as a file's text. What must
// hold: nothing thrown; a refusal is one printable line that begins with the
// file's name; a setup read holds only values the program can take
// (constants 1 to 15, cells 0 to 3000, samples 1 to 1000, probes once each,
// a transmit probe right of the reflect one, spectrum steps "auto" or at
// least 1, a gain single precision holds), its text reads back to the same
// setup and the same text, and its profile on a line leaves every cell from
// 1 to 15. The seeds are the shipped examples (scripts/fuzz adds them) and
// fuzz/corpus/setupfile/, whose inputs reach the reader's nesting bound and
// thousands of layer trains.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/grid.h"
#include "platform/conversions.h"
#include "setups/setupfile.h"
#include "setups/setupline.h"
#include "support/check.h"

namespace {

bool isCell(int k) { return k >= 0 && k <= setupLastCell; }

void checkSetup(const Setup& setup)
{
    for (const ProfileEntry& entry : setup.profile) {
        if (const auto* range = std::get_if<ProfileRange>(&entry)) {
            FUZZ_CHECK(isCell(range->first) && isCell(range->last) && range->first <= range->last,
                       range->first << ".." << range->last);
            FUZZ_CHECK(range->eps >= 1 && range->eps <= 15, range->eps);
        } else {
            const auto& layers = std::get<ProfileLayers>(entry);
            FUZZ_CHECK(std::isfinite(layers.empty) && std::isfinite(layers.filled) &&
                           std::isfinite(layers.start) && std::isfinite(layers.number),
                       layers.empty << " " << layers.filled << " " << layers.start << " " << layers.number);
            FUZZ_CHECK(layers.eps >= 1 && layers.eps <= 15, layers.eps);
        }
    }
    const std::int32_t samples = roundToInt32(Val(setup.wave.timeStepsText));
    FUZZ_CHECK(samples >= 1 && samples <= 1000, setup.wave.timeStepsText);
    FUZZ_CHECK(setup.wave.timeSliderPosition >= 1 && setup.wave.timeSliderPosition <= 6,
               setup.wave.timeSliderPosition);
    if (setup.pace) FUZZ_CHECK(*setup.pace == 0 || (*setup.pace >= 10 && *setup.pace <= 100000), *setup.pace);
    for (std::size_t i = 0; i < setup.probes.size(); ++i) {
        FUZZ_CHECK(isCell(setup.probes[i]), setup.probes[i]);
        for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(setup.probes[i] != setup.probes[j], setup.probes[i]);
    }
    const SpectrumSettings& s = setup.spectrum;
    if (s.reflectProbe) FUZZ_CHECK(isCell(*s.reflectProbe), *s.reflectProbe);
    if (s.transmitProbe) FUZZ_CHECK(isCell(*s.transmitProbe), *s.transmitProbe);
    if (s.reflectProbe && s.transmitProbe) FUZZ_CHECK(*s.transmitProbe > *s.reflectProbe, *s.transmitProbe);
    if (s.steps) FUZZ_CHECK(*s.steps >= 1 || *s.steps == automaticSpectrumSteps, *s.steps);
    if (setup.scroll) FUZZ_CHECK(isCell(*setup.scroll), *setup.scroll);
    // The view divides by it in single precision.
    FUZZ_CHECK(setup.gain > 0 && std::isnormal(setup.gain) && setup.gain <= 1e6f, setup.gain);
}

// Version 3's members: cells on the line, values the engine can take, a lab
// source a run can play.
void checkLosses(const Setup& setup)
{
    FUZZ_CHECK(setup.matchedLeft >= 0 && setup.matchedLeft <= 1000, setup.matchedLeft);
    FUZZ_CHECK(setup.matchedRight >= 0 && setup.matchedRight <= 1000, setup.matchedRight);
    const auto value = [](double v) { return v >= 0 && v <= largestLossValue; };
    for (const LossEntry& entry : setup.losses) {
        if (const auto* range = std::get_if<ConductivityRange>(&entry)) {
            FUZZ_CHECK(isCell(range->first) && isCell(range->last) && range->first <= range->last,
                       range->first << ".." << range->last);
            FUZZ_CHECK(value(range->conductance), range->conductance);
        } else {
            const auto& metal = std::get<MetalRange>(entry);
            FUZZ_CHECK(isCell(metal.first) && isCell(metal.last) && metal.first <= metal.last,
                       metal.first << ".." << metal.last);
            FUZZ_CHECK(value(metal.plasmaFrequency) && value(metal.collisionRate),
                       metal.plasmaFrequency << " " << metal.collisionRate);
        }
    }
    // A lab source read is one a run can play.
    FUZZ_CHECK(labSourceProblem(setup.labSource, 0.5f).empty(),
               setup.labSource.frequency << " " << setup.labSource.periods);
}

void checkRefusal(const std::string& error)
{
    FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0, error);
    // Excerpts only, whatever the file holds.
    FUZZ_CHECK(error.size() <= 400, error);
    for (const char c : error) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7f, error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SetupRead read = parseSetup(text, "fuzz.json");
    if (!read.ok()) {
        checkRefusal(read.error);
        return 0;
    }
    checkSetup(read.setup);
    checkLosses(read.setup);

    const std::string written = setupText(read.setup);
    const SetupRead again = parseSetup(written, "fuzz.json");
    FUZZ_CHECK(again.ok(), again.error << "\n" << written);
    FUZZ_CHECK(setupText(again.setup) == written, written);

    // Layer trains are bounded by the budget the profile's trains share.
    Line line;
    line.sizeZ = 3000;
    line.cellCount = 3000;
    line.grid.create(0, 0, 3000);
    clearGrid(line);
    // A hundredth of the program's, so that each try takes milliseconds.
    const std::string note = applyProfile(line, read.setup.profile, mostSetupLayerVisits / 100);
    FUZZ_CHECK(note.empty() || (note.rfind("profile[", 0) == 0 && note.find('\n') == std::string::npos),
               note);
    for (int k = 0; k <= 3000; ++k) {
        const float eps = line.grid(0, 0, k).dielectricConstant;
        FUZZ_CHECK(eps >= 1 && eps <= 15, "cell " << k << ": " << eps);
    }
    return 0;
}
