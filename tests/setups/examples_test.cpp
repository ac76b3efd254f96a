/*
 * Runs the headless runner on the example setups and measures what each one claims. A test names
 * an example, the fixture builds a command line from it, runs it in this process and has the
 * result written as CSV to a temporary folder, and the file is read back into columns by header. A
 * trace gives the field at one cell step by step; a spectrum gives R and T by frequency beside the
 * theory's values. Results are compared with fixed numbers, with the theory columns, or with both.
 * File names are used again within a test, so each result is read before the next run starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/setupfile.h"

// Each example's description makes a claim; the runner on the example file
// measures it, and the measurement agrees with the grid's own theory.
namespace {

// The macro has to come from the build, as a path to the folder of the example files.
const std::filesystem::path examples = TAMSEVO_EXAMPLES_DIR;

// A CSV file's columns by header, the lines before the header skipped.
using Columns = std::map<std::string, std::vector<double>>;

// The first line that is neither empty nor starts with # is the header. A file that cannot be
// opened gives no columns at all, and a later columns.at then throws. A field that is not a number
// reads as 0.
Columns readCsv(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    Columns columns;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (names.empty()) {
            names = fields;
            continue;
        }
        // Fields beyond the header's are dropped, and a short row adds nothing to the columns it
        // does not reach.
        for (std::size_t i = 0; i < fields.size() && i < names.size(); ++i)
            columns[names[i]].push_back(std::strtod(fields[i].c_str(), nullptr));
    }
    return columns;
}

// A spectrum file's columns, asked by frequency. Values are taken from the nearest bin and not
// interpolated, and measurement and theory use the same bin, so they can be compared directly.
struct Spectrum {
    Columns columns;
    // The bin nearest to f.
    std::size_t at(double f) const
    {
        const std::vector<double>& fs = columns.at("frequency");
        std::size_t best = 0;
        // The strict comparison keeps the first of two bins that are equally near.
        for (std::size_t i = 0; i < fs.size(); ++i)
            if (std::abs(fs[i] - f) < std::abs(fs[best] - f)) best = i;
        return best;
    }
    double R(double f) const { return columns.at("R")[at(f)]; }
    double T(double f) const { return columns.at("T")[at(f)]; }
    double theoryR(double f) const { return columns.at("R_theory")[at(f)]; }
    double theoryT(double f) const { return columns.at("T_theory")[at(f)]; }
    // Bins from low to high.
    std::vector<std::size_t> band(double low, double high) const
    {
        // Gives bin indexes, valid for every column of the file, with both limits included.
        std::vector<std::size_t> bins;
        const std::vector<double>& fs = columns.at("frequency");
        for (std::size_t i = 0; i < fs.size(); ++i)
            if (fs[i] >= low && fs[i] <= high) bins.push_back(i);
        return bins;
    }
};

// The process id in the folder's name keeps test processes that run at the same time apart. Within
// one process the tests share the name, so each makes the folder anew and removes it at its end.
class Examples : public ::testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tamsevo-examples-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The options in more follow --setup and change what the example says, as "--injection
    // transparent" does for the hard source.
    void runOn(const std::string& example, std::vector<std::string> more)
    {
        std::vector<std::string> arguments = {"--setup", (examples / example).string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const RunnerParse parsed = parseRunnerOptions(arguments);
        // A failed assertion leaves runOn only. The caller still goes on to read its file, though
        // the test is already marked as failed.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream out, err;
        ASSERT_EQ(runHeadless(parsed.options, out, err), 0) << err.str();
    }
    Spectrum spectrumOf(const std::string& example)
    {
        const std::string file = (folder / "spectrum.csv").string();
        // The structure over the whole band: the Wave Generator's broad pulse,
        // not the lab source an example plays to be watched.
        runOn(example, {"--tone", "off", "--spectrum", file});
        return Spectrum{readCsv(file)};
    }
    // The cell must be one that the run traces, since it is looked up by header, such as
    // "ex@1200". A header that is not there gives an empty vector.
    std::vector<double> traceOf(const std::string& example, int cell, std::vector<std::string> more)
    {
        const std::string file = (folder / "trace.csv").string();
        more.insert(more.end(), {"--trace", file});
        runOn(example, more);
        return readCsv(file)["ex@" + std::to_string(cell)];
    }
};

// The largest |ex| of a trace in steps first..last (1 is the first step), and
// its step.
std::pair<double, int> peak(const std::vector<double>& ex, int first, int last)
{
    // Steps count from 1 and the vector from 0, hence the n - 1. The trace must reach step first,
    // because that value is read before any comparison.
    int best = first;
    for (int n = first; n <= last && n <= static_cast<int>(ex.size()); ++n)
        if (std::abs(ex[n - 1]) > std::abs(ex[best - 1])) best = n;
    // The value keeps its sign, so the ratio of two peaks is negative when a pulse comes back
    // upside down.
    return {ex[best - 1], best};
}

// Measured and theory agree within what a run of finite length can tell.
void expectTheory(const Spectrum& s, double f, double tolerance)
{
    EXPECT_NEAR(s.R(f), s.theoryR(f), tolerance) << "R at " << f;
    EXPECT_NEAR(s.T(f), s.theoryT(f), tolerance) << "T at " << f;
}

TEST_F(Examples, EightOrMoreEachWithANameAndADescription)
{
    std::vector<std::string> files;
    // Looks at the folder itself and not at folders inside it.
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
    EXPECT_GE(files.size(), 8u);
    for (const std::string& file : files) {
        const SetupRead read = readSetupFile((examples / file).string());
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_FALSE(read.setup.name.empty()) << file;
        EXPECT_NE(read.setup.description.find("Measure"), std::string::npos)
            << file << " says what to measure";
        EXPECT_NE(read.setup.description.find("Watch"), std::string::npos) << file << " says what to watch";
    }
}

TEST_F(Examples, ThePulseCrossesAThousandCellsInTwoThousandSteps)
{
    const std::vector<double> near = traceOf("01-empty-line.json", 1000, {"--steps", "6000"});
    const std::vector<double> far = traceOf("01-empty-line.json", 2000, {"--steps", "6000"});
    const auto [first, whenFirst] = peak(near, 1, 6000);
    const auto [second, whenSecond] = peak(far, 1, 6000);
    // The pulse moves half a cell per step, so 1000 cells take 1000 / 0.5 = 2000 steps.
    EXPECT_NEAR(whenSecond - whenFirst, 2000, 2);
    EXPECT_NEAR(second / first, 1, 0.01) << "the pulse keeps its height";
}

TEST_F(Examples, TheHalfSpaceSendsBackAThirdUpsideDown)
{
    const std::vector<double> ex = traceOf("02-half-space.json", 1200, {"--steps", "6000"});
    // The pulse passes the probe on its way in before step 3000, and its reflection after it, so
    // each window holds one of them.
    const auto [incident, whenIncident] = peak(ex, 1, 3000);
    const auto [reflected, whenReflected] = peak(ex, 3000, 6000);
    // A face from index 1 to index 2 reflects the amplitude (1 - 2) / (1 + 2) = -1/3. R is a
    // power, so below it is the square, 1/9.
    EXPECT_NEAR(reflected / incident, -1.0 / 3, 0.005);
    // From cell 1200 to the face at 1500 and back is 600 cells, which takes 1200 steps.
    EXPECT_NEAR(whenReflected - whenIncident, 2 * 300 / 0.5, 4) << "back from cell 1500";
    const Spectrum s = spectrumOf("02-half-space.json");
    EXPECT_NEAR(s.R(0.001), 1.0 / 9, 1e-3);
    expectTheory(s, 0.001, 1e-4);
    expectTheory(s, 0.01, 1e-4);
}

TEST_F(Examples, TheSlabPassesWholeHalfWavesAndReflectsBetweenThem)
{
    const Spectrum s = spectrumOf("03-fabry-perot.json");
    EXPECT_GT(s.T(0.00625), 0.99);
    EXPECT_GT(s.T(0.0125), 0.99);
    // Halfway between the two passing frequencies the slab reflects most. For index 2 that is ((4
    // - 1) / (4 + 1))^2 = 0.36.
    EXPECT_NEAR(s.R(0.009375), 0.36, 0.01);
    for (double f : {0.00625, 0.009375, 0.0125}) expectTheory(s, f, 1e-3);
    // Its peaks, each raised a little more by the grid's dispersion, the
    // continuum's all at 0.36.
    const struct {
        // Each band holds one odd multiple of 0.003125, where a peak lies: 0.003125, 0.009375 and
        // 0.015625.
        double low, high, R;
    } peaks[] = {{0.002, 0.0045, 0.360}, {0.008, 0.011, 0.364}, {0.014, 0.0169, 0.371}};
    for (const auto& p : peaks) {
        double highest = 0, continuum = 0;
        for (std::size_t bin : s.band(p.low, p.high)) {
            highest = std::max(highest, s.columns.at("R")[bin]);
            continuum = std::max(continuum, s.columns.at("R_continuum")[bin]);
        }
        // The tolerance is far smaller than the steps from 0.360 to 0.364 and 0.371, so the rise
        // from peak to peak is really tested.
        EXPECT_NEAR(highest, p.R, 5e-4) << p.low;
        EXPECT_NEAR(continuum, 0.36, 1e-4) << p.low;
    }
}

TEST_F(Examples, TheCoatingCancelsTheReflectionAtItsDesignFrequency)
{
    const Spectrum s = spectrumOf("04-antireflection-coating.json");
    // The frequency at which a layer 10 cells thick, of index sqrt(2), is a quarter wave at half a
    // cell per step: about 0.00884.
    const double design = 0.5 / (4 * 10 * std::sqrt(2.0));
    EXPECT_LT(s.R(design), 0.01);
    EXPECT_GT(s.R(0.016), 0.05) << "away from it the coating does not help";
    for (double f : {design, 0.005, 0.016}) expectTheory(s, f, 1e-3);
}

TEST_F(Examples, TheBraggMirrorReflectsItsStopBand)
{
    const Spectrum s = spectrumOf("05-bragg-mirror.json");
    for (std::size_t bin : s.band(0.0098, 0.0152)) {
        // This is a bin's own frequency, so R(f) and theoryR(f) find that same bin again.
        const double f = s.columns.at("frequency")[bin];
        EXPECT_GT(s.R(f), 0.95) << f;
        EXPECT_NEAR(s.R(f), s.theoryR(f), 0.01) << f;
    }
    // The stop band's edges, as the description gives them.
    EXPECT_LT(s.R(0.0095), 0.95);
    EXPECT_LT(s.R(0.0155), 0.95);
    EXPECT_LT(s.R(0.005), 0.5) << "below the stop band most power passes";
}

TEST_F(Examples, TheCavitysModeCrossesTheMirrors)
{
    const Spectrum s = spectrumOf("06-microcavity.json");
    std::size_t best = 0;
    // A best of 0 means that none is chosen yet, so the band's first bin is taken whatever its T.
    // The mode is searched for and not given as a fixed frequency.
    for (std::size_t bin : s.band(0.012, 0.013))
        if (best == 0 || s.columns.at("T")[bin] > s.columns.at("T")[best]) best = bin;
    const double mode = s.columns.at("frequency")[best];
    EXPECT_GT(s.T(mode), 0.9) << mode;
    EXPECT_NEAR(s.T(mode), s.theoryT(mode), 0.01) << mode;
    EXPECT_LT(s.T(0.0115), 0.1) << "beside the mode the mirrors reflect";
    EXPECT_LT(s.T(0.0135), 0.1);
}

TEST_F(Examples, TheTaperReflectsLessThanTheFaceItReplaces)
{
    const Spectrum s = spectrumOf("07-graded-taper.json");
    for (std::size_t bin : s.band(0.004, 0.0165)) {
        const double f = s.columns.at("frequency")[bin];
        EXPECT_LT(s.R(f), 0.01) << f;
        EXPECT_NEAR(s.R(f), s.theoryR(f), 1e-3) << f;
    }
}

TEST_F(Examples, TheHardSourceEchoesAndTheTransparentOneDoesNot)
{
    const std::vector<double> hard = traceOf("08-hard-source-echo.json", 500, {"--steps", "8000"});
    const std::vector<double> transparent =
        traceOf("08-hard-source-echo.json", 500, {"--injection", "transparent", "--steps", "8000"});
    // The incident pulse of the hard run is the measure for both runs.
    const double incident = peak(hard, 1, 3000).first;
    EXPECT_NEAR(peak(hard, 3000, 6000).first / incident, -1.0 / 3, 0.005) << "the reflection";
    // A hard source holds the field at its cell and so turns the returning pulse over: -1/3 times
    // -1 is +1/3.
    EXPECT_NEAR(peak(hard, 6000, 8000).first / incident, 1.0 / 3, 0.01) << "its echo, turned again";
    EXPECT_LT(std::abs(peak(transparent, 6000, 8000).first / incident), 0.01) << "no echo";
}

} // namespace

namespace {

// The largest |ex| of a trace from step first on, over the pulse's peak.
double afterPeak(const std::vector<double>& ex, int first)
{
    double most = 0, peakValue = 0;
    for (std::size_t n = 0; n < ex.size(); ++n) {
        peakValue = std::max(peakValue, std::abs(ex[n]));
        // Index n is step n + 1. The peak above is taken over the whole trace, also before first.
        if (static_cast<int>(n) + 1 >= first) most = std::max(most, std::abs(ex[n]));
    }
    // The trace needs at least one value that is not zero, or this divides by zero.
    return most / peakValue;
}

TEST_F(Examples, TheAbsorbingSlabAbsorbsWhatTheLossyTheorySays)
{
    const Spectrum s = spectrumOf("09-absorbing-slab.json");
    ASSERT_TRUE(s.columns.count("A")) << "the spectrum of a lossy slab has an absorption column";
    for (const std::size_t i : s.band(0.0005, 0.016)) {
        const double f = s.columns.at("frequency")[i];
        expectTheory(s, f, 3e-3);
        const double A = s.columns.at("A")[i];
        // The tolerance allows for rounding only: the column must be what R and T leave over, not
        // a separate estimate.
        EXPECT_NEAR(A, 1 - s.R(f) - s.T(f), 1e-12);
        EXPECT_GT(A, 0.3) << f;
    }
    EXPECT_NEAR(s.columns.at("A")[s.at(0.001)], 0.45, 0.05);
}

// The claim of the example, and the same in eps 4: R a ninth, within the
// spectrum's accuracy, and no echo from the end at a probe beyond the face.
TEST_F(Examples, TheMatchedEndSendsNoEchoFromADielectric)
{
    // A null eps leaves the example as it is. Glass of index 1.5 gives ((1.5 - 1) / (1.5 + 1))^2 =
    // 0.04, and eps 4, which is index 2, gives 1/9.
    const struct {
        const char* eps;
        double R;
    } rows[] = {{nullptr, 0.04}, {"1500:3000:4", 1.0 / 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.eps ? row.eps : "glass");
        std::vector<std::string> more = {"--steps", "16000"};
        if (row.eps) more.insert(more.end(), {"--eps", row.eps});
        const std::vector<double> ex = traceOf("10-matched-end-in-glass.json", 2500, more);
        const auto [height, when] = peak(ex, 1, 16000);
        // After the pulse and its own dispersed tail, where the echo of the
        // two-step end (a fifth or a third of it) would come.
        EXPECT_LT(afterPeak(ex, when + 1500), 1e-4);
        // Built by hand because spectrumOf takes no further options. The 16000 steps of the trace
        // are not passed on to this run.
        std::vector<std::string> spectrum;
        if (row.eps) spectrum = {"--eps", row.eps};
        const std::string file = (folder / "spectrum.csv").string();
        spectrum.insert(spectrum.end(), {"--spectrum", file});
        runOn("10-matched-end-in-glass.json", spectrum);
        const Spectrum s{readCsv(file)};
        EXPECT_NEAR(s.R(0.002), row.R, 3e-3);
        EXPECT_NEAR(s.R(0.008), row.R, 3e-3);
        expectTheory(s, 0.008, 1e-4);
    }
    // The two-step end in its place sends the echo back.
    const std::vector<double> echo =
        traceOf("10-matched-end-in-glass.json", 2500, {"--steps", "16000", "--matched-right", "0"});
    const auto [height, when] = peak(echo, 1, 16000);
    // The two-step end sends back about a fifth of the pulse in glass, (1.5 - 1) / (1.5 + 1) =
    // 0.2, well above this limit. It shows that the check above can see an echo when there is one.
    EXPECT_GT(afterPeak(echo, when + 1500), 0.1);
}

TEST_F(Examples, TheMetalFilmReflectsMostAndPassesLittle)
{
    const Spectrum s = spectrumOf("11-metal-film.json");
    // With T at 0.003, the remaining 0.127 or so of the power stays in the film.
    EXPECT_NEAR(s.R(0.005), 0.87, 0.01);
    EXPECT_NEAR(s.T(0.005), 0.003, 0.001);
    for (const double f : {0.002, 0.005, 0.01, 0.015}) expectTheory(s, f, 1e-3);
}

} // namespace
