#include "setups/setupline.h"

#include <charconv>
#include <type_traits>

#include "materials/strip.h"
#include "platform/nullsurface.h"

std::string setupNumberText(double value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

void applyProfile(Line& line, const std::vector<ProfileEntry>& profile)
{
    // Accept draws each layer on the Materials Design strip; this has none.
    NullSurface strip;
    for (const ProfileEntry& entry : profile) {
        std::visit(
            [&](const auto& e) {
                using Entry = std::decay_t<decltype(e)>;
                MaterialDesignInputs inputs;
                inputs.inputDC = setupNumberText(e.eps);
                Selection selection;
                if constexpr (std::is_same_v<Entry, ProfileRange>) {
                    // Cells 0 to 3000, checked so by the reader: they fit 16 bits.
                    selection.selectionStart = static_cast<std::int16_t>(e.first);
                    selection.selectionEnd = static_cast<std::int16_t>(e.last);
                } else {
                    inputs.periodicEnabled = true;
                    inputs.emptyText = setupNumberText(e.empty);
                    inputs.filledText = setupNumberText(e.filled);
                    inputs.startText = setupNumberText(e.start);
                    inputs.numberText = setupNumberText(e.number);
                }
                acceptAssignment(line, selection, inputs, strip);
            },
            entry);
    }
}

std::vector<ProfileEntry> profileOfLine(const Line& line)
{
    std::vector<ProfileEntry> profile;
    if (!line.grid.exists()) return profile;
    const int last = line.grid.highestZ();
    for (int k = 0; k <= last;) {
        const float eps = line.grid(0, 0, k).dielectricConstant;
        int end = k;
        while (end < last && line.grid(0, 0, end + 1).dielectricConstant == eps) ++end;
        if (eps != 1.0f) profile.push_back(ProfileRange{k, end, eps});
        k = end + 1;
    }
    return profile;
}

void resetKeepingSetup(Simulation& sim)
{
    clearFields(sim.line);
    clearEndMemory(sim.ends);
    sim.run.stepCount = 0;
    sim.run.elapsedLength = 0;
    sim.run.elapsedSeconds = 0;
    sim.source.sourceIndex = 1;
    sim.source.played = false;
    sim.source.labStep = 0;
}

void applySetup(Simulation& sim, const Setup& setup)
{
    resetKeepingSetup(sim);
    Grid& grid = sim.line.grid;
    if (grid.exists())
        for (int k = 0; k <= grid.highestZ(); ++k) grid(0, 0, k).dielectricConstant = 1;
    applyProfile(sim.line, setup.profile);
    sim.ends.absorbLeft = setup.absorbLeft ? flagTrue : flagFalse;
    sim.ends.absorbRight = setup.absorbRight ? flagTrue : flagFalse;
    sim.source.play = setup.play;
    sim.source.injection = setup.injection;
    readPulseSettings(sim.source, setup.wave);
    generateSourceWaveform(sim.source, setup.wave, nullptr);
    sim.view.fieldScale = setup.gain;
}
