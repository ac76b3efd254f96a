#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/runneroptions.h"
#include "setups/setupfile.h"

// What each example says is there to watch, measured through the runner on
// the example as shipped, with its own source: the fraction of its pulse's
// energy that the structure sends back, and where the line's energy is at
// the step its text names.
namespace {

const std::filesystem::path examples = TAMSEVO_EXAMPLES_DIR;

using Columns = std::map<std::string, std::vector<double>>;

Columns readCsv(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> names;
    Columns columns;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (names.empty()) {
            names = fields;
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            columns[names[i]].push_back(
                i < fields.size() && !fields[i].empty() ? std::strtod(fields[i].c_str(), nullptr) : NAN);
    }
    return columns;
}

struct Split {
    double left = NAN, inside = NAN, right = NAN;
};

class LessonExamples : public ::testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tamsevo-lesson-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string file(const std::string& name) const { return (folder / name).string(); }

    // The runner's summary on the example, with more options after it.
    std::string run(const std::string& example, std::vector<std::string> more)
    {
        std::vector<std::string> arguments = {"--setup", (examples / example).string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const RunnerParse parsed = parseRunnerOptions(arguments);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream out, err;
        EXPECT_EQ(runHeadless(parsed.options, out, err), 0) << err.str();
        return out.str();
    }

    // The summary's energy split after the steps.
    Split splitAt(const std::string& example, int steps, std::vector<std::string> more = {})
    {
        more.insert(more.end(), {"--steps", std::to_string(steps)});
        const std::string summary = run(example, more);
        Split split;
        const std::size_t at = summary.find("\nenergy left ");
        if (at != std::string::npos)
            std::sscanf(summary.c_str() + at, "\nenergy left %lf inside %lf right %lf", &split.left,
                        &split.inside, &split.right);
        return split;
    }

    // The spectrum's R and T weighted by the incident pulse's power, over
    // the band where it holds at least 1e-3 of its peak, as the measurement
    // draws the band: sum of R |X|^2 over sum of |X|^2.
    std::pair<double, double> pulseWeighted(const std::string& example, std::vector<std::string> more = {})
    {
        more.insert(more.end(), {"--steps", "1", "--spectrum", file("spectrum.csv")});
        run(example, more);
        const Columns c = readCsv(file("spectrum.csv"));
        const std::vector<double>& incident = c.at("incident");
        const double peak = *std::max_element(incident.begin(), incident.end());
        double r = 0, t = 0, all = 0;
        for (std::size_t i = 0; i < incident.size(); ++i) {
            if (incident[i] < 1e-3 * peak || std::isnan(c.at("R")[i])) continue;
            r += c.at("R")[i] * incident[i];
            t += c.at("T")[i] * incident[i];
            all += incident[i];
        }
        return {r / all, t / all};
    }

    // Each probe's ex over the steps, by cell, the example's own probes
    // among them.
    std::map<int, std::vector<double>> traces(const std::string& example, int steps,
                                              const std::vector<int>& cells,
                                              std::vector<std::string> more = {})
    {
        const std::vector<int> own = readSetupFile((examples / example).string()).setup.probes;
        for (int cell : cells)
            if (std::find(own.begin(), own.end(), cell) == own.end())
                more.insert(more.end(), {"--probe", std::to_string(cell)});
        more.insert(more.end(), {"--steps", std::to_string(steps), "--trace", file("trace.csv")});
        run(example, more);
        const Columns c = readCsv(file("trace.csv"));
        std::map<int, std::vector<double>> ex;
        for (int cell : cells) ex[cell] = c.at("ex@" + std::to_string(cell));
        return ex;
    }
};

// The largest |ex| in steps first..last (the first step is 1).
double height(const std::vector<double>& ex, int first, int last)
{
    double most = 0;
    for (int n = first; n <= last && n <= static_cast<int>(ex.size()); ++n)
        most = std::max(most, std::abs(ex[n - 1]));
    return most;
}

TEST_F(LessonExamples, EachSetsAPaceAPersonCanWatch)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        const SetupRead read = readSetupFile(entry.path().string());
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_TRUE(read.setup.pace.has_value()) << entry.path().filename() << " sets no pace";
        EXPECT_GE(*read.setup.pace, 1) << entry.path().filename() << " runs flat out";
        EXPECT_LE(*read.setup.pace, 5000) << entry.path().filename();
    }
    EXPECT_GE(count, 12);
}

// "more than 99 % of the line's energy is left of the mirror at step 3800";
// "the Gaussian pulse passes: about 12 % of it comes back".
TEST_F(LessonExamples, TheBraggMirrorSendsBackItsBurstAndPassesTheGaussian)
{
    const auto [reflected, transmitted] = pulseWeighted("05-bragg-mirror.json");
    EXPECT_GE(reflected, 0.90);
    EXPECT_NEAR(reflected + transmitted, 1, 3e-3);
    const Split split = splitAt("05-bragg-mirror.json", 3800);
    EXPECT_GT(split.left, 0.99);
    EXPECT_NEAR(split.left, reflected, 0.01) << "the split agrees with the spectrum";
    EXPECT_NEAR(split.left + split.inside + split.right, 1, 1.5e-3);

    const double gaussian = pulseWeighted("05-bragg-mirror.json", {"--tone", "off"}).first;
    EXPECT_NEAR(gaussian, 0.12, 0.02);
}

// "less than 1 % of the line's energy is left of the coating at step 3800;
// on the bare face 11 % would be".
TEST_F(LessonExamples, TheCoatingSendsBackAlmostNothingOfItsBurst)
{
    const double reflected = pulseWeighted("04-antireflection-coating.json").first;
    EXPECT_LE(reflected, 0.01);
    const Split split = splitAt("04-antireflection-coating.json", 3800);
    EXPECT_LT(split.left, 0.01);
    EXPECT_NEAR(split.left, reflected, 2e-3) << "the split agrees with the spectrum";
    // The coating's cells made substrate: the bare face's (n - 1)^2 / (n + 1)^2.
    const Split bare = splitAt("04-antireflection-coating.json", 3800, {"--eps", "1000:1009:4"});
    EXPECT_NEAR(bare.left, 1.0 / 9, 0.01);
}

// "builds up to more than three times the height the burst has on an empty
// line; its field halves about every 1800 steps; about a third gets
// through, where one mirror alone sends back more than 90 %".
TEST_F(LessonExamples, TheCavityFillsRingsAndPassesAThird)
{
    const int middle = 1045; // the gap between the mirrors: cells 1035 to 1054
    const std::vector<double> cavity = traces("06-microcavity.json", 9000, {middle})[middle];
    const std::vector<double> empty =
        traces("06-microcavity.json", 9000, {middle}, {"--eps", "1000:1100:1"})[middle];
    EXPECT_GT(height(cavity, 1, 9000), 3 * height(empty, 1, 9000));
    // One period is 80 steps; the burst's end passes the cavity near step 5300.
    const double halves = height(cavity, 8800, 8900) / height(cavity, 7000, 7100);
    EXPECT_NEAR(halves, 0.5, 0.08);

    const auto [reflected, transmitted] = pulseWeighted("06-microcavity.json");
    EXPECT_NEAR(transmitted, 1.0 / 3, 0.06);
    const double oneMirror = pulseWeighted("06-microcavity.json", {"--eps", "1040:1100:1"}).first;
    EXPECT_GT(oneMirror, 0.90);
}

// "nodes 20 cells apart where the field stays near 0, and antinodes where
// it swings to twice the height of the travelling wave".
TEST_F(LessonExamples, TheStandingWaveHasStillNodesHalfAWavelengthApart)
{
    std::vector<int> cells = {1000};
    for (int k = 2900; k <= 2999; ++k) cells.push_back(k);
    const auto ex = traces("12-standing-wave.json", 9200, cells);
    // Before the reflection is back at cell 1000 (near step 10000).
    const double travelling = height(ex.at(1000), 4000, 6000);
    EXPECT_NEAR(travelling, 1, 0.05);
    // Over the last two periods, long after the reflection came back.
    std::vector<double> swing;
    for (int k = 2900; k <= 2999; ++k) swing.push_back(height(ex.at(k), 9040, 9200));
    std::vector<int> nodes;
    for (std::size_t i = 1; i + 1 < swing.size(); ++i)
        if (swing[i] <= swing[i - 1] && swing[i] < swing[i + 1]) nodes.push_back(2900 + static_cast<int>(i));
    ASSERT_GE(nodes.size(), 4u);
    for (std::size_t i = 1; i < nodes.size(); ++i) EXPECT_NEAR(nodes[i] - nodes[i - 1], 20, 1);
    for (int node : nodes) EXPECT_LT(swing[node - 2900], 0.1 * 2 * travelling) << node;
    EXPECT_NEAR(*std::max_element(swing.begin(), swing.end()), 2 * travelling, 0.05);
    // No energy split to speak of on a line without a structure, yet a line.
    const Split split = splitAt("12-standing-wave.json", 100);
    EXPECT_EQ(split.left, 1);
}

} // namespace
