/*
 * Runs batches of slab setups through parseRunnerOptions and runBatch, and in the last test
 * through the real program, and checks the files, streams and status they leave. The Batch fixture
 * writes setup files and a list.txt into a temporary folder, run() plays that list into an output
 * folder, and gather() builds the summary from what separate tasks left there. Tasks and gathering
 * meet only in that folder, so a task has to run with the batch's present options and setups
 * before a gathering counts it as done. The naming of setups, the option parsing and the count of
 * cores are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/csvwriter.h"
#include "runner/batch.h"
#include "runner/runneroptions.h"
#include "setups/setupfile.h"
#include "support/temporaryfolder.h"

// POSIX leaves it to the program to declare this; the last test copies it to make a child's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A final '\n' starts no further line, so "a\nb\n" gives two lines and an empty text none; the
// counts of lines below rest on that. An empty line in the middle still counts.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Every file under a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            // An empty file inserts no character and so sets text's failbit, but str() is then
            // simply empty and the file still gets its entry.
            text << in.rdbuf();
            // The key leaves out the folder itself, so that two output folders with the same
            // content give equal maps.
            files[fs::relative(entry.path(), folder).string()] = text.str();
        }
    return files;
}

// A repeated name takes the first free suffix from -2 up, and a suffix is free only if no other
// file in the list, earlier or later, has it as its own name.
TEST(BatchNames, AreTheFilesNamesMadeUniqueInTheListsOrder)
{
    // In the third row slab-2 belongs to the last file, so the second slab becomes slab-3. In the
    // last row ..json and x/.. leave only the names . and .., which can't be folders of their own;
    // both become setup, and since setup.json owns that name they end as setup-2 and setup-3. A
    // setup named summary.csv or batch.json would collide with the batch's file beside the setup
    // folders, hence the -2.
    const struct Row {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> names;
    } rows[] = {
        {"names without their extension",
         {"a/slab.json", "/x/mirror.json", "cavity"},
         {"slab", "mirror", "cavity"}},
        {"one name in two folders",
         {"a/slab.json", "b/slab.json", "slab.json"},
         {"slab", "slab-2", "slab-3"}},
        {"a suffix that a later file has as its own",
         {"a/slab.json", "b/slab.json", "slab-2.json"},
         {"slab", "slab-3", "slab-2"}},
        {"only the last extension goes", {"slab.v2.json", "slab.v2.txt"}, {"slab.v2", "slab.v2-2"}},
        {"the batch's own files", {"summary.csv.json", "batch.json.json"}, {"summary.csv-2", "batch.json-2"}},
        {"names of dots, and a file whose own name is theirs",
         {"..json", ".json", "x/..", "setup.json"},
         {"setup-2", ".json", "setup-3", "setup"}},
    };
    for (const Row& row : rows) EXPECT_EQ(batchNames(row.files), row.names) << row.name;
}

// A folder of setup files and the LIST naming them.
class Batch : public TemporaryFolder {
protected:
    // A slab of eps at cells 1000 to 1000 + width - 1, the spectrum's probes
    // on either side, near, so that its runs are short.
    std::string setup(const std::string& file, int width, double eps)
    {
        ::Setup made;
        made.name = file;
        // A width of 0 adds no range at all, which makes the line one medium from end to end.
        if (width > 0) made.profile.push_back(ProfileRange{1000, 1000 + width - 1, eps});
        made.probes = {950, 1300};
        made.spectrum.reflectProbe = 900;
        made.spectrum.transmitProbe = 1200;
        // The name may hold folders, as thin/slab.json does, and an ofstream creates none.
        fs::create_directories(fs::path(path(file)).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a batch reads it.
        std::ofstream(path(file)) << setupText(made);
        // The name comes back as it was given, not as a full path, so that a call can stand
        // directly in list(), whose lines are relative to the list's folder.
        return file;
    }

    // Opening truncates, so a second call replaces the list. Lines go in as they stand, which lets
    // a test pass comments and empty lines too.
    void list(const std::vector<std::string>& lines, const std::string& name = "list.txt")
    {
        std::ofstream out(path(name));
        for (const std::string& line : lines) out << line << '\n';
    }

    // The status is what runBatch returned: 0 when the setups are done, 1 when one failed, was
    // refused or is missing, 3 when an invalid spectrum is the worst of it, and usageErrorStatus
    // when the batch itself is refused.
    struct Outcome {
        int status;
        std::string out, err;
    };

    // The batch of list.txt with these options, its outputs in folder/out.
    Outcome run(std::vector<std::string> arguments, const BatchEnvironment& environment = {},
                const std::string& out = "out")
    {
        // The vector is a copy, so a caller can use its options again for another run.
        arguments.insert(arguments.begin(), {"--batch", path("list.txt"), "--out", path(out)});
        const RunnerParse parsed = parseRunnerOptions(arguments);
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't stand in a
        // function that returns an Outcome.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream o, e;
        const int status = runBatch(parsed.options.batch, environment, o, e);
        return {status, o.str(), e.str()};
    }

    // Only the folder is given, without the parser and without list.txt: which setups belong to
    // the batch has to come from the batch.json in that folder.
    Outcome gather(const std::string& out = "out")
    {
        RunnerBatch batch;
        batch.gather = path(out);
        std::ostringstream o, e;
        const int status = runBatch(batch, {}, o, e);
        return {status, o.str(), e.str()};
    }

    // Four setups, two of one name.
    void fourSetups()
    {
        // The order fixes both names and task numbers: slab is 0, slab-2 is 1, empty is 2 and
        // dense is 3. A braced list is evaluated from left to right, so the files are also written
        // in that order.
        list({setup("slab.json", 20, 4), setup("thin/slab.json", 5, 9), setup("empty.json", 0, 1),
              setup("dense.json", 10, 15)});
    }

    // Plain file names, because each setup writes its own copies into the folder of its name; a
    // path with a folder in it is refused by the parser.
    const std::vector<std::string> outputs = {"--steps",       "600",       "--line",     "line.csv",
                                              "--trace",       "trace.csv", "--spectrum", "spectrum.csv",
                                              "--write-setup", "setup.json"};
};

// Plays the same four setups with one job, with four, with the default and as four tasks with a
// gathering, each into a folder of its own, then compares the folders as maps from path to bytes.
TEST_F(Batch, WritesTheSameBytesWhateverTheJobsAndAsSeparateTasks)
{
    fourSetups();
    std::vector<std::string> one = outputs, four = outputs, all = outputs;
    one.insert(one.end(), {"--jobs", "1"});
    four.insert(four.end(), {"--jobs", "4"});
    const Outcome serial = run(one, {}, "serial");
    ASSERT_EQ(serial.status, 0) << serial.err;
    EXPECT_EQ(serial.out, "slab: done\nslab-2: done\nempty: done\ndense: done\n4 setups: 4 done; " +
                              path("serial") + "/summary.csv\n");
    const Outcome threaded = run(four, {}, "threaded");
    ASSERT_EQ(threaded.status, 0) << threaded.err;
    // The default: one job for each core.
    BatchEnvironment many;
    many.cores = 4;
    ASSERT_EQ(run(all, many, "cores").status, 0);

    // As an array job: each task alone, by --task or by the scheduler's index.
    for (int task = 0; task < 4; ++task) {
        std::vector<std::string> arguments = outputs;
        BatchEnvironment environment;
        // Tasks 0 and 2 are chosen by --task, 1 and 3 by the environment, so that both ways
        // contribute to the one folder.
        if (task % 2)
            environment.arrayTask = std::to_string(task);
        else
            arguments.insert(arguments.end(), {"--task", std::to_string(task)});
        const Outcome alone = run(arguments, environment, "tasks");
        ASSERT_EQ(alone.status, 0) << alone.err;
        // The one line is that of the task's setup; the totals belong to a whole batch or a
        // gathering.
        EXPECT_EQ(linesOf(alone.out).size(), 1u) << alone.out;
        EXPECT_FALSE(fs::exists(path("tasks/summary.csv"))) << "a task writes no summary";
    }
    // This has to follow the loop, since only now do all four setups have a result. It writes the
    // summary.csv that the tasks left out.
    ASSERT_EQ(gather("tasks").status, 0);

    const auto expected = tree(folder / "serial");
    // Checked by name as well, since folders that all lacked the same file would still be equal.
    for (const char* name : {"slab/line.csv", "slab/trace.csv", "slab/spectrum.csv", "slab/setup.json",
                             "slab/summary.txt", "slab/result.json", "slab-2/line.csv", "empty/line.csv",
                             "dense/spectrum.csv", "batch.json", "summary.csv"})
        EXPECT_EQ(expected.count(name), 1u) << name;
    // Four outputs, summary.txt and result.json make 6 files a setup; with batch.json and
    // summary.csv that is 4 * 6 + 2 = 26, so a stray file shows too.
    EXPECT_EQ(expected.size(), 4u * 6 + 2);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both folders.
    EXPECT_TRUE(tree(folder / "threaded") == expected);
    EXPECT_TRUE(tree(folder / "cores") == expected);
    EXPECT_TRUE(tree(folder / "tasks") == expected) << "the tasks and their gathering are the batch";
}

// Each setup's files are those of tamsevo-run --setup FILE with the same
// options, and its row holds what the run measured.
TEST_F(Batch, EachSetupIsTheRunnersRunOfItAndItsRowSaysWhatItMeasured)
{
    // thin/slab.json is the second of its name, so its folder and row are those of slab-2.
    list({setup("slab.json", 20, 4), setup("thin/slab.json", 5, 9), setup("empty.json", 0, 1)});
    ASSERT_EQ(run(outputs).status, 0);

    std::vector<std::string> arguments = {"--setup", path("thin/slab.json")};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    // Turns the output names into full paths beside the setups, line.csv into alone-line.csv and
    // so on. The path after --setup ends in .json but isn't the bare word setup.json, so it stays
    // as it is.
    for (std::string& argument : arguments)
        if ((argument.size() > 4 && argument.compare(argument.size() - 4, 4, ".csv") == 0) ||
            argument == "setup.json")
            argument = path("alone-" + argument);
    const RunnerParse parsed = parseRunnerOptions(arguments);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::ostringstream out, err;
    RunReport report;
    ASSERT_EQ(runHeadless(parsed.options, out, err, &report), 0) << err.str();
    for (const char* file : {"line.csv", "trace.csv", "spectrum.csv", "setup.json"})
        EXPECT_EQ(read(path("out/slab-2/") + file), read(path("alone-") + file)) << file;
    // What the runner prints when run alone is, byte for byte, what the batch keeps as the setup's
    // summary.
    EXPECT_EQ(read(path("out/slab-2/summary.txt")), out.str());

    const std::vector<std::string> rows = linesOf(read(path("out/summary.csv")));
    // The header and one row for each of the three setups.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "name,setup,steps,energy,left,inside,right,spectrum,band_low,band_high,status");
    // The numbers go through csvNumber as the report holds them, so the row must agree to the last
    // digit written. The setup column keeps the LIST's spelling, not the full path.
    EXPECT_EQ(rows[2], "slab-2,thin/slab.json,600," + csvNumber(report.energy) + ',' +
                           csvNumber(report.split.left) + ',' + csvNumber(report.split.inside) + ',' +
                           csvNumber(report.split.right) + ",valid," + csvNumber(report.band.low) + ',' +
                           csvNumber(report.band.high) + ",done");
    EXPECT_NE(rows[3].find(",1,0,0,valid,"), std::string::npos)
        << "a line of one medium is all left: " << rows[3];
}

// A setup that fails is a row that says so; the others run all the same.
TEST_F(Batch, ASetupThatFailsIsItsRowAndTheStatusSaysSo)
{
    // The four setups come to four different ends, in this order: done, refused, invalid-spectrum
    // and failed.
    list({setup("good.json", 20, 4), "unreadable.json", setup("cavity.json", 40, 15),
          setup("next.json", 5, 4)});
    // The file has to exist: a LIST naming one that can't be read is refused as a whole, while one
    // that opens but doesn't parse costs only its own row.
    std::ofstream(path("unreadable.json")) << "{ not json";
    // An explicit spectrum just long enough for the pulse to pass: the
    // cavity of eps 15 still rings.
    ::Setup cavity = readSetupFile(path("cavity.json")).setup;
    // Nearer than the 1200 of setup(), but still to the right of the slab, whose 40 cells end at
    // 1039.
    cavity.spectrum.transmitProbe = 1100;
    cavity.spectrum.steps = 3500;
    std::ofstream(path("cavity.json")) << setupText(cavity);
    // Something in next's folder where its line must go.
    fs::create_directories(path("out/next/line.csv"));

    const Outcome outcome = run({"--steps", "200", "--line", "line.csv", "--spectrum", "spectrum.csv"});
    EXPECT_EQ(outcome.status, 1) << "a failure outweighs an invalid spectrum";
    const std::vector<std::string> rows = linesOf(read(path("out/summary.csv")));
    ASSERT_EQ(rows.size(), 5u);
    // The status is the last column, so it is whatever follows the last comma.
    const auto statusOf = [](const std::string& row) { return row.substr(row.rfind(',') + 1); };
    EXPECT_EQ(statusOf(rows[1]), "done");
    // A refused setup has measured nothing: the eight columns from steps to band_high stay empty,
    // but their commas remain so that the status keeps its column.
    EXPECT_EQ(rows[2], "unreadable,unreadable.json,,,,,,,,,refused");
    EXPECT_EQ(statusOf(rows[3]), "invalid-spectrum");
    EXPECT_NE(rows[3].find(",not-valid,"), std::string::npos) << rows[3];
    EXPECT_EQ(statusOf(rows[4]), "failed");
    // The totals are grouped by status and not in the LIST's order: refused comes last here though
    // that setup was second. A status that no setup has is left out, as the other tests' totals
    // show.
    EXPECT_EQ(linesOf(outcome.out).back(),
              "4 setups: 1 done, 1 invalid-spectrum, 1 failed, 1 refused; " + path("out") + "/summary.csv");
    EXPECT_EQ(linesOf(outcome.out).size(), 5u) << "a line a setup and the totals: " << outcome.out;
    // What each said, named.
    for (const char* said : {"tamsevo-run: unreadable: --setup: ", "tamsevo-run: next: cannot write "})
        EXPECT_NE(outcome.err.find(said), std::string::npos) << said << " in " << outcome.err;
    EXPECT_TRUE(fs::exists(path("out/next/spectrum.csv"))) << "a failed output leaves the others";

    // Without the failures the invalid spectrum is the batch's status.
    list({"good.json", "cavity.json"});
    // The statuses are ranked by weight, not by number: 1 for a failure hides the 3, which shows
    // only once no setup failed.
    EXPECT_EQ(run({"--steps", "200", "--spectrum", "spectrum.csv"}, {}, "second").status, 3);
    list({"good.json"});
    EXPECT_EQ(run({"--steps", "200", "--spectrum", "spectrum.csv"}, {}, "third").status, 0);
}

// Takes one output folder through the states in which a gathering must call a setup missing: never
// run, another setup's result, a malformed one, other options, a changed setup. Each step builds
// on the files of the one before, so their order matters.
TEST_F(Batch, GatheringTellsOfATaskThatLeftNoResult)
{
    list({setup("a.json", 20, 4), setup("b.json", 5, 4), setup("c.json", 5, 9)});
    // Task 1, setup b, is left out on purpose.
    for (const char* task : {"0", "2"}) ASSERT_EQ(run({"--steps", "100", "--task", task}).status, 0);
    const Outcome gathered = gather();
    EXPECT_EQ(gathered.status, 1);
    const std::vector<std::string> rows = linesOf(read(path("out/summary.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], "b,b.json,,,,,,,,,missing");
    EXPECT_NE(gathered.err.find("tamsevo-run: b: no result of this batch in "), std::string::npos)
        << gathered.err;
    EXPECT_EQ(gathered.out, "3 setups: 2 done, 1 missing; " + path("out") + "/summary.csv\n");

    // A result of another setup under this name is no result of it.
    fs::create_directories(path("out/b"));
    // A well-formed result, but a's: being readable under b's folder isn't enough, it must also be
    // the result of b.
    fs::copy_file(path("out/a/result.json"), path("out/b/result.json"));
    EXPECT_EQ(gather().status, 1);
    // Each text is valid JSON of the wrong shape: the marker as a string, an array for the index,
    // a number for the status though index and name fit b, and an array in place of the object.
    // Each has to count as missing and not stop the gathering.
    for (const char* text :
         {"{\"tamsevo-batch-result\": \"1\"}", "{\"tamsevo-batch-result\": 1, \"index\": [1]}",
          "{\"tamsevo-batch-result\": 1, \"index\": 1, \"name\": \"b\", \"status\": 0}", "[]"}) {
        std::ofstream(path("out/b/result.json")) << text;
        EXPECT_EQ(gather().status, 1) << text;
    }
    // Running the task again replaces the malformed result, and the batch is whole once more.
    ASSERT_EQ(run({"--steps", "100", "--task", "1"}).status, 0);
    EXPECT_EQ(gather().status, 0);

    // Run again with other options, or on a setup since changed, the tasks
    // not yet run again have no result of this run, only of the last.
    ASSERT_EQ(run({"--steps", "200", "--task", "0"}).status, 0);
    // Task 0 now has a result of 200 steps while those of 1 and 2 are still of 100, so only a
    // counts as done.
    EXPECT_EQ(gather().out, "3 setups: 1 done, 2 missing; " + path("out") + "/summary.csv\n");
    for (const char* task : {"1", "2"}) ASSERT_EQ(run({"--steps", "200", "--task", task}).status, 0);
    EXPECT_EQ(gather().status, 0);
    // Only c changes, from 5 cells to 6, yet after its task has run a and b are missing as well: a
    // result belongs to the batch as a whole, so one changed setup means running all the tasks
    // again.
    setup("c.json", 6, 9);
    ASSERT_EQ(run({"--steps", "200", "--task", "2"}).status, 0);
    EXPECT_EQ(gather().out, "3 setups: 1 done, 2 missing; " + path("out") + "/summary.csv\n");

    // A list that is no batch's is refused, and nothing gathered.
    for (const char* text : {"{\"tamsevo-batch\": 1, \"setups\": [{\"name\": 3}]}",
                             "{\"tamsevo-batch\": \"1\"}", "{\"tamsevo-batch\": 1}", "not json"}) {
        // The first and third texts have the right marker but a name that is a number, or no
        // setups at all; the marker alone doesn't make a list.
        std::ofstream(path("out/batch.json")) << text;
        const Outcome refused = gather();
        // Not the 1 of a missing result, so that a caller can tell a folder without a usable list
        // from a batch that is only incomplete.
        EXPECT_EQ(refused.status, usageErrorStatus) << text;
        EXPECT_NE(refused.err.find("is not a batch's list"), std::string::npos) << refused.err;
    }
}

// The LIST's paths are relative to its folder, whatever the working folder.
TEST_F(Batch, ListsNameSetupsRelativeToTheirOwnFolder)
{
    setup("sets/a.json", 20, 4);
    setup("sets/deeper/b.json", 5, 4);
    const std::string absolute = path(setup("c.json", 5, 9));
    // Six lines: a comment, a.json, an empty line, blanks, deeper/b.json and the absolute path.
    // The first three end in \r\n, and a '\r' left on would make the second name a.json\r, which
    // is no file.
    std::ofstream(path("sets/list.txt")) << "# the slabs\r\na.json\r\n\r\n   \ndeeper/b.json\n"
                                         << absolute << '\n';
    const BatchList read = readBatchList(path("sets/list.txt"));
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].path, path("sets/a.json"));
    EXPECT_EQ(read.entries[0].line, 2);
    // file keeps the LIST's spelling, while path is the one resolved against the list's folder.
    EXPECT_EQ(read.entries[1].file, "deeper/b.json");
    EXPECT_EQ(read.entries[1].path, path("sets/deeper/b.json"));
    EXPECT_EQ(read.entries[1].line, 5);
    // An absolute path is taken as it is and not joined to sets.
    EXPECT_EQ(read.entries[2].path, absolute);
    EXPECT_EQ(read.entries[2].name, "c");
}

// What cannot serve as a batch is said in one line, status 2, before any
// setup runs.
TEST_F(Batch, RefusesListsAndTasksThatCannotServeInOneLineBeforeAnyRun)
{
    setup("a.json", 20, 4);
    setup("b.json", 5, 4);
    // A folder exists, so a check for mere existence would let it through as a setup.
    fs::create_directories(path("folder.json"));
    const struct Row {
        const char* name;
        std::vector<std::string> list; // empty: no list.txt
        std::vector<std::string> options;
        // nullopt stands for a process that isn't an array task, which is different from an index
        // that can't be used.
        std::optional<std::string> arrayTask;
        const char* said;
    } rows[] = {
        {"no LIST", {}, {}, std::nullopt, "--batch: cannot read "},
        {"an empty LIST", {"", "# nothing"}, {}, std::nullopt, "list.txt names no setup"},
        {"a missing setup", {"a.json", "# b", "c.json"}, {}, std::nullopt, "list.txt line 3: cannot read "},
        {"a folder for a setup", {"folder.json"}, {}, std::nullopt, "line 1: cannot read "},
        {"a task past the end",
         {"a.json", "b.json"},
         {"--task", "2"},
         std::nullopt,
         "--task: 2 is not a setup of "},
        {"an array index past the end",
         {"a.json", "b.json"},
         {},
         "7",
         "SLURM_ARRAY_TASK_ID: 7 is not a setup"},
        {"an array index that is no number",
         {"a.json"},
         {},
         "1a",
         "SLURM_ARRAY_TASK_ID: '1a' is not a whole"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder, so the list of the row before has to go. Removing a file that
        // isn't there is no error.
        fs::remove(path("list.txt"));
        // list() with no lines would still leave an empty file, and the first row needs none at
        // all.
        if (!row.list.empty()) list(row.list);
        BatchEnvironment environment;
        environment.arrayTask = row.arrayTask;
        const Outcome outcome = run(row.options, environment);
        EXPECT_EQ(outcome.status, usageErrorStatus);
        EXPECT_EQ(linesOf(outcome.err).size(), 1u) << outcome.err;
        // rfind from position 0 can match only at the very start, so this asks whether the line
        // begins with the program's name.
        EXPECT_EQ(outcome.err.rfind("tamsevo-run: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(row.said), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(path("out"))) << "nothing made";
    }
    // --task wins over the scheduler's index.
    list({"a.json", "b.json"});
    BatchEnvironment environment;
    // With two setups, 0 and 1, an index of 9 would be refused; the batch runs b, so it had no
    // say.
    environment.arrayTask = "9";
    EXPECT_EQ(run({"--task", "1"}, environment).out, "b: done\n");
}

TEST(BatchOptions, TheBatchsOwnOptionsAreTakenOutAndTheRestKeptInOrder)
{
    // The batch's options stand between those of the setups and come in both forms, --batch=l.txt
    // and --task 2, so taking them out must remove one word or two without disturbing their
    // neighbours.
    const RunnerParse parsed = parseRunnerOptions({"--steps", "5", "--batch=l.txt", "--probe", "3", "--out",
                                                   "d", "--jobs=3", "--line", "x.csv", "--task", "2"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const RunnerBatch& batch = parsed.options.batch;
    EXPECT_EQ(batch.list, "l.txt");
    EXPECT_EQ(batch.out, "d");
    EXPECT_EQ(batch.jobs, 3);
    EXPECT_EQ(batch.task, 2);
    EXPECT_EQ(batch.setupArguments,
              (std::vector<std::string>{"--steps", "5", "--probe", "3", "--line", "x.csv"}));
    // A spectrum's probes come from each setup, not from the command line.
    EXPECT_TRUE(
        parseRunnerOptions({"--batch", "l", "--out", "d", "--spectrum", "s.csv", "--trace", "t.csv"}).ok());
    EXPECT_FALSE(parseRunnerOptions({"--steps", "5"}).options.batch.active());
}

TEST(BatchOptions, RefusesWhatNoBatchCanDo)
{
    // error is a part of the message, looked for anywhere in it. Outputs must be plain names
    // because each setup's folder gets its own copy, result.json is a name the batch itself uses
    // there, and two outputs under one name would write over each other.
    const struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* error;
    } rows[] = {
        {"no jobs", {"--batch", "l", "--out", "d", "--jobs", "0"}, "tamsevo-run: --jobs: '0' is not"},
        {"jobs not a number", {"--batch", "l", "--out", "d", "--jobs", "all"}, "tamsevo-run: --jobs: 'all'"},
        {"a negative task", {"--batch", "l", "--out", "d", "--task", "-1"}, "tamsevo-run: --task: '-1'"},
        {"no folder", {"--batch", "l"}, "tamsevo-run: --batch: needs --out"},
        {"a folder and no batch", {"--out", "d"}, "tamsevo-run: --out: only with --batch"},
        {"a task and no batch", {"--task", "1", "--steps", "3"}, "tamsevo-run: --task: only with --batch"},
        {"jobs and no batch", {"--jobs", "2"}, "tamsevo-run: --jobs: only with --batch"},
        {"an output in another folder",
         {"--batch", "l", "--out", "d", "--line", "a/b.csv"},
         "--line: 'a/b.csv' is not a plain"},
        {"an output on standard output",
         {"--batch", "l", "--out", "d", "--trace", "-"},
         "--trace: '-' is not a plain"},
        {"the batch's own file",
         {"--batch", "l", "--out", "d", "--spectrum", "result.json"},
         "--spectrum: 'result.json'"},
        {"two outputs in one file",
         {"--batch", "l", "--out", "d", "--line", "a", "--trace", "a"},
         "--trace: 'a' is also the --line"},
        {"a setup besides the LIST's",
         {"--setup", "/nowhere", "--batch", "l", "--out", "d"},
         "--setup: not with --batch"},
        {"probes the wrong way round for every setup",
         {"--batch", "l", "--out", "d", "--reflect-probe", "20", "--transmit-probe", "10"},
         "--transmit-probe: cell 10 is not right"},
        {"gathering a batch while running it",
         {"--batch", "l", "--out", "d", "--gather", "d"},
         "--gather: not with --batch"},
        {"gathering with options", {"--gather", "d", "--steps", "4"}, "--gather: takes no other option"},
        {"a batch with no name", {"--batch=", "--out", "d"}, "--batch: missing file name"},
    };
    for (const Row& row : rows) {
        const RunnerParse parsed = parseRunnerOptions(row.arguments);
        // Arguments that were accepted leave no message to find the text in, so they fail here
        // too.
        EXPECT_NE(parsed.error.find(row.error), std::string::npos) << row.name << ": " << parsed.error;
    }
}

// The default jobs are the cores this process may run on, as a scheduler's
// cpuset or taskset leaves them, not every core of the machine.
TEST(BatchEnvironment, CountsTheCoresTheProcessMayUse)
{
    cpu_set_t allowed;
    // For these calls pid 0 means the calling thread, not the whole process.
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    // Takes the first two cores that are allowed, whatever their numbers; 0 and 1 may lie outside
    // a cpuset.
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    // With a single core there is nothing to narrow to two.
    if (cpus.size() < 2) GTEST_SKIP() << "this process may use one core only";
    EXPECT_EQ(processBatchEnvironment().cores, CPU_COUNT(&allowed));
    // Stays 0 if the affinity can't be set, so that the check at the end fails instead of passing
    // unnoticed.
    int cores = 0;
    // On a thread of its own, so that the test's own affinity stays.
    std::thread narrowed([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu : cpus) CPU_SET(cpu, &two);
        if (sched_setaffinity(0, sizeof two, &two) == 0) cores = processBatchEnvironment().cores;
    });
    // The join also orders the thread's write to cores before the read below.
    narrowed.join();
    EXPECT_EQ(cores, 2);
}

// The real program, as a scheduler starts it: its index in the environment.
TEST_F(Batch, TheProgramRunsTheSchedulersTaskAndTheWholeBatchOnItsCores)
{
    list({setup("a.json", 20, 4), setup("b.json", 5, 4)});
    // Starts the program with its own arguments and environment, waits for it, and returns its
    // exit status with both streams as one text. A status of -1 stands for a start that failed or
    // an end by a signal.
    const auto program = [this](const std::vector<std::string>& arguments, const char* arrayTask) {
        std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM, "--batch", path("list.txt")};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        // The inherited index is dropped: if the tests themselves run in an array job, the whole
        // batch below would otherwise run as a single task.
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind("SLURM_ARRAY_TASK_ID=", 0) != 0)
                variables.emplace_back(*variable);
        if (arrayTask) variables.push_back(std::string("SLURM_ARRAY_TASK_ID=") + arrayTask);
        // Pointers are taken only once variables is complete, since a push_back may move the
        // strings; the same holds for words and argv above.
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string streams = path("streams");
        // The actions run in the order added: descriptor 1 is opened on the file first, then 2 is
        // made a copy of it. Sharing one offset, the two streams don't overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, streams.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        // posix_spawn returns an error number, and without a child there is nothing to wait for.
        // Waiting also makes sure that the file is complete when it is read below.
        if (spawned == 0) waitpid(pid, &status, 0);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(streams));
    };
    // Indices start at 0, so 1 is b.
    const auto task = program({"--out", path("tasks"), "--line", "line.csv"}, "1");
    EXPECT_EQ(task, std::make_pair(0, std::string("b: done\n")));
    EXPECT_FALSE(fs::exists(path("tasks/a")));
    EXPECT_EQ(program({"--out", path("whole"), "--line", "line.csv"}, nullptr).first, 0);
    // The task's file and the whole batch's must agree across processes, not only within one.
    EXPECT_EQ(read(path("tasks/b/line.csv")), read(path("whole/b/line.csv")));
    EXPECT_EQ(program({"--out", path("whole"), "--jobs", "0"}, nullptr).first, usageErrorStatus);
}

} // namespace
