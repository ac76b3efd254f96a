/*
 * Carries a setup's values into the runner's options and builds a setup back out of them.
 * Materials change form on the way: the setup holds numbers and the options hold texts, so one
 * direction formats and the other parses with Val. The two directions meet in setupKept, the whole
 * of the last setup put in: the way back starts from that copy and writes the options over it.
 */
#include "runner/runnersetup.h"

#include <type_traits>
#include <variant>

#include "lab/measurement.h"
#include "materials/strip.h"
#include "platform/conversions.h"
#include "setups/setupline.h"

// Step counts are copied between the two sides untranslated, so the value for automatic has to be
// the same on both.
static_assert(automaticSpectrumSteps == automaticSteps, "a setup's auto is the measurement's");

void putSetup(RunnerOptions& options, const Setup& setup)
{
    // Materials collected before this setup are dropped; ones added afterwards follow its entries.
    options.materials.clear();
    for (const ProfileEntry& entry : setup.profile) {
        if (const auto* range = std::get_if<ProfileRange>(&entry)) {
            options.materials.push_back(
                RangeAssignment{range->first, range->last, setupNumberText(range->eps)});
        } else {
            const auto& layers = std::get<ProfileLayers>(entry);
            options.materials.push_back(LayerAssignment{
                setupNumberText(layers.empty), setupNumberText(layers.filled), setupNumberText(layers.start),
                setupNumberText(layers.number), setupNumberText(layers.eps)});
        }
    }
    RunnerSource& source = options.source;
    source.timeStepsText = setup.wave.timeStepsText;
    for (int k = 0; k < 5; ++k) {
        source.optionChecked[k] = setup.wave.optionChecked[k];
        source.magnText[k] = setup.wave.magnText[k];
    }
    source.sigmaText = setup.wave.sigmaText;
    source.superposText = setup.wave.superposText;
    options.losses = setup.losses;
    options.absorbLeft = setup.absorbLeft;
    options.absorbRight = setup.absorbRight;
    options.matchedLeft = setup.matchedLeft;
    options.matchedRight = setup.matchedRight;
    options.sourcePlay = setup.play;
    options.injection = setup.injection;
    options.labSource = setup.labSource;
    options.probes = setup.probes;
    // An empty optional is copied too, so a setup without these probes clears ones set earlier.
    // The steps below differ: a setup that names none leaves the count as it was.
    options.reflectProbe = setup.spectrum.reflectProbe;
    options.transmitProbe = setup.spectrum.transmitProbe;
    // The spectrum's own steps: the run's --steps are the run's alone.
    if (setup.spectrum.steps) options.spectrumSteps.count = *setup.spectrum.steps;
    options.setupKept = setup;
}

namespace {

// inputDC as the window leaves it, and as the runner's run reads it.
double acceptedValue(const std::string& inputDC)
{
    // The limits work on the text, and Val parses only their final result, so the setup holds the
    // limited value, not the one typed.
    return Val(inputDCUpperLimit(inputDCLowerLimit(inputDCUpperLimit(inputDC))));
}

} // namespace

Setup setupOfOptions(const RunnerOptions& options)
{
    Setup setup = options.setupKept;
    // The kept copy still has its own profile, which putSetup already turned into materials:
    // without this, two ranges read and written back would become four.
    setup.profile.clear();
    for (const MaterialOperation& operation : options.materials) {
        std::visit(
            [&](const auto& op) {
                using Op = std::decay_t<decltype(op)>;
                // Only the dielectric constant passes through the limits; the cells, and the
                // layers' other four texts, are taken as they stand.
                if constexpr (std::is_same_v<Op, RangeAssignment>)
                    setup.profile.push_back(
                        ProfileRange{op.selectionStart, op.selectionEnd, acceptedValue(op.inputDC)});
                else
                    setup.profile.push_back(ProfileLayers{Val(op.emptyText), Val(op.filledText),
                                                          Val(op.startText), Val(op.numberText),
                                                          acceptedValue(op.inputDC)});
            },
            operation);
    }
    const RunnerSource& source = options.source;
    setup.wave.timeStepsText = source.timeStepsText;
    for (int k = 0; k < 5; ++k) {
        setup.wave.optionChecked[k] = source.optionChecked[k];
        setup.wave.magnText[k] = source.magnText[k];
    }
    setup.wave.sigmaText = source.sigmaText;
    setup.wave.superposText = source.superposText;
    // What the entries leave on the cells: an entry of 0 on a lossless line
    // leaves nothing, and the file stays the one of a lossless setup.
    setup.losses = settledLosses(options.losses);
    setup.absorbLeft = options.absorbLeft;
    setup.absorbRight = options.absorbRight;
    setup.matchedLeft = options.matchedLeft;
    setup.matchedRight = options.matchedRight;
    setup.play = options.sourcePlay;
    setup.injection = options.injection;
    setup.labSource = options.labSource;
    setup.probes = options.probes;
    setup.spectrum.reflectProbe = options.reflectProbe;
    setup.spectrum.transmitProbe = options.transmitProbe;
    // Written even when the setup read had no steps, so the result always names a count, 0 for
    // automatic. The cap is not carried over.
    setup.spectrum.steps = options.spectrumSteps.count;
    return setup;
}
