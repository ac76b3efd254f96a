// The lab's file texts (lineCsv, tracesCsv, spectrumCsv) over any doubles,
// floats, step numbers and probe cells, vectors of equal lengths or not. What
// must hold: vectors of unequal lengths refused with std::invalid_argument
// and nothing else thrown; otherwise the header lines, one row per cell, step
// or bin, each with its count of fields, the index fields as the integers they
// stand for, and every number field read back by strtod whole and exactly: the
// same bits for every double (a float widened to double included), NaN as
// "nan" or "-nan" with its sign, but as an empty field in the spectrum, whose
// notes stay one comment line each. csvNumber's text stays within 24 characters
// (a sign, 17 digits, a point, an exponent of three digits).
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "support/check.h"

namespace {

// Bounds the work of one input: a full line file draws 40 rows of 8 + 8 + 4 bytes, 800 in all,
// besides its few other choices.
constexpr std::size_t mostRows = 40;

// Takes the bits as they come instead of a number from a range, so NaNs with either sign,
// infinities, subnormals and -0.0 all turn up. Once the input is used up the bits are 0 and the
// value is 0.0.
double anyDouble(FuzzedDataProvider& input)
{
    const std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same for 32 bits; the value is widened to double only when checkNumber takes it.
float anyFloat(FuzzedDataProvider& input)
{
    const std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Keeps empty parts, which the spectrum's check for a missing value needs: "1,,2" gives "1", ""
// and "2". There is one part more than there are separators, so an empty text gives a single empty
// part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The rows of a text that ends with its last row's newline.
std::vector<std::string> rowsOf(const std::string& text, const std::string& what)
{
    FUZZ_CHECK(!text.empty() && text.back() == '\n', what << ": the text does not end a row");
    // The last newline is cut off first, as split would otherwise add an empty row after it and
    // every row count would be one too high.
    std::vector<std::string> rows = split(text.substr(0, text.size() - 1), '\n');
    return rows;
}

// Checks the field's form first, then reads it back and compares it with the value it was made
// from. A NaN is compared by its text and its sign alone, since its other bits do not show in the
// text.
void checkNumber(const std::string& field, double value, const std::string& what)
{
    const std::string where = what + ": " + escaped(field);
    FUZZ_CHECK(!field.empty() && field.size() <= 24, where);
    if (std::isnan(value)) {
        FUZZ_CHECK(field == (std::signbit(value) ? "-nan" : "nan"), where << " for a NaN");
    } else {
        // Only the characters of a plain number: no blank, no locale's point.
        FUZZ_CHECK(field.find_first_not_of("0123456789.e+-inf") == std::string::npos, where);
    }
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(field.c_str(), &end);
    // The characters allowed above can still be joined wrongly: "1-2" passes that test, but strtod
    // stops at the minus sign and end falls short.
    FUZZ_CHECK(end == field.c_str() + field.size(), where << " is not read whole");
    if (std::isnan(value)) {
        FUZZ_CHECK(std::isnan(read) && std::signbit(read) == std::signbit(value), where << " reads " << read);
        return;
    }
    // Bits are compared because == would take -0.0 for 0.0 and so miss a lost sign.
    std::uint64_t a, b;
    std::memcpy(&a, &value, sizeof a);
    std::memcpy(&b, &read, sizeof b);
    FUZZ_CHECK(a == b, where << " reads " << read << " for " << value);
    FUZZ_CHECK(field == csvNumber(value), where << ": csvNumber gives " << escaped(csvNumber(value)));
}

// Compares text and not values, so "07" or "+7" for 7 fails.
void checkInteger(const std::string& field, long long value, const std::string& what)
{
    FUZZ_CHECK(field == std::to_string(value), what << ": " << escaped(field) << " for " << value);
}

// Runs build and tells whether it threw std::invalid_argument; any other standard exception fails
// the check. The handler for std::invalid_argument has to come first, as the one for
// std::exception would catch it too.
template <typename Build> bool refused(Build build, const std::string& what)
{
    try {
        build();
    } catch (const std::invalid_argument&) {
        return true;
    } catch (const std::exception& other) {
        FUZZ_CHECK(false, what << ": " << other.what() << " thrown");
    }
    return false;
}

// Draws the three columns at one length, sometimes shortens one, and expects lineCsv to refuse
// exactly the unequal ones. An accepted text is then compared with the vectors row by row.
void lineFile(FuzzedDataProvider& input)
{
    const std::int32_t stepCount = input.ConsumeIntegral<std::int32_t>();
    const std::size_t cells = input.ConsumeIntegralInRange<std::size_t>(0, mostRows);
    std::vector<double> ex, hy;
    std::vector<float> eps;
    for (std::size_t k = 0; k < cells; ++k) {
        ex.push_back(anyDouble(input));
        hy.push_back(anyDouble(input));
        eps.push_back(anyFloat(input));
    }
    // Now and then one vector a value short.
    const int shorter = input.ConsumeIntegralInRange(0, 7);
    // pop_back on an empty vector is undefined, so with no cells nothing is taken away and the
    // lengths stay equal.
    if (shorter == 1 && !ex.empty()) ex.pop_back();
    if (shorter == 2 && !hy.empty()) hy.pop_back();
    if (shorter == 3 && !eps.empty()) eps.pop_back();
    const std::string what = "line of " + std::to_string(ex.size()) + "/" + std::to_string(hy.size()) + "/" +
                             std::to_string(eps.size()) + " cells";
    // Worked out from the sizes and not from shorter, which may have asked for a cut that an empty
    // vector could not give.
    const bool unequal = hy.size() != ex.size() || eps.size() != ex.size();

    std::string text;
    // Fails both ways: when unequal vectors are accepted and when equal ones are refused. text is
    // set only when lineCsv returns.
    FUZZ_CHECK(refused([&] { text = lineCsv(stepCount, ex, hy, eps); }, what) == unequal,
               what << ": refused " << !unequal);
    if (unequal) return;
    const std::vector<std::string> rows = rowsOf(text, what);
    // Two header rows come before the cells, so cell k is in row k + 2 and a line without cells
    // still has two rows.
    FUZZ_CHECK(rows.size() == cells + 2, what << ": " << rows.size() << " rows");
    FUZZ_CHECK(rows[0] == "# step " + std::to_string(stepCount) && rows[1] == "cell,ex,hy,eps",
               what << ": header " << escaped(rows[0]) << " " << escaped(rows[1]));
    for (std::size_t k = 0; k < cells; ++k) {
        const std::vector<std::string> fields = split(rows[k + 2], ',');
        const std::string row = what + ", row " + std::to_string(k);
        FUZZ_CHECK(fields.size() == 4, row << ": " << escaped(rows[k + 2]));
        checkInteger(fields[0], static_cast<long long>(k), row);
        checkNumber(fields[1], ex[k], row);
        checkNumber(fields[2], hy[k], row);
        // eps is a float, and widening it is exact: 0.1f has to read back as the double
        // 0.10000000149011612, not as 0.1.
        checkNumber(fields[3], eps[k], row);
    }
}

// Draws steps and up to four probes and holds tracesCsv to the same rule of refusal. Steps may be
// negative, out of order or repeated, and probe cells may be any int, as the text is expected to
// give them as they are.
void tracesFile(FuzzedDataProvider& input)
{
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, mostRows);
    std::vector<std::int32_t> steps;
    for (std::size_t n = 0; n < count; ++n) steps.push_back(input.ConsumeIntegral<std::int32_t>());
    std::vector<ProbeTrace> probes(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    bool unequal = false;
    for (ProbeTrace& probe : probes) {
        probe.cell = input.ConsumeIntegral<int>();
        for (std::size_t n = 0; n < count; ++n) {
            probe.ex.push_back(anyDouble(input));
            probe.hy.push_back(anyDouble(input));
        }
        // Of the sixteen outcomes, two shorten a vector, one lengthens ex and the rest leave the
        // probe alone. The longer ex works with no steps too, where there is nothing to take away.
        const int shorter = input.ConsumeIntegralInRange(0, 15);
        if (shorter == 1 && count > 0) probe.ex.pop_back();
        if (shorter == 2 && count > 0) probe.hy.pop_back();
        if (shorter == 3) probe.ex.push_back(0);
        // One bad probe is enough for a refusal, so the flag is carried over all of them. Without
        // probes it stays false, and the rows hold the step alone.
        unequal = unequal || probe.ex.size() != count || probe.hy.size() != count;
    }
    const std::string what =
        "traces of " + std::to_string(count) + " steps, " + std::to_string(probes.size()) + " probes";

    std::string text;
    FUZZ_CHECK(refused([&] { text = tracesCsv(steps, probes); }, what) == unequal,
               what << ": refused " << !unequal);
    if (unequal) return;
    const std::vector<std::string> rows = rowsOf(text, what);
    FUZZ_CHECK(rows.size() == count + 1, what << ": " << rows.size() << " rows");
    std::string header = "step";
    for (const ProbeTrace& probe : probes)
        header += ",ex@" + std::to_string(probe.cell) + ",hy@" + std::to_string(probe.cell);
    FUZZ_CHECK(rows[0] == header, what << ": header " << escaped(rows[0]));
    for (std::size_t n = 0; n < count; ++n) {
        const std::vector<std::string> fields = split(rows[n + 1], ',');
        const std::string row = what + ", row " + std::to_string(n);
        FUZZ_CHECK(fields.size() == 1 + 2 * probes.size(), row << ": " << escaped(rows[n + 1]));
        checkInteger(fields[0], steps[n], row);
        for (std::size_t p = 0; p < probes.size(); ++p) {
            // The step is field 0 and each probe takes the next two, so probe 1 has its ex in
            // field 3 and its hy in field 4.
            checkNumber(fields[1 + 2 * p], probes[p].ex[n], row);
            checkNumber(fields[2 + 2 * p], probes[p].hy[n], row);
        }
    }
}

// Unlike the other two, this text has no refusal to expect: each bin is one struct, so no lengths
// can differ. The comment lines are counted and removed first, and the header and the bins are
// checked after that.
void spectrumFile(FuzzedDataProvider& input)
{
    std::vector<SpectrumRow> bins(input.ConsumeIntegralInRange<std::size_t>(0, mostRows));
    for (SpectrumRow& bin : bins) {
        // The braces set the first seven members in the order they are declared, and the loop
        // below draws the other five by name.
        bin = {anyDouble(input), anyDouble(input), anyDouble(input), anyDouble(input),
               anyDouble(input), anyDouble(input), anyDouble(input)};
        for (double* value : {&bin.phaseR, &bin.phaseT, &bin.groupDelayT, &bin.continuumR, &bin.continuumT})
            *value = anyDouble(input);
    }
    std::vector<std::string> notes(input.ConsumeIntegralInRange<std::size_t>(0, 3));
    // A note may hold any bytes, line breaks included, which is what puts the count of comment
    // lines below to the test.
    for (std::string& note : notes) note = input.ConsumeRandomLengthString(80);
    const std::string what = "spectrum of " + std::to_string(bins.size()) + " bins";
    const std::string text = spectrumCsv(bins, notes);
    std::vector<std::string> rows = rowsOf(text, what);
    // The comment lines: the nine of the columns and the band, then one a note.
    std::size_t comments = 0;
    while (comments < rows.size() && !rows[comments].empty() && rows[comments][0] == '#') ++comments;
    // A note broken over two lines would change this count or leave a stray row for the row count
    // below: two notes must give 11 lines, whatever is in them.
    FUZZ_CHECK(comments == 9 + notes.size(),
               what << ": " << comments << " comment lines for " << notes.size() << " notes");
    // With the comments gone, rows[0] is the header and bin i is in row i + 1.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(comments));
    FUZZ_CHECK(rows.size() == bins.size() + 1, what << ": " << rows.size() << " rows");
    FUZZ_CHECK(rows[0] == "frequency,incident,R,T,R_theory,T_theory,wavelength,phase_R,phase_T,group_delay_T,"
                          "R_continuum,T_continuum",
               what << ": header " << escaped(rows[0]));
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const std::vector<std::string> fields = split(rows[i + 1], ',');
        const std::string row = what + ", row " + std::to_string(i);
        FUZZ_CHECK(fields.size() == 12, row << ": " << escaped(rows[i + 1]));
        const SpectrumRow& b = bins[i];
        // Listed in the order of the header's columns, so two columns written in each other's
        // place show up as wrong values.
        const double values[12] = {b.frequency, b.incident,    b.R,          b.T,
                                   b.theoryR,   b.theoryT,     b.wavelength, b.phaseR,
                                   b.phaseT,    b.groupDelayT, b.continuumR, b.continuumT};
        for (int f = 0; f < 12; ++f) {
            // No value is an empty field, whatever the NaN's sign.
            if (std::isnan(values[f]))
                FUZZ_CHECK(fields[std::size_t(f)].empty(), row << ": " << escaped(fields[std::size_t(f)]));
            else
                checkNumber(fields[std::size_t(f)], values[f], row);
        }
    }
}

} // namespace

// Each input tests one of the three texts, picked by the first draw; the rest of its bytes make up
// that text's values. An exception that refused does not catch, such as one from spectrumCsv,
// leaves this function and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        lineFile(input);
        break;
    case 1:
        tracesFile(input);
        break;
    default:
        spectrumFile(input);
        break;
    }
    return 0;
}
