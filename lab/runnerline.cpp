#include "lab/runnerline.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "materials/strip.h"
#include "platform/nullsurface.h"
#include "setups/setupline.h"
#include "source/synthesis.h"

namespace {

// inputDC as the window leaves it: limited from above while typed, then from
// below and again from above when the box loses the focus.
std::string limitedInputDC(const std::string& text)
{
    return inputDCUpperLimit(inputDCLowerLimit(inputDCUpperLimit(text)));
}

// Each operation as the Materials Design window's Accept does it, the layer
// trains within one budget of cell visits. Returns one line when the budget
// ran out, else an empty text.
std::string applyMaterials(Line& line, const std::vector<MaterialOperation>& materials)
{
    // Accept draws each layer on the Materials Design strip; the runner has none.
    NullSurface strip;
    LayerVisits visits;
    for (std::size_t index = 0; index < materials.size(); ++index) {
        const bool whole = std::visit(
            [&](const auto& op) {
                using Op = std::decay_t<decltype(op)>;
                MaterialDesignInputs inputs;
                inputs.inputDC = limitedInputDC(op.inputDC);
                Selection selection;
                if constexpr (std::is_same_v<Op, RangeAssignment>) {
                    // Cells 0 to 3000, read so by the options: they fit 16 bits.
                    selection.selectionStart = static_cast<std::int16_t>(op.selectionStart);
                    selection.selectionEnd = static_cast<std::int16_t>(op.selectionEnd);
                } else {
                    inputs.periodicEnabled = true;
                    inputs.emptyText = op.emptyText;
                    inputs.filledText = op.filledText;
                    inputs.startText = op.startText;
                    inputs.numberText = op.numberText;
                }
                return acceptAssignment(line, selection, inputs, strip, &visits);
            },
            materials[index]);
        if (!whole)
            return "the layer trains reached their budget of " + std::to_string(mostSetupLayerVisits) +
                   " cell visits in material " + std::to_string(index + 1) + " of " +
                   std::to_string(materials.size()) +
                   " (the profile entries, --eps and --layers in order): it was cut short and the " +
                   std::to_string(materials.size() - index - 1) + " after it were left out";
    }
    return {};
}

// The Wave Generator's boxes as the options set them, the rest as the window
// opens.
WaveSettings waveSettings(const RunnerSource& source)
{
    WaveSettings settings;
    settings.timeStepsText = source.timeStepsText;
    for (int k = 0; k < 5; ++k) {
        settings.optionChecked[k] = source.optionChecked[k];
        settings.magnText[k] = source.magnText[k];
    }
    settings.sigmaText = source.sigmaText;
    settings.superposText = source.superposText;
    return settings;
}

} // namespace

RunnerLine::RunnerLine(const RunnerOptions& options)
{
    runLoop.mainFormLoad();
    note = applyMaterials(sim.line, options.materials);
    applyLosses(sim.line.losses, options.losses);
    sim.ends.absorbLeft = options.absorbLeft ? flagTrue : flagFalse;
    sim.ends.absorbRight = options.absorbRight ? flagTrue : flagFalse;
    sim.ends.matchedLeft = options.matchedLeft;
    sim.ends.matchedRight = options.matchedRight;
    sim.source.play = options.sourcePlay;
    sim.source.injection = options.injection;
    sim.source.lab = options.labSource;
    const WaveSettings settings = waveSettings(options.source);
    readPulseSettings(sim.source, settings);
    generateSourceWaveform(sim.source, settings, nullptr);
}

std::vector<int> runnerProbeCells(const RunnerOptions& options)
{
    std::vector<int> cells = options.probes;
    for (const auto& probe : {options.reflectProbe, options.transmitProbe})
        if (probe && std::find(cells.begin(), cells.end(), *probe) == cells.end()) cells.push_back(*probe);
    return cells;
}
