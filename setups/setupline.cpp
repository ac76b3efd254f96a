/*
 * Carries a setup onto a line of cells and reads a line back as a setup's entries. applySetup
 * resets the run, then lays down profile, losses, ends and source in turn; unstableMetal takes the
 * same profile and loss steps on a scratch line, so a setup can be judged without a simulation.
 * The way back is by scanning: neighbouring cells of exactly equal value are joined into ranges,
 * and cells at the default are skipped.
 */
#include "setups/setupline.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <type_traits>

#include "engine/losses.h"
#include "materials/strip.h"
#include "platform/nullsurface.h"

std::string setupNumberText(double value)
{
    // The longest double in shortest form takes 24 characters, as -2.2250738585072014e-308 does,
    // so 32 always suffice. to_chars writes no terminating zero; the length comes from
    // written.ptr.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string applyProfile(Line& line, const std::vector<ProfileEntry>& profile, long budget,
                         std::size_t* cutEntry)
{
    // Accept draws each layer on the Materials Design strip; this has none.
    NullSurface strip;
    // One count for the whole profile: each entry draws on what the entries before it left.
    LayerVisits visits{budget};
    for (std::size_t index = 0; index < profile.size(); ++index) {
        const bool whole = std::visit(
            [&](const auto& e) {
                using Entry = std::decay_t<decltype(e)>;
                // acceptAssignment takes its numbers as text, so each double goes through
                // setupNumberText, which loses no bits.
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
                return acceptAssignment(line, selection, inputs, strip, &visits);
            },
            profile[index]);
        // The first entry cut short ends the loop. With five entries and index 2 cut, the line
        // names profile[2] and counts 5 - 2 - 1 = 2 left out. cutEntry is not written when all
        // entries fit.
        if (!whole && cutEntry) *cutEntry = index;
        if (!whole)
            return "profile[" + std::to_string(index) + "]: the layer trains reached their budget of " +
                   std::to_string(budget) + " cell visits here; this entry was cut short and the " +
                   std::to_string(profile.size() - index - 1) + " after it were left out";
    }
    return {};
}

std::vector<ProfileEntry> profileOfLine(const Line& line)
{
    std::vector<ProfileEntry> profile;
    if (!line.grid.exists()) return profile;
    const int last = line.grid.highestZ();
    for (int k = 0; k <= last;) {
        const float eps = line.grid(0, 0, k).dielectricConstant;
        // Constants 1, 1, 4, 4, 1 in cells 0 to 4 give the single range 2 to 3 of 4. The
        // comparison is exact, since a tolerance would merge cells that differ in their last bits.
        int end = k;
        while (end < last && line.grid(0, 0, end + 1).dielectricConstant == eps) ++end;
        if (eps != 1.0f) profile.push_back(ProfileRange{k, end, eps});
        k = end + 1;
    }
    return profile;
}

void applyLosses(CellLosses& losses, const std::vector<LossEntry>& entries)
{
    for (const LossEntry& entry : entries) {
        if (const auto* range = std::get_if<ConductivityRange>(&entry)) {
            for (int k = range->first; k <= range->last; ++k) losses.setConductance(k, range->conductance);
        } else {
            const auto& metal = std::get<MetalRange>(entry);
            for (int k = metal.first; k <= metal.last; ++k)
                losses.setMetal(k, metal.plasmaFrequency, metal.collisionRate);
        }
    }
}

std::vector<LossEntry> lossesOf(const CellLosses& losses, int lastCell)
{
    // Conductances and metals are scanned separately because their ranges need not share borders;
    // all conductivity ranges come before the metal ones.
    std::vector<LossEntry> entries;
    for (int k = 0; k <= lastCell;) {
        const double G = losses.conductance(k);
        int end = k;
        while (end < lastCell && losses.conductance(end + 1) == G) ++end;
        if (G != 0) entries.push_back(ConductivityRange{k, end, G});
        k = end + 1;
    }
    for (int k = 0; k <= lastCell;) {
        const double wp = losses.plasmaFrequency(k), gamma = losses.collisionRate(k);
        int end = k;
        // A metal range ends where either value changes, so equal plasma frequencies with two
        // collision rates make two entries. A collision rate with a plasma frequency of 0 makes
        // none.
        while (end < lastCell && losses.plasmaFrequency(end + 1) == wp &&
               losses.collisionRate(end + 1) == gamma)
            ++end;
        if (wp != 0) entries.push_back(MetalRange{k, end, wp, gamma});
        k = end + 1;
    }
    return entries;
}

std::vector<LossEntry> settledLosses(const std::vector<LossEntry>& entries)
{
    CellLosses losses;
    applyLosses(losses, entries);
    return lossesOf(losses, setupLastCell);
}

std::string unstableMetal(const Line& line)
{
    const CellLosses& losses = line.losses;
    if (!losses.any() || !line.grid.exists()) return {};
    // Bounded by both the metal cells held and the grid's last cell, as the two counts may differ.
    for (int k = 0; k < losses.metalCells() && k <= line.grid.highestZ(); ++k) {
        const double wp = losses.plasmaFrequency(k);
        if (wp == 0) continue;
        const double eps = line.grid(0, 0, k).dielectricConstant;
        const double most = largestStablePlasmaFrequency(eps, line.courantFactor);
        // At eps 1 and S 0.5 the bound is 2 sqrt(0.75), about 1.732: 1.7 passes, while 1.8, -1.8
        // and the bound itself are reported. A NaN fails the comparison and is reported too.
        if (std::fabs(wp) < most) continue;
        std::ostringstream text;
        // Keeps the decimal point whatever the global locale is.
        text.imbue(std::locale::classic());
        text.precision(6);
        text << "cell " << k << " has a plasma frequency of " << wp << " per step, not below " << most
             << " = 2 sqrt(eps - S^2), the most a metal of eps " << eps << " is stable with";
        return text.str();
    }
    return {};
}

std::string unstableMetal(const Setup& setup)
{
    if (setup.losses.empty()) return {};
    Line line;
    line.sizeZ = setupLastCell;
    line.cellCount = setupLastCell;
    line.courantFactor = 0.5f;
    line.grid.create(0, 0, setupLastCell);
    clearGrid(line);
    // The default budget is the one applySetup passes, so a profile too long for it is judged as
    // far as it would be laid down.
    applyProfile(line, setup.profile);
    applyLosses(line.losses, setup.losses);
    return unstableMetal(line);
}

void resetKeepingSetup(Simulation& sim)
{
    clearFields(sim.line);
    clearEndMemory(sim.ends);
    sim.run.stepCount = 0;
    sim.run.elapsedLength = 0;
    sim.run.elapsedSeconds = 0;
    // Samples start at element 1. Clearing played matters as well: a table played once would
    // otherwise stay silent after the reset.
    sim.source.sourceIndex = 1;
    sim.source.played = false;
    sim.source.labStep = 0;
}

std::string applySetup(Simulation& sim, const Setup& setup, std::size_t* cutEntry)
{
    resetKeepingSetup(sim);
    Grid& grid = sim.line.grid;
    // The profile writes only the cells it names, so constants of an earlier setup would survive
    // elsewhere without this. The losses are cleared below for the same reason.
    if (grid.exists())
        for (int k = 0; k <= grid.highestZ(); ++k) grid(0, 0, k).dielectricConstant = 1;
    // A cut profile does not stop the rest: losses, ends and source are still applied, and the
    // note is returned last.
    const std::string note = applyProfile(sim.line, setup.profile, mostSetupLayerVisits, cutEntry);
    sim.line.losses.clear();
    applyLosses(sim.line.losses, setup.losses);
    sim.ends.absorbLeft = setup.absorbLeft ? flagTrue : flagFalse;
    sim.ends.absorbRight = setup.absorbRight ? flagTrue : flagFalse;
    sim.ends.matchedLeft = setup.matchedLeft;
    sim.ends.matchedRight = setup.matchedRight;
    sim.source.play = setup.play;
    sim.source.injection = setup.injection;
    sim.source.lab = setup.labSource;
    readPulseSettings(sim.source, setup.wave);
    generateSourceWaveform(sim.source, setup.wave, nullptr);
    sim.view.fieldScale = setup.gain;
    return note;
}
