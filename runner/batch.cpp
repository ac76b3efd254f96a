/*
 * Runs a list of setups as one batch, runs a single setup of it as one task, or gathers results
 * that separate tasks left behind. runBatch reads the list, derives an identity from its names,
 * contents and options, and writes both to the batch folder before a setup starts. Each setup then
 * runs in a folder of its own and leaves a result stamped with that identity and its index in the
 * list. A whole batch builds the summary table from the rows its threads return; after separate
 * tasks, gather rebuilds those rows from the list and the stored results. The running setups share
 * the two output streams under one mutex.
 */
#include "runner/batch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <thread>

#include "files/csvwriter.h"
#include "files/optiontext.h"
#include "files/outputfile.h"

namespace {

using nlohmann::json;

constexpr const char programName[] = "tamsevo-run";
// This name and summaryFile lie in the batch folder itself, beside the setups' folders, so
// batchNames keeps both from being given to a setup. Another file written at that level has to be
// reserved there too. The two names after them are used inside a setup's own folder.
constexpr const char batchFile[] = "batch.json";
constexpr const char summaryFile[] = "summary.csv";
constexpr const char setupSummaryFile[] = "summary.txt";
constexpr const char resultFile[] = "result.json";
// The version of batch.json and result.json, so that a later --gather can
// tell them from files of another kind.
constexpr int batchFormatVersion = 1;

std::string causeOf(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The whole file, or false with the cause in error.
bool readText(const std::string& path, std::string& text, std::string& error)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = causeOf(errno);
        return false;
    }
    struct stat status {};
    // Opening a folder for reading succeeds on Linux, so it is turned away here, before the first
    // read.
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(descriptor);
        error = causeOf(EISDIR);
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal has transferred nothing and is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The cause is taken before close, which may set errno itself.
            error = causeOf(errno);
            close(descriptor);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return true;
}

std::string folderOf(const std::string& path)
{
    // The slash is kept so that a relative name can be appended directly: "runs/list.txt" gives
    // "runs/", and a bare "list.txt" gives "", which leaves the name relative to the working
    // directory.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// FNV-1a, 64 bits: a digest that is the same on every machine and build,
// so that tasks on different nodes agree on it.
std::uint64_t digestOf(const std::string& text, std::uint64_t digest = 0xcbf29ce484222325ULL)
{
    // The bytes are taken as unsigned: where char is signed, a byte above 127 would be
    // sign-extended and change the upper bits, and machines would disagree on the digest.
    for (unsigned char c : text) digest = (digest ^ c) * 0x100000001b3ULL;
    return digest;
}

// What one run of a batch is: its setups, their names and texts, and the
// options every setup takes. A result of another (a task of an earlier run
// with other options, or on setups since changed) is no result of this one.
std::string batchIdentity(const std::vector<BatchEntry>& entries, const std::vector<std::string>& arguments)
{
    std::uint64_t digest = digestOf("tamsevo-batch");
    // The zero byte closes each part, so the parts "ab" and "c" digest differently from "a" and
    // "bc". Passing the digest back in as the starting value chains the parts, which makes their
    // order count as well.
    const auto add = [&digest](const std::string& part) { digest = digestOf(part + '\0', digest); };
    for (const BatchEntry& entry : entries) {
        add(entry.name);
        add(entry.file);
        add(entry.text);
    }
    // Marks where the setups end and the options begin.
    add("--");
    for (const std::string& argument : arguments) add(argument);
    // Sixteen hexadecimal digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

// The outcome of one setup, as summary.csv shows it.
enum class SetupStatus { done, invalidSpectrum, failed, refused, missing };

// These words go into result.json as well as the summary, and statusOfWord reads them back.
// Changing one makes results already stored under the old word unreadable, and gather then counts
// them as missing.
const char* statusWord(SetupStatus status)
{
    switch (status) {
    case SetupStatus::done:
        return "done";
    case SetupStatus::invalidSpectrum:
        return "invalid-spectrum";
    case SetupStatus::failed:
        return "failed";
    case SetupStatus::refused:
        return "refused";
    case SetupStatus::missing:
        return "missing";
    }
    return "failed";
}

std::optional<SetupStatus> statusOfWord(const std::string& word)
{
    // Searches with statusWord itself, so each word is spelled in one place. A new status has to
    // be added to this list and to the one in tally. An unknown word gives no status, and
    // readResult then rejects the result.
    for (SetupStatus status : {SetupStatus::done, SetupStatus::invalidSpectrum, SetupStatus::failed,
                               SetupStatus::refused, SetupStatus::missing})
        if (word == statusWord(status)) return status;
    return std::nullopt;
}

// The runner's exit statuses as a batch row's.
SetupStatus statusOfExit(int exitStatus)
{
    // A status not named here, whatever its number, counts as a failure.
    if (exitStatus == 0) return SetupStatus::done;
    if (exitStatus == 3) return SetupStatus::invalidSpectrum;
    if (exitStatus == usageErrorStatus) return SetupStatus::refused;
    return SetupStatus::failed;
}

// One line of the summary. It starts as missing, with an empty report, and takes its status from a
// run or from a stored result; gather puts it back to this state when no usable result is found.
struct BatchRow {
    std::string name;
    std::string setup; // the file as the LIST names it
    SetupStatus status = SetupStatus::missing;
    RunReport report;
};

// The batch's status from its rows: a failure outweighs an invalid spectrum.
int batchStatus(const std::vector<BatchRow>& rows)
{
    // Rows that are done or invalid give 3; as soon as one is failed, refused or missing the
    // answer is 1, whatever the others hold. No rows at all give 0.
    int status = 0;
    for (const BatchRow& row : rows) {
        if (row.status == SetupStatus::done) continue;
        if (row.status == SetupStatus::invalidSpectrum) {
            if (status == 0) status = 3;
            continue;
        }
        return 1;
    }
    return status;
}

// A field as RFC 4180 has it: quoted when it holds a comma, a quote or a line
// break, its quotes doubled.
std::string csvField(const std::string& text)
{
    // Text without special characters passes unchanged. Otherwise a,"b" becomes "a,""b""", with
    // the outer quotes added and both inner ones doubled.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string summaryCsv(const std::vector<BatchRow>& rows)
{
    // The heading fixes eleven columns, and each branch below has to supply the same number of
    // commas, so that a setup that did not run still has its status in the last column. A skipped
    // run leaves five fields empty.
    std::string text = "name,setup,steps,energy,left,inside,right,spectrum,band_low,band_high,status\n";
    for (const BatchRow& row : rows) {
        const RunReport& report = row.report;
        text += csvField(row.name) + ',' + csvField(row.setup) + ',';
        if (report.ran)
            text += std::to_string(report.steps) + ',' + csvNumber(report.energy) + ',' +
                    csvNumber(report.split.left) + ',' + csvNumber(report.split.inside) + ',' +
                    csvNumber(report.split.right) + ',';
        else
            text += ",,,,,";
        // Each path here ends without the comma after band_high; the status adds it. An unmeasured
        // spectrum writes two commas for three empty fields, and a measured one with an empty band
        // writes its word and then one comma between two empty limits.
        if (report.spectrumMeasured) {
            text += report.spectrumValid ? "valid," : "not-valid,";
            if (!report.band.empty())
                text += csvNumber(report.band.low) + ',' + csvNumber(report.band.high);
            else
                text += ',';
        } else {
            text += ",,";
        }
        text += std::string(",") + statusWord(row.status) + '\n';
    }
    return text;
}

// A double that JSON can hold: NaN and the infinities have no JSON number.
json number(double value) { return std::isfinite(value) ? json(value) : json(csvNumber(value)); }

// The inverse of number: a text stands for a value JSON has no number for, and a text other than
// the two infinities reads as NaN. A value that is neither number nor text throws a json
// exception, which readResult catches.
double numberOf(const json& value)
{
    if (value.is_number()) return value.get<double>();
    const std::string text = value.get<std::string>();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
}

// What is absent carries meaning: no "steps" says the setup did not run, no "spectrum" that none
// was measured, and no "low" that the band was empty. readResult tests for exactly these keys, so
// the two functions have to change together.
std::string resultText(const BatchRow& row, std::size_t index, const std::string& identity)
{
    json result = {{"tamsevo-batch-result", batchFormatVersion},
                   {"batch", identity},
                   {"index", index},
                   {"name", row.name},
                   {"setup", row.setup},
                   {"status", statusWord(row.status)}};
    const RunReport& report = row.report;
    if (report.ran) {
        result["steps"] = report.steps;
        result["energy"] = number(report.energy);
        result["split"] = {{"left", number(report.split.left)},
                           {"inside", number(report.split.inside)},
                           {"right", number(report.split.right)},
                           {"first", report.split.first},
                           {"last", report.split.last}};
    }
    if (report.spectrumMeasured) {
        result["spectrum"] = {{"valid", report.spectrumValid}};
        if (!report.band.empty()) {
            result["spectrum"]["low"] = number(report.band.low);
            result["spectrum"]["high"] = number(report.band.high);
        }
    }
    return result.dump(2) + '\n';
}

// The row a result.json holds; false when it is not one of this setup's in
// this run of the batch.
bool readResult(const std::string& text, std::size_t index, const std::string& identity, BatchRow& row)
{
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // fails the first test below.
    const json result = json::parse(text, nullptr, false);
    try {
        // The defaults are chosen to fail: a missing version reads as 0 and a missing index as the
        // largest size. The name is compared with the one the caller has already put in row. A key
        // of the wrong type throws and ends in the same refusal.
        if (!result.is_object() || result.value("tamsevo-batch-result", 0) != batchFormatVersion ||
            result.value("batch", std::string()) != identity ||
            result.value("index", std::numeric_limits<std::size_t>::max()) != index ||
            result.value("name", std::string()) != row.name)
            return false;
        const std::optional<SetupStatus> status = statusOfWord(result.at("status").get<std::string>());
        if (!status) return false;
        // From here row is filled while the remaining keys are still being checked, so a later
        // failure leaves it partly filled. A caller that gets false has to discard it, as gather
        // does.
        row.status = *status;
        RunReport& report = row.report;
        if (result.contains("steps")) {
            report.ran = true;
            report.steps = result.at("steps").get<std::int32_t>();
            report.energy = numberOf(result.at("energy"));
            const json& split = result.at("split");
            report.split.left = numberOf(split.at("left"));
            report.split.inside = numberOf(split.at("inside"));
            report.split.right = numberOf(split.at("right"));
            report.split.first = split.at("first").get<int>();
            report.split.last = split.at("last").get<int>();
        }
        if (result.contains("spectrum")) {
            const json& spectrum = result.at("spectrum");
            report.spectrumMeasured = true;
            report.spectrumValid = spectrum.at("valid").get<bool>();
            if (spectrum.contains("low")) {
                report.band.low = numberOf(spectrum.at("low"));
                report.band.high = numberOf(spectrum.at("high"));
            }
        }
    } catch (const json::exception&) {
        return false;
    }
    return true;
}

// The index of a setup is not written out: it is the position in this array, which gather counts
// again and compares with the index in each result. The order of the list therefore has to be
// kept.
std::string batchText(const std::vector<BatchEntry>& entries, const std::string& identity)
{
    json setups = json::array();
    for (const BatchEntry& entry : entries) setups.push_back({{"name", entry.name}, {"setup", entry.file}});
    return json{{"tamsevo-batch", batchFormatVersion}, {"batch", identity}, {"setups", setups}}.dump(2) +
           '\n';
}

// A setup's standard error: each line goes out whole as soon as it ends,
// "tamsevo-run: ..." as the runner says it with the setup's name after the
// program's, under the lock that the setups running at once share.
class NamedLines : public std::streambuf {
public:
    // The buffer sets up no put area, so each character written to the stream arrives in overflow
    // and is collected in line. The name is made printable once, here. The shared stream and the
    // mutex have to outlive this object.
    NamedLines(const std::string& name, std::ostream& shared, std::mutex& lock)
        : name(printableText(name)), shared(shared), lock(lock)
    {
    }
    ~NamedLines() override
    {
        // Text left without a line break is given one, so that it still goes out as a whole line.
        if (!line.empty()) overflow('\n');
    }

protected:
    int_type overflow(int_type c) override
    {
        // End of file means there is no character to store; the answer only has to differ from end
        // of file to count as success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        line += traits_type::to_char_type(c);
        if (line.back() != '\n') return c;
        const std::string prefix = std::string(programName) + ": ";
        // The program's prefix is taken off when the line has it and written again before the
        // setup's name: "PROGRAM: no grid" from setup a becomes "PROGRAM: a: no grid". A line
        // without the prefix gets both as well.
        if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        // The lock is held only while a complete line is written, so setups that are still
        // computing do not hold each other up.
        const std::lock_guard<std::mutex> guard(lock);
        shared << prefix << name << ": " << line << std::flush;
        line.clear();
        return c;
    }

private:
    const std::string name;
    std::ostream& shared;
    std::mutex& lock;
    std::string line;
};

// One setup, start to end: its folder, its run, its summary and its result;
// what it says goes to err. Everything it writes is its own, so setups may
// run at once.
BatchRow runSetup(const RunnerBatch& batch, const BatchEntry& entry, std::size_t index,
                  const std::string& identity, std::ostream& err)
{
    BatchRow row;
    row.name = entry.name;
    row.setup = entry.file;
    const std::string folder = (std::filesystem::path(batch.out) / entry.name).string();
    std::error_code made;
    // A folder that exists already is no error, so a batch can be run again into the same place.
    std::filesystem::create_directory(folder, made);
    if (made) {
        err << programName << ": cannot make the folder " << folder << ": " << made.message() << '\n';
        row.status = SetupStatus::failed;
        return row;
    }

    // The options are parsed afresh for each setup, which gives each run an options object of its
    // own to change.
    std::vector<std::string> arguments = {"--setup", entry.path};
    arguments.insert(arguments.end(), batch.setupArguments.begin(), batch.setupArguments.end());
    RunnerParse parsed = parseRunnerOptions(arguments);
    if (!parsed.ok()) {
        err << parsed.error << '\n';
        row.status = SetupStatus::refused;
    } else {
        RunnerOptions& options = parsed.options;
        // Output names are moved into the setup's folder, so setups given the same options do not
        // write over each other's files. An empty name stays empty; with the folder put before it,
        // it would look like a file that was asked for.
        for (const RunnerOutput& output : runnerOutputs)
            if (std::string& file = options.*output.file; !file.empty()) file = folder + '/' + file;
        // What the run prints is collected and written to the setup's own summary file, which
        // keeps the shared output down to one line a setup.
        std::ostringstream out;
        row.status = statusOfExit(runHeadless(options, out, err, &row.report));
        // This comes before the result is composed, so a failure to write the summary is also
        // recorded in result.json.
        if (const WriteResult written = writeOutputFile(folder + '/' + setupSummaryFile, out.str());
            !written.ok()) {
            err << programName << ": " << written.error << '\n';
            row.status = SetupStatus::failed;
        }
    }
    // A refused setup gets a result too, which lets gather tell it from one that has not run. If
    // this write itself fails, only the returned row can say so.
    if (const WriteResult written =
            writeOutputFile(folder + '/' + resultFile, resultText(row, index, identity));
        !written.ok()) {
        err << programName << ": " << written.error << '\n';
        row.status = SetupStatus::failed;
    }
    return row;
}

// Runs the setup and says how it ended on out, a line, "NAME: done".
BatchRow runAndTell(const RunnerBatch& batch, const BatchEntry& entry, std::size_t index,
                    const std::string& identity, std::ostream& out, std::ostream& err, std::mutex& lock)
{
    BatchRow row;
    {
        // The inner block ends the setup's stream before the closing line is printed, so an
        // unfinished message comes out first. It also has to end before the lock is taken below:
        // the destructor may lock the same mutex, and a thread that already held it would block
        // itself.
        NamedLines lines(entry.name, err, lock);
        std::ostream named(&lines);
        try {
            row = runSetup(batch, entry, index, identity, named);
        } catch (const std::exception& failure) {
            row = BatchRow{entry.name, entry.file, SetupStatus::failed, {}};
            named << programName << ": " << failure.what() << '\n';
        }
    }
    const std::lock_guard<std::mutex> guard(lock);
    out << printableText(entry.name) << ": " << statusWord(row.status) << std::endl;
    return row;
}

// "30 setups: 28 done, 2 refused".
std::string tally(const std::vector<BatchRow>& rows)
{
    std::string text = std::to_string(rows.size()) + (rows.size() == 1 ? " setup:" : " setups:");
    bool first = true;
    for (SetupStatus status : {SetupStatus::done, SetupStatus::invalidSpectrum, SetupStatus::failed,
                               SetupStatus::refused, SetupStatus::missing}) {
        // The statuses are reported in the fixed order of the list above, and those that no row
        // has are left out.
        const auto count = std::count_if(rows.begin(), rows.end(),
                                         [status](const BatchRow& row) { return row.status == status; });
        if (count == 0) continue;
        text += (first ? " " : ", ") + std::to_string(count) + ' ' + statusWord(status);
        first = false;
    }
    return text;
}

// The setup a task runs: --task, else the scheduler's array index; none for
// the whole batch. False with error set when either is no setup of the list.
bool chooseTask(const RunnerBatch& batch, const BatchEnvironment& environment, std::size_t count,
                std::optional<std::size_t>& task, std::string& error)
{
    std::optional<std::int64_t> index;
    std::string source = "--task";
    // An explicit task wins, and the environment is then not even read, so a bad array index there
    // does no harm.
    if (batch.task) {
        index = *batch.task;
    } else if (environment.arrayTask) {
        source = "SLURM_ARRAY_TASK_ID";
        const WholeNumber number =
            readWholeNumber(*environment.arrayTask, std::numeric_limits<std::int32_t>::max());
        if (number.status != WholeStatus::number) {
            error = std::string(programName) + ": " + source + ": " + quoted(*environment.arrayTask) +
                    " is not a whole number from 0";
            return false;
        }
        index = number.value;
    }
    // With neither source given, task stays unset and the caller runs the whole list.
    if (!index) return true;
    // Indices count from 0: with three setups, 3 is refused and the message gives the range 0 to
    // 2. The list is known not to be empty here, so count - 1 cannot wrap.
    if (*index < 0 || static_cast<std::size_t>(*index) >= count) {
        error = std::string(programName) + ": " + source + ": " + std::to_string(*index) +
                " is not a setup of " + batch.list + ", whose " + std::to_string(count) + " setup" +
                (count == 1 ? " is 0" : "s are 0 to " + std::to_string(count - 1));
        return false;
    }
    task = static_cast<std::size_t>(*index);
    return true;
}

// Works from the batch folder alone: names, order and identity come from batch.json, and the setup
// files are not read again. They may have changed or gone since the tasks ran.
int gather(const std::string& folder, std::ostream& out, std::ostream& err)
{
    const std::string listed = (std::filesystem::path(folder) / batchFile).string();
    std::string text, cause;
    if (!readText(listed, text, cause)) {
        err << printableText(std::string(programName) + ": --gather: cannot read " + listed + ": " + cause)
            << '\n';
        return usageErrorStatus;
    }
    const json batch = json::parse(text, nullptr, false);
    std::vector<BatchRow> rows;
    bool read = false;
    std::string identity;
    try {
        read = batch.is_object() && batch.value("tamsevo-batch", 0) == batchFormatVersion &&
               batch.at("setups").is_array();
        if (read) identity = batch.at("batch").get<std::string>();
        // The rows keep the order of the list, since their positions serve as the indices the
        // results are checked against.
        if (read)
            for (const json& setup : batch.at("setups")) {
                BatchRow row;
                row.name = setup.at("name").get<std::string>();
                row.setup = setup.at("setup").get<std::string>();
                rows.push_back(row);
            }
    } catch (const json::exception&) {
        read = false;
    }
    if (!read) {
        err << printableText(std::string(programName) + ": --gather: " + listed + " is not a batch's list")
            << '\n';
        return usageErrorStatus;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BatchRow& row = rows[i];
        const std::string result = (std::filesystem::path(folder) / row.name / resultFile).string();
        // A result that cannot be read, is malformed or carries another identity is treated the
        // same way: the row becomes missing and gathering goes on, so the summary still has a row
        // for each setup. One missing row is enough to make the final status 1.
        if (!readText(result, text, cause) || !readResult(text, i, identity, row)) {
            row = BatchRow{row.name, row.setup, SetupStatus::missing, {}};
            err << printableText(std::string(programName) + ": " + row.name +
                                 ": no result of this batch in " + result)
                << '\n';
        }
    }
    const std::string summary = (std::filesystem::path(folder) / summaryFile).string();
    if (const WriteResult written = writeOutputFile(summary, summaryCsv(rows)); !written.ok()) {
        err << programName << ": " << written.error << '\n';
        return 1;
    }
    out << tally(rows) << "; " << summary << '\n';
    return batchStatus(rows);
}

} // namespace

BatchEnvironment processBatchEnvironment()
{
    BatchEnvironment environment;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the processors this process may run on, not those the machine has: a job confined to
    // 4 of 64 gets 4. Should the call fail, the machine's own count is used.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        environment.cores = CPU_COUNT(&allowed);
    else
        environment.cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may answer 0 when it does not know.
    environment.cores = std::max(environment.cores, 1);
    if (const char* task = std::getenv("SLURM_ARRAY_TASK_ID")) environment.arrayTask = std::string(task);
    return environment;
}

// Gives each file a distinct folder name, in the order of the list. The names depend on the list
// alone, so separate tasks reading the same list arrive at the same folders.
std::vector<std::string> batchNames(const std::vector<std::string>& files)
{
    // Each file's own name; empty for a name of dots alone, which names nothing.
    std::vector<std::string> stems;
    for (const std::string& file : files) {
        // Only the last extension is dropped: "a/line.v2.json" gives "line.v2".
        std::string stem = std::filesystem::path(file).filename().stem().string();
        if (stem == "." || stem == "..") stem.clear();
        stems.push_back(stem);
    }
    // All the files' own names are collected first, so that a made-up name does not take one that
    // a later file brings with it.
    std::set<std::string> own(stems.begin(), stems.end());
    own.erase("");
    std::set<std::string> taken = {batchFile, summaryFile};
    std::vector<std::string> names;
    for (const std::string& stem : stems) {
        std::string name = stem;
        if (stem.empty() || taken.count(name)) {
            const std::string base = stem.empty() ? "setup" : stem;
            name = base;
            // For the stems x, x and x-2 the names are x, x-3 and x-2: the second x finds x taken
            // and x-2 owned by the third file, and moves on to x-3. A file with an empty stem
            // tries plain "setup" first.
            for (int n = 2; taken.count(name) || own.count(name); ++n) name = base + '-' + std::to_string(n);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

BatchList readBatchList(const std::string& listPath)
{
    BatchList list;
    const std::string refused = std::string(programName) + ": --batch: ";
    std::string text, cause;
    if (!readText(listPath, text, cause)) {
        list.error = printableText(refused + "cannot read " + listPath + ": " + cause);
        return list;
    }
    const std::string folder = folderOf(listPath);
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Skipped lines are counted too, so the number in a message matches the line in an editor.
        ++number;
        // Lists saved with Windows line ends would otherwise have a carriage return at the end of
        // each file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') continue;
        BatchEntry entry;
        entry.file = line;
        // A relative name is taken from the list's folder and not from the working directory, so
        // the list and its setups can be moved together.
        entry.path = line.front() == '/' ? line : folder + line;
        entry.line = number;
        // The text is read now because the batch's identity needs it; it also means that an
        // unreadable setup stops the batch before any has run.
        if (!readText(entry.path, entry.text, cause)) {
            list.error = printableText(refused + listPath + " line " + std::to_string(number) +
                                       ": cannot read " + entry.path + ": " + cause);
            list.entries.clear();
            return list;
        }
        list.entries.push_back(entry);
    }
    if (list.entries.empty()) {
        list.error = printableText(refused + listPath + " names no setup");
        return list;
    }
    std::vector<std::string> files;
    for (const BatchEntry& entry : list.entries) files.push_back(entry.file);
    const std::vector<std::string> names = batchNames(files);
    for (std::size_t i = 0; i < names.size(); ++i) list.entries[i].name = names[i];
    return list;
}

int runBatch(const RunnerBatch& batch, const BatchEnvironment& environment, std::ostream& out,
             std::ostream& err)
{
    // Gathering needs neither a list nor a task, so it comes before both.
    if (!batch.gather.empty()) return gather(batch.gather, out, err);

    const BatchList list = readBatchList(batch.list);
    if (!list.ok()) {
        err << list.error << '\n';
        return usageErrorStatus;
    }
    std::optional<std::size_t> task;
    std::string error;
    // The task is checked before a folder is made, so a wrong index leaves nothing behind.
    if (!chooseTask(batch, environment, list.entries.size(), task, error)) {
        err << printableText(error) << '\n';
        return usageErrorStatus;
    }

    std::error_code made;
    std::filesystem::create_directories(batch.out, made);
    const std::string listed = (std::filesystem::path(batch.out) / batchFile).string();
    if (made) {
        err << printableText(std::string(programName) + ": --out: cannot make the folder " + batch.out +
                             ": " + made.message())
            << '\n';
        return 1;
    }
    // Every task writes the same list; each write replaces the file whole.
    const std::string identity = batchIdentity(list.entries, batch.setupArguments);
    // The list is written before any setup runs, so gather can name the missing ones even after a
    // batch that was cut short. If a setup's text changed between two tasks, the last list written
    // decides the identity, and results made under another one are gathered as missing.
    if (const WriteResult written = writeOutputFile(listed, batchText(list.entries, identity));
        !written.ok()) {
        err << programName << ": " << written.error << '\n';
        return 1;
    }

    std::mutex lock;
    // A task on its own writes no summary.csv, as it knows only its own row; its exit status
    // speaks for that setup alone.
    if (task) return batchStatus({runAndTell(batch, list.entries[*task], *task, identity, out, err, lock)});

    // A thread takes the next setup as it finishes one; each writes only its
    // own folder.
    std::vector<BatchRow> rows(list.entries.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to one thread. The vector has its full size from
        // the start, so threads write separate elements without moving the others, and the rows
        // stay in list order whichever setup finishes first.
        for (std::size_t i = next++; i < rows.size(); i = next++)
            rows[i] = runAndTell(batch, list.entries[i], i, identity, out, err, lock);
    };
    // No more threads than setups: 3 setups on 8 cores give 3 jobs. A jobs value of 0 or less
    // means the number of cores.
    const std::size_t jobs = std::min<std::size_t>(
        rows.size(), static_cast<std::size_t>(batch.jobs > 0 ? batch.jobs : environment.cores));
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread does a share of the work itself, so 3 jobs
    // start 2 threads.
    for (std::size_t j = 1; j < jobs; ++j) threads.emplace_back(work);
    work();
    // The rows may be read only after all the threads have ended.
    for (std::thread& thread : threads) thread.join();

    const std::string summary = (std::filesystem::path(batch.out) / summaryFile).string();
    if (const WriteResult written = writeOutputFile(summary, summaryCsv(rows)); !written.ok()) {
        err << programName << ": " << written.error << '\n';
        return 1;
    }
    out << tally(rows) << "; " << summary << '\n';
    return batchStatus(rows);
}
