/*
 * Builds CSV text from a line's fields, probe traces or spectrum rows, and puts it on disk so that
 * a failed write leaves the target as it was. Each write function passes its builder to
 * writeBuilt, which completes the text in memory before replaceFile opens anything, so data that a
 * builder refuses costs no disk access. replaceFile fills a temporary file next to the target and
 * renames it over the target as the last step. Builders called directly throw
 * std::invalid_argument on vectors of unequal length; through the write functions the same refusal
 * comes back as a WriteResult message.
 */
#include "lab/csvwriter.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

std::string causeOf(int error) { return std::error_code(error, std::generic_category()).message(); }

WriteResult failure(const std::string& path, const std::string& cause)
{
    return {"cannot write " + path + ": " + cause};
}

// A name beside the target that no other writer uses: a hidden file with a
// random suffix, made with exclusive creation, so two writers of one target
// never share a temporary.
std::FILE* openTemporary(const std::string& path, std::string& temporary, int& error)
{
    // The folder keeps its slash: "out/a.csv" gives "out/.a.csv.tmp" plus eight hex digits.
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + "." + name + ".tmp" + suffix;
        // The "x" mode fails with EEXIST rather than open an existing file. Only that error is
        // worth another suffix; a missing folder, say, would fail the same way each time.
        std::FILE* file = std::fopen(temporary.c_str(), "wx");
        if (file) return file;
        error = errno;
        if (error != EEXIST) return nullptr;
    }
    return nullptr;
}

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

// Only std::invalid_argument becomes a result; other exceptions, such as std::bad_alloc, pass on
// to the caller.
template <typename Build> WriteResult writeBuilt(const std::string& path, Build build)
{
    std::string text;
    try {
        text = build();
    } catch (const std::invalid_argument& refused) {
        return failure(path, refused.what());
    }
    return replaceFile(path, text);
}

} // namespace

std::string csvNumber(double value)
{
    // Seventeen significant digits read back as the same double, so 0.1 is written
    // 0.10000000000000001. to_chars ignores the locale, and its longest output here, 24
    // characters, fits the buffer, so the error code is not looked at.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, written.ptr);
}

std::string lineCsv(std::int32_t stepCount, const std::vector<double>& ex, const std::vector<double>& hy,
                    const std::vector<float>& dielectricConstant)
{
    // The loop below indexes all three vectors by ex's size, so this check must come first.
    if (hy.size() != ex.size() || dielectricConstant.size() != ex.size())
        throw std::invalid_argument("ex, hy and eps of the line differ in length");
    std::string text = "# step " + std::to_string(stepCount) + "\ncell,ex,hy,eps\n";
    for (std::size_t k = 0; k < ex.size(); ++k) {
        text += std::to_string(k);
        text += ',';
        // The float constant is widened to double, so 2.1f appears as 2.0999999046325684.
        appendRow(text, {ex[k], hy[k], dielectricConstant[k]});
    }
    return text;
}

std::string tracesCsv(const std::vector<std::int32_t>& steps, const std::vector<ProbeTrace>& probes)
{
    std::string text = "step";
    for (const ProbeTrace& probe : probes) {
        // Checked while the header is built, before any row indexes the probe's values by step.
        if (probe.ex.size() != steps.size() || probe.hy.size() != steps.size())
            throw std::invalid_argument("the probe at cell " + std::to_string(probe.cell) + " holds " +
                                        std::to_string(probe.ex.size()) + " ex and " +
                                        std::to_string(probe.hy.size()) + " hy values for " +
                                        std::to_string(steps.size()) + " steps");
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

std::string spectrumCsv(const std::vector<SpectrumRow>& rows, const std::vector<std::string>& notes)
{
    std::string text =
        "# frequency: cycles per time step\n"
        "# incident: |X(f)|^2 of ex at the reflect probe in the reference run, X(f) = sum over steps n of "
        "ex(n) exp(-2 pi j f n)\n"
        "# R, T: measured power reflectance and transmittance; empty where no incident wave came in\n"
        "# R_theory, T_theory: the grid's exact theory; empty outside the band\n"
        "# wavelength: vacuum wavelength in cells per period on this grid; empty above the vacuum cutoff\n";
    for (const std::string& note : notes) {
        text += "# ";
        // A note stays one comment line whatever it quotes.
        for (char c : note) text += c == '\n' || c == '\r' ? ' ' : c;
        text += '\n';
    }
    text += "frequency,incident,R,T,R_theory,T_theory,wavelength\n";
    for (const SpectrumRow& row : rows) {
        bool first = true;
        // The order must match the header line above. A NaN leaves its field empty but keeps its
        // comma, so a row with only the first two values reads "0.5,2,,,,,"; an infinity is not
        // NaN and is written as inf.
        for (double value : {row.frequency, row.incident, row.R, row.T, row.theoryR, row.theoryT, row.wavelength}) {
            if (!first) text += ',';
            if (!std::isnan(value)) text += csvNumber(value);
            first = false;
        }
        text += '\n';
    }
    return text;
}

WriteResult replaceFile(const std::string& path, const std::string& text)
{
    if (path.empty()) return {"cannot write a file without a name"};
    std::string temporary;
    int error = 0;
    std::FILE* file = openTemporary(path, temporary, error);
    if (!file) return failure(path, causeOf(error));

    // Every step is checked: a short write (a full disk, a size limit) must
    // leave the old file as it was.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // errno is saved at once, because the later fclose and remove may overwrite it.
    if (!written) error = errno;
    if (written && std::fflush(file) != 0) {
        written = false;
        error = errno;
    }
    // fsync sees only what fflush has handed to the system, hence the order. It comes before the
    // rename so that a crash does not leave the target's name on data that never reached the disk.
    if (written && fsync(fileno(file)) != 0) {
        written = false;
        error = errno;
    }
    // fclose stands first in the condition so that the file is closed even after a failure; its
    // own error counts only when no earlier one is held.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    // POSIX rename replaces an existing target in one step, so a reader finds either the old file
    // or the whole new one.
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(temporary.c_str());
        // EIO stands in when no cause was recorded, since error 0 would read as success.
        return failure(path, causeOf(error != 0 ? error : EIO));
    }
    return {};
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
                             const std::vector<std::string>& notes)
{
    return writeBuilt(path, [&] { return spectrumCsv(rows, notes); });
}
