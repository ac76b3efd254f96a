/*
 * Builds CSV text for the line's fields, probe traces and spectra, and writes it to a file. Each
 * write function passes a builder to writeBuilt, which has the complete text in memory before
 * writeOutputFile is called. The builders throw std::invalid_argument when their columns differ in
 * length, and writeBuilt turns that into a failed WriteResult, so callers of the write functions
 * see one kind of error. Callers of the builders themselves must expect the exception. Numbers
 * that are not plain integers all go through writeCsvNumber, which gives the files one number
 * format.
 */
#include "files/csvwriter.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "files/optiontext.h"

namespace {

// Ends the line but does not start it: lineCsv has already written the cell number and its comma.
void appendRow(std::string& text, std::initializer_list<double> values)
{
    bool first = true;
    for (double value : values) {
        if (!first) text += ',';
        text += csvNumber(value);
        first = false;
    }
    text += '\n';
}

// Only std::invalid_argument is caught, the builders' refusal; other exceptions, such as a lack of
// memory, pass through to the caller. build runs before this returns, so the lambdas may capture
// their arguments by reference.
template <typename Build> WriteResult writeBuilt(const std::string& path, Build build)
{
    std::string text;
    try {
        text = build();
    } catch (const std::invalid_argument& refused) {
        return {printableText("cannot write " + path + ": " + refused.what())};
    }
    return writeOutputFile(path, text);
}

} // namespace

char* writeCsvNumber(char* out, double value)
{
    // The longest result has 24 characters, as in -1.7976931348623157e+308, so csvNumberRoom
    // cannot run out and the error code need not be checked.
    return std::to_chars(out, out + csvNumberRoom, value, std::chars_format::general, 17).ptr;
}

std::string csvNumber(double value)
{
    char text[csvNumberRoom];
    // to_chars writes no terminating null, so the string is made from the two ends of the range.
    return std::string(text, writeCsvNumber(text, value));
}

// One cell of ex 0, hy 0.5 and eps 1 at step 3 gives "# step 3", the heading and "0,0,0.5,1".
// Empty vectors give the first two lines alone.
std::string lineCsv(std::int32_t stepCount, const std::vector<double>& ex, const std::vector<double>& hy,
                    const std::vector<float>& dielectricConstant)
{
    // The loop below indexes all three vectors by the length of ex, so this check also keeps it in
    // bounds.
    if (hy.size() != ex.size() || dielectricConstant.size() != ex.size())
        throw std::invalid_argument("ex, hy and eps of the line differ in length");
    std::string text = "# step " + std::to_string(stepCount) + "\ncell,ex,hy,eps\n";
    for (std::size_t k = 0; k < ex.size(); ++k) {
        text += std::to_string(k);
        text += ',';
        // The float is widened to double and printed with 17 digits, so an eps of 2.1f appears as
        // 2.0999999046325684, the value it really holds.
        appendRow(text, {ex[k], hy[k], dielectricConstant[k]});
    }
    return text;
}

// Probes are checked while the heading is built, before the first row, so the rows can index each
// probe by n without further tests. With no probes the file has just the step column.
std::string tracesCsv(const std::vector<std::int32_t>& steps, const std::vector<ProbeTrace>& probes)
{
    std::string text = "step";
    for (const ProbeTrace& probe : probes) {
        if (probe.ex.size() != steps.size() || probe.hy.size() != steps.size())
            throw std::invalid_argument("the probe at cell " + std::to_string(probe.cell) + " holds " +
                                        std::to_string(probe.ex.size()) + " ex and " +
                                        std::to_string(probe.hy.size()) + " hy values for " +
                                        std::to_string(steps.size()) + " steps");
        // The cell number is part of the column name, so cell 300 gives ",ex@300,hy@300". The row
        // loop must keep the same order, ex before hy for each probe.
        const std::string cell = std::to_string(probe.cell);
        text += ",ex@" + cell + ",hy@" + cell;
    }
    text += '\n';
    for (std::size_t n = 0; n < steps.size(); ++n) {
        text += std::to_string(steps[n]);
        for (const ProbeTrace& probe : probes) {
            text += ',';
            text += csvNumber(probe.ex[n]);
            text += ',';
            text += csvNumber(probe.hy[n]);
        }
        text += '\n';
    }
    return text;
}

std::string spectrumCsv(const std::vector<SpectrumRow>& rows, const std::vector<std::string>& notes,
                        bool absorption)
{
    std::string text =
        "# frequency: cycles per time step\n"
        "# incident: |X(f)|^2 of ex at the reflect probe in the reference run, X(f) = sum over steps n of "
        "ex(n) exp(-2 pi j f n)\n"
        "# the band: the frequencies around the incident peak where incident is at least 1e-3 of the peak; "
        "beyond it every column but frequency, incident and wavelength is empty\n"
        "# R, T: measured power reflectance and transmittance\n"
        "# R_theory, T_theory: the grid's exact theory\n"
        "# wavelength: vacuum wavelength in cells per period on this grid; empty above the vacuum cutoff\n"
        "# phase_R, phase_T: radians, the arguments of the measured amplitudes r and t, referred to the "
        "structure's faces half a cell before its first cell and after its last\n"
        "# group_delay_T: steps, -d phase_T / d(2 pi f), a pulse's time from the first face to the last\n"
        "# R_continuum, T_continuum: the textbook's answer for the same layers as a continuous medium, each "
        "cell a layer one cell thick of index sqrt(eps) (the Airy formula of a slab)\n";
    if (absorption) text += "# A: the power the lossy structure absorbed, 1 - R - T\n";
    for (const std::string& note : notes) {
        text += "# ";
        // A note stays one comment line whatever it quotes.
        for (char c : note) text += c == '\n' || c == '\r' ? ' ' : c;
        text += '\n';
    }
    text += "frequency,incident,R,T,R_theory,T_theory,wavelength,phase_R,phase_T,group_delay_T,R_continuum,"
            "T_continuum";
    text += absorption ? ",A\n" : "\n";
    for (const SpectrumRow& row : rows) {
        bool first = true;
        // The order must match the heading above name for name, since nothing else ties a value to
        // its column. A new column needs a change in both places and a line in the description.
        for (double value :
             {row.frequency, row.incident, row.R, row.T, row.theoryR, row.theoryT, row.wavelength, row.phaseR,
              row.phaseT, row.groupDelayT, row.continuumR, row.continuumT}) {
            // The comma is written even when the value is a NaN and leaves its field empty, so
            // later columns keep their places: 0.1, NaN, 0.5 would give
            // "0.10000000000000001,,0.5".
            if (!first) text += ',';
            if (!std::isnan(value)) text += csvNumber(value);
            first = false;
        }
        // The same condition governs the A column here, in the heading and in the description,
        // which keeps rows and heading equally long.
        if (absorption) {
            text += ',';
            if (!std::isnan(row.A)) text += csvNumber(row.A);
        }
        text += '\n';
    }
    return text;
}

WriteResult replaceFile(const std::string& path, const std::string& text)
{
    return writeOutputFile(path, text);
}

WriteResult writeLineCsv(const std::string& path, std::int32_t stepCount, const std::vector<double>& ex,
                         const std::vector<double>& hy, const std::vector<float>& dielectricConstant)
{
    return writeBuilt(path, [&] { return lineCsv(stepCount, ex, hy, dielectricConstant); });
}

WriteResult writeTracesCsv(const std::string& path, const std::vector<std::int32_t>& steps,
                           const std::vector<ProbeTrace>& probes)
{
    return writeBuilt(path, [&] { return tracesCsv(steps, probes); });
}

WriteResult writeSpectrumCsv(const std::string& path, const std::vector<SpectrumRow>& rows,
                             const std::vector<std::string>& notes, bool absorption)
{
    return writeBuilt(path, [&] { return spectrumCsv(rows, notes, absorption); });
}
