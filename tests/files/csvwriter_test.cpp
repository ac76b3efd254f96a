/*
 * Checks the text and the failure behaviour of the CSV output: number formatting first, then the
 * line, trace and spectrum tables, then what is left on disk when a write cannot finish. The
 * format tests compare whole files as literal text, so a changed header, column order or digit
 * fails them. The round-trip tests instead parse the text back and demand equal values, not close
 * ones. The failure tests put an old file or folder in place, provoke an error, and then look at
 * the result, the old content and the folder's listing, where a leftover temporary would show up.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "files/csvwriter.h"
#include "support/temporaryfolder.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class CsvFiles : public TemporaryFolder {
protected:
    // Names of the entries directly in the test's folder. The iteration order is unspecified, so
    // the tests compare the result with an empty list or a single name; a comparison of several
    // names would need a sort first.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// Seventeen significant digits are enough to tell any two doubles apart, which is why 0.1 shows
// its rounding tail. Trailing zeros are dropped, and large or small magnitudes switch to an
// exponent: 1234567890123456 stays plain, 12345678901234567890 becomes 1.2345678901234567e+19.
// DBL_MIN / 4 covers a subnormal.
TEST(CsvNumber, CarriesSeventeenSignificantDigits)
{
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {0, "0"},
        {0.5, "0.5"},
        {-2, "-2"},
        {0.1, "0.10000000000000001"},
        {1.0 / 3, "0.33333333333333331"},
        {1e-5, "1.0000000000000001e-05"},
        {12345678901234567890.0, "1.2345678901234567e+19"},
        {1234567890123456.0, "1234567890123456"},
        {1e300, "1.0000000000000001e+300"},
        {DBL_MIN / 4, "5.5626846462680035e-309"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Row& row : rows) EXPECT_EQ(csvNumber(row.value), row.text) << row.text;
}

TEST(CsvNumber, ReadsBackEveryDoubleExactly)
{
    // A xorshift generator with a fixed seed, so a failure repeats on the next run. The seed must
    // not be zero, since the shifts and xors would then give zero for good.
    unsigned long long state = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double value;
        static_assert(sizeof value == sizeof state);
        // The random bits are taken as a double's representation, which spreads the values over
        // the whole exponent range and both signs, where a uniform draw would favour one
        // magnitude.
        std::memcpy(&value, &state, sizeof value);
        // NaN compares unequal even to itself, so the equality below could not hold for it; the
        // table above covers the non-finite texts.
        if (!std::isfinite(value)) continue;
        EXPECT_EQ(std::strtod(csvNumber(value).c_str(), nullptr), value) << csvNumber(value);
    }
    // A float widens to double exactly, so its text read back and narrowed must give the same
    // float.
    const float single = 1.1f;
    EXPECT_EQ(static_cast<float>(std::strtod(csvNumber(single).c_str(), nullptr)), single);
}

TEST_F(CsvFiles, LineHasTheStepTheHeaderAndARowPerCell)
{
    const std::string file = path("line.csv");
    // The last constant is a float: 1.1f widened to double is 1.1000000238418579, and those digits
    // are what the file must carry.
    const WriteResult result = writeLineCsv(file, 42, {0, 0.25, -1.5}, {0.5, 0, 1e-20}, {1, 4, 1.1f});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(read(file), "# step 42\n"
                          "cell,ex,hy,eps\n"
                          "0,0,0.5,1\n"
                          "1,0.25,0,4\n"
                          "2,-1.5,9.9999999999999995e-21,1.1000000238418579\n");
}

TEST_F(CsvFiles, TracesHaveAColumnPerProbeAndField)
{
    const std::string file = path("traces.csv");
    // Columns follow the order in which the probes are given, not their cell numbers: 300 comes
    // before 7.
    const std::vector<ProbeTrace> probes = {{300, {0.1, 0.2}, {-0.1, 0}}, {7, {1, 2}, {3, 4}}};
    const WriteResult result = writeTracesCsv(file, {1, 2}, probes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(read(file), "step,ex@300,hy@300,ex@7,hy@7\n"
                          "1,0.10000000000000001,-0.10000000000000001,1,3\n"
                          "2,0.20000000000000001,0,2,4\n");
}

TEST_F(CsvFiles, SpectrumSaysItsUnitsAndNotesAboveItsColumns)
{
    const std::string file = path("spectrum.csv");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SpectrumRow inBand{0.01, 157, 0.25, 0.75, 1.0 / 9, 8.0 / 9, 50};
    inBand.phaseR = -3;
    inBand.phaseT = 0.5;
    inBand.groupDelayT = 12.25;
    inBand.continuumR = 0.125;
    inBand.continuumT = 0.875;
    // The second row leaves its remaining members at their defaults and passes NaN for the four it
    // names; all ten must come out as empty fields, although csvNumber itself writes "nan". The
    // commas stay, so the row still has twelve columns.
    const std::vector<SpectrumRow> rows = {inBand, {0.5, 0, nan, nan, nan, nan}};
    // The line break inside the second note must become a space, or "lines" would start a row
    // without the leading # and be read as data.
    const WriteResult result = writeSpectrumCsv(file, rows, {"band 0 to 0.02", "warning: two\nlines"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(
        read(file),
        "# frequency: cycles per time step\n"
        "# incident: |X(f)|^2 of ex at the reflect probe in the reference run, X(f) = sum over steps n "
        "of ex(n) exp(-2 pi j f n)\n"
        "# the band: the frequencies around the incident peak where incident is at least 1e-3 of the peak; "
        "beyond it every column but frequency, incident and wavelength is empty\n"
        "# R, T: measured power reflectance and transmittance\n"
        "# R_theory, T_theory: the grid's exact theory\n"
        "# wavelength: vacuum wavelength in cells per period on this grid; empty above the vacuum cutoff\n"
        "# phase_R, phase_T: radians, the arguments of the measured amplitudes r and t, referred to the "
        "structure's faces half a cell before its first cell and after its last\n"
        "# group_delay_T: steps, -d phase_T / d(2 pi f), a pulse's time from the first face to the last\n"
        "# R_continuum, T_continuum: the textbook's answer for the same layers as a continuous medium, each "
        "cell a layer one cell thick of index sqrt(eps) (the Airy formula of a slab)\n"
        "# band 0 to 0.02\n"
        "# warning: two lines\n"
        "frequency,incident,R,T,R_theory,T_theory,wavelength,phase_R,phase_T,group_delay_T,R_continuum,"
        "T_continuum\n"
        "0.01,157,0.25,0.75,0.1111111111111111,0.88888888888888884,50,-3,0.5,12.25,0.125,0.875\n"
        "0.5,0,,,,,,,,,,\n");
}

TEST_F(CsvFiles, ValuesComeBackExactly)
{
    std::vector<double> ex, hy;
    std::vector<float> eps;
    for (int k = 0; k <= 3000; ++k) {
        ex.push_back(std::sin(k * 0.37) / (k + 1));
        hy.push_back(std::exp(-k * 0.01) * 1e-7 * k);
        eps.push_back(1 + 14.0f * k / 3000);
    }
    const std::string file = path("line.csv");
    // The step is the largest 32-bit signed value.
    ASSERT_TRUE(writeLineCsv(file, 2147483647, ex, hy, eps).ok());
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# step 2147483647");
    std::getline(in, line);
    int k = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell, e, h, d;
        std::getline(row, cell, ',');
        std::getline(row, e, ',');
        std::getline(row, h, ',');
        std::getline(row, d, ',');
        ASSERT_EQ(std::stoi(cell), k);
        EXPECT_EQ(std::strtod(e.c_str(), nullptr), ex[k]) << k;
        EXPECT_EQ(std::strtod(h.c_str(), nullptr), hy[k]) << k;
        EXPECT_EQ(static_cast<float>(std::strtod(d.c_str(), nullptr)), eps[k]) << k;
        ++k;
    }
    // The loop above ends quietly at the end of the file, so this count is what catches missing
    // rows: cells 0 to 3000 make 3001.
    EXPECT_EQ(k, 3001);
}

TEST_F(CsvFiles, AnExistingFileIsReplacedWhole)
{
    const std::string file = path("line.csv");
    {
        // The old text is far longer than the new, so writing over it without truncation would
        // leave a tail of x. The inner block closes the stream, which flushes it before the writer
        // runs.
        std::ofstream old(file);
        old << std::string(100000, 'x') << "\n";
    }
    ASSERT_TRUE(writeLineCsv(file, 1, {2}, {3}, {4}).ok());
    EXPECT_EQ(read(file), "# step 1\ncell,ex,hy,eps\n0,2,3,4\n");
    EXPECT_EQ(files(), std::vector<std::string>{"line.csv"});
}

TEST_F(CsvFiles, AnUnwritablePlaceLeavesNoFileAndSaysWhy)
{
    const std::string missing = path("no-such-folder/line.csv");
    const WriteResult result = writeLineCsv(missing, 1, {0}, {0}, {1});
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("No such file or directory"), std::string::npos) << result.error;
    EXPECT_TRUE(files().empty());

    // A folder in the file's place: the rename fails after the text was
    // written, and the temporary goes again.
    fs::create_directory(path("taken"));
    const WriteResult onFolder = writeSpectrumCsv(path("taken"), {});
    EXPECT_FALSE(onFolder.ok());
    EXPECT_EQ(files(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(path("taken")));

    EXPECT_FALSE(writeOutputFile("", "x").ok());
}

// A file size limit makes the write itself fail halfway, as a full disk
// would: the old file stays as it was.
TEST_F(CsvFiles, AWriteThatFailsHalfwayLeavesTheOldFile)
{
    const std::string file = path("traces.csv");
    const std::string old = "step\n1\n";
    ASSERT_TRUE(writeOutputFile(file, old).ok());

    std::vector<std::int32_t> steps;
    ProbeTrace probe{5, {}, {}};
    for (int n = 1; n <= 100000; ++n) {
        steps.push_back(n);
        probe.ex.push_back(1.0 / n);
        probe.hy.push_back(-1.0 / n);
    }
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, whose message the test looks for. This has to come before the limit
    // is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Just the soft limit drops, so an unprivileged process can raise it again. The 100000 rows
    // take at least 7 bytes each, far above 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult result = writeTracesCsv(file, steps, {probe});
    // The limit holds for the whole process, so it is lifted before the expectations, which may
    // write output of their own.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(files(), std::vector<std::string>{"traces.csv"});
}

TEST_F(CsvFiles, UnequalColumnsAreRefusedBeforeAnyFileIsTouched)
{
    const std::string file = path("line.csv");
    ASSERT_TRUE(writeOutputFile(file, "old\n").ok());
    // Here hy has one value for two cells; in the traces below, hy of the probe at cell 300 has
    // one value for two steps, and the error must name that cell.
    const WriteResult line = writeLineCsv(file, 1, {0, 1}, {0}, {1, 1});
    EXPECT_FALSE(line.ok());
    const WriteResult traces = writeTracesCsv(file, {1, 2}, {{300, {0.1, 0.2}, {0}}});
    EXPECT_FALSE(traces.ok());
    EXPECT_NE(traces.error.find("cell 300"), std::string::npos) << traces.error;
    EXPECT_EQ(read(file), "old\n");
    EXPECT_EQ(files(), std::vector<std::string>{"line.csv"});
}

} // namespace
