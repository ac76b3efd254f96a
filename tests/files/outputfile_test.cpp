#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/csvwriter.h"
#include "files/outputfile.h"
#include "runner/runneroptions.h"
#include "support/temporaryfolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards, whatever modes its files got.
class OutputFiles : public TemporaryFolder {
protected:
    static void put(const std::string& file, const std::string& text, mode_t mode)
    {
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
    }

    std::set<std::string> names(const std::string& sub = "") const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder / sub))
            found.insert(entry.path().filename().string());
        return found;
    }

    // Whether a hidden name (a writer's temporary) is left anywhere.
    bool temporaryLeft() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename().string().front() == '.') return true;
        return false;
    }

    static struct stat statusOf(const std::string& file, bool followLinks = true)
    {
        struct stat status {};
        EXPECT_EQ(followLinks ? stat(file.c_str(), &status) : lstat(file.c_str(), &status), 0) << file;
        return status;
    }
};

// The text a reader of the FIFO gets: its read end is opened first, without
// waiting, so the writer finds a reader; the text fits the pipe's buffer.
TEST_F(OutputFiles, AFifoIsWrittenAndStaysAFifo)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const WriteResult result = writeLineCsv(fifo, 3, {0.5}, {0.25}, {1});
    std::string got(200, '\0');
    const ssize_t length = ::read(reader, got.data(), got.size());
    close(reader);
    ASSERT_TRUE(result.ok()) << result.error;
    got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_EQ(got, "# step 3\ncell,ex,hy,eps\n0,0.5,0.25,1\n");
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    EXPECT_EQ(names(), (std::set<std::string>{"pipe"}));
}

// A twin of /dev/null made in the test's folder, so that a writer that
// replaced devices would not break the machine's own.
TEST_F(OutputFiles, ADeviceIsWrittenAndStaysADevice)
{
    const std::string device = path("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
    const WriteResult result = writeSpectrumCsv(device, {});
    ASSERT_TRUE(result.ok()) << result.error;
    const struct stat status = statusOf(device);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(names(), (std::set<std::string>{"null"}));
}

TEST_F(OutputFiles, ASymbolicLinkIsWrittenThroughAndStays)
{
    struct Row {
        const char* name;
        const char* link;
        const char* leadsTo; // as the link holds it
        const char* file;    // where the text must land
        bool fileThere;
    };
    const Row rows[] = {
        {"to a file beside it", "link.csv", "real.csv", "real.csv", true},
        {"to a file not there yet", "link.csv", "new.csv", "new.csv", false},
        {"from a folder, relative", "sub/link.csv", "../real.csv", "real.csv", true},
        {"through a second link", "link.csv", "middle.csv", "real.csv", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        if (row.fileThere) put(path(row.file), "old\n", 0640);
        if (std::string(row.leadsTo) == "middle.csv") fs::create_symlink("real.csv", path("middle.csv"));
        fs::create_symlink(row.leadsTo, path(row.link));

        const WriteResult result = writeOutputFile(path(row.link), "new\n");
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_TRUE(fs::is_symlink(path(row.link)));
        EXPECT_EQ(fs::read_symlink(path(row.link)), row.leadsTo);
        EXPECT_EQ(read(path(row.file)), "new\n");
        if (row.fileThere) {
            EXPECT_EQ(statusOf(path(row.file)).st_mode & 07777, 0640u);
        }
        EXPECT_FALSE(temporaryLeft());
    }
}

TEST_F(OutputFiles, AReplacedFileKeepsItsMode)
{
    const mode_t modes[] = {0600, 0640, 0604, 0666, 0700, 0620};
    const mode_t previousMask = umask(022);
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        const std::string file = path("kept.csv");
        put(file, "old\n", mode);
        const WriteResult result = writeOutputFile(file, "new\n");
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(statusOf(file).st_mode & 07777, mode);
        EXPECT_EQ(read(file), "new\n");
        EXPECT_EQ(names(), (std::set<std::string>{"kept.csv"}));
    }
    // A new file gets what any program's new file gets.
    ASSERT_TRUE(writeOutputFile(path("new.csv"), "x\n").ok());
    EXPECT_EQ(statusOf(path("new.csv")).st_mode & 07777, 0644u);
    umask(previousMask);
}

// Root may write anything; a file its owner made read-only stays unwritten
// all the same, and the folder's permission to rename changes nothing.
TEST_F(OutputFiles, AReadOnlyFileIsRefusedAndLeftAsItWas)
{
    const mode_t modes[] = {0444, 0400, 0000};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        const std::string file = path("read-only.csv");
        put(file, "old\n", mode);
        const WriteResult result = writeOutputFile(file, "new\n");
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(file), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("read-only"), std::string::npos) << result.error;
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(read(file), "old\n");
        EXPECT_EQ(names(), (std::set<std::string>{"read-only.csv"}));
    }
}

// What another user may do with root's files, run in a child that has
// become that user ("nobody"); the folders are open to everyone, so a
// rename would go through where the file itself may not be written.
TEST_F(OutputFiles, AnotherUsersFileIsWrittenInPlaceOrRefusedAsItsModeSays)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to become another user";
    const uid_t nobody = 65534;
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    fs::create_directory(folder / "closed");
    ASSERT_EQ(chmod(path("closed").c_str(), 0755), 0);
    struct Row {
        const char* name;
        std::string file;
        mode_t mode; // of root's file
        bool written;
    };
    const Row rows[] = {
        {"one it may not write", path("roots.csv"), 0644, false},
        {"one it may write", path("shared.csv"), 0666, true},
        {"one it may write in a folder it may not", path("closed/shared.csv"), 0666, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(row.file, "old\n", row.mode);
        const ino_t inode = statusOf(row.file).st_ino;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
            _exit(writeOutputFile(row.file, "new\n").ok() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.written ? 0 : 1);
        EXPECT_EQ(read(row.file), row.written ? "new\n" : "old\n");
        const struct stat after = statusOf(row.file);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_ino, inode);
        EXPECT_EQ(after.st_mode & 07777, row.mode);
        EXPECT_FALSE(temporaryLeft());
    }
}

// Every name of the file sees the new text: it is written where it is.
TEST_F(OutputFiles, AHardLinkedFileKeepsItsLinks)
{
    const std::string file = path("one.csv"), other = path("two.csv");
    put(file, std::string(5000, 'o'), 0640);
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    const ino_t inode = statusOf(file).st_ino;
    const WriteResult result = writeOutputFile(file, "new\n");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(read(other), "new\n");
    EXPECT_EQ(statusOf(file).st_ino, inode);
    EXPECT_EQ(statusOf(file).st_nlink, 2u);
    EXPECT_EQ(names(), (std::set<std::string>{"one.csv", "two.csv"}));
}

// The room is taken before the old text is touched: a size limit below the
// new text leaves the linked file's old text whole.
TEST_F(OutputFiles, AHardLinkedFileOverASizeLimitKeepsItsOldText)
{
    const std::string file = path("one.csv"), other = path("two.csv");
    put(file, "old\n", 0640);
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult result = writeOutputFile(file, std::string(100000, 'n'));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
    EXPECT_EQ(read(other), "old\n");
}

TEST_F(OutputFiles, ALongNameIsWrittenWithAShorterTemporary)
{
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 20);
    const std::size_t most = static_cast<std::size_t>(longest);
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"the longest name", std::string(most, 'a')},
        {"one short of it", std::string(most - 1, 'b')},
        {"cut inside a character", std::string(most - 14, 'c') + "\xc3\xa9\xc3\xa9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        ASSERT_TRUE(writeOutputFile(path(row.file), "old\n").ok());
        const WriteResult result = writeOutputFile(path(row.file), "new\n");
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(read(path(row.file)), "new\n");
        EXPECT_EQ(names(), (std::set<std::string>{row.file}));
    }
    const WriteResult tooLong = writeOutputFile(path(std::string(most + 1, 'd')), "x\n");
    EXPECT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.error.find("too long"), std::string::npos) << tooLong.error;
}

TEST_F(OutputFiles, AFolderIsRefused)
{
    fs::create_directory(path("taken"));
    fs::create_symlink("taken", path("link"));
    for (const char* name : {"taken", "link"}) {
        const WriteResult result = writeOutputFile(path(name), "x\n");
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_NE(result.error.find("directory"), std::string::npos) << result.error;
    }
    EXPECT_EQ(names(), (std::set<std::string>{"link", "taken"}));
    EXPECT_TRUE(fs::is_empty(folder / "taken"));
}

// A name with a newline, as a user may give one, still makes one line.
TEST_F(OutputFiles, AFailureNamesTheFileOnOneLine)
{
    const std::string missing = path("no-such-folder/a\nb.csv");
    const WriteResult result = writeOutputFile(missing, "x\n");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("a\\x0ab.csv"), std::string::npos) << result.error;
    const WriteResult refused = writeTracesCsv(path("a\rb.csv"), {1}, {{3, {}, {}}});
    EXPECT_EQ(refused.error.find('\r'), std::string::npos) << refused.error;
}

// A text streamed in pieces lands where writeOutputFile puts the whole,
// and as it does: the file's mode kept, links kept, a FIFO and a device
// written through, and no temporary left.
TEST_F(OutputFiles, AStreamLandsWhereTheWholeTextWould)
{
    std::string text;
    for (int n = 0; n < 800; ++n) text += std::to_string(n) + ",0.10000000000000001\n";
    struct Row {
        const char* name;
        std::function<void()> make; // the folder's files before the stream
        const char* target;         // the name streamed to
        const char* reads;          // where the text is read back; empty: a FIFO's reader
        mode_t mode;                // of reads afterwards
    };
    const Row rows[] = {
        {"a new file", [] {}, "new.csv", "new.csv", 0644},
        {"a file replaced, its mode kept", [this] { put(path("old.csv"), "old\n", 0640); }, "old.csv",
         "old.csv", 0640},
        {"through a link",
         [this] {
             put(path("real.csv"), "old\n", 0604);
             fs::create_symlink("real.csv", path("link.csv"));
         },
         "link.csv", "real.csv", 0604},
        {"a hard-linked file, in place",
         [this] {
             put(path("one.csv"), std::string(50000, 'o'), 0640);
             ASSERT_EQ(link(path("one.csv").c_str(), path("two.csv").c_str()), 0);
         },
         "one.csv", "two.csv", 0640},
        {"a FIFO", [this] { ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0); }, "pipe", "", 0600},
    };
    const mode_t previousMask = umask(022);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        row.make();
        const std::set<std::string> before = names();
        // The FIFO's read end first, without waiting, so the stream finds a
        // reader; the text fits the pipe's buffer.
        const int reader = *row.reads ? -1 : open(path(row.target).c_str(), O_RDONLY | O_NONBLOCK);
        WriteResult finished;
        {
            OutputStream stream(path(row.target));
            for (std::size_t at = 0; at < text.size(); at += 977) stream.write(text.substr(at, 977));
            finished = stream.finish();
        }
        ASSERT_TRUE(finished.ok()) << finished.error;
        if (reader >= 0) {
            std::string got(2 * text.size(), '\0');
            const ssize_t length = ::read(reader, got.data(), got.size());
            close(reader);
            got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
            EXPECT_EQ(got, text);
            EXPECT_TRUE(S_ISFIFO(statusOf(path(row.target)).st_mode));
        } else {
            EXPECT_EQ(read(path(row.reads)), text);
        }
        EXPECT_EQ(statusOf(path(*row.reads ? row.reads : row.target)).st_mode & 07777, row.mode);
        std::set<std::string> expected = before;
        expected.insert(row.target);
        EXPECT_EQ(names(), expected) << "no temporary left, nothing else made";
    }
    umask(previousMask);
}

// Until it finishes the old file stays as it was, whether the new text
// goes into a temporary or a spool; a stream left unfinished, or failing
// at a size limit, leaves it so and no temporary behind.
TEST_F(OutputFiles, AStreamKeepsTheOldFileUntilItFinishes)
{
    const std::string file = path("one.csv");
    for (const bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "written in place" : "replaced");
        fs::remove_all(folder);
        fs::create_directory(folder);
        put(file, "old\n", 0644);
        if (hardLinked) {
            ASSERT_EQ(link(file.c_str(), path("two.csv").c_str()), 0);
        }
        const std::set<std::string> before = names();

        {
            OutputStream stream(file);
            stream.write(std::string(100000, 'n'));
            EXPECT_EQ(read(file), "old\n") << "while writing";
        }
        EXPECT_EQ(read(file), "old\n") << "left unfinished";
        EXPECT_EQ(names(), before);

        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = limit;
        small.rlim_cur = 4096;
        WriteResult overLimit;
        {
            OutputStream stream(file);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            for (int n = 0; n < 100; ++n) stream.write(std::string(1000, 'n'));
            overLimit = stream.finish();
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(overLimit.ok());
        EXPECT_NE(overLimit.error.find("cannot write " + file + ": File too large"), std::string::npos)
            << overLimit.error;
        EXPECT_EQ(read(file), "old\n") << "over a size limit";
        EXPECT_EQ(names(), before);

        OutputStream stream(file);
        stream.write("new\n");
        ASSERT_TRUE(stream.finish().ok());
        EXPECT_EQ(read(file), "new\n");
        if (hardLinked) {
            EXPECT_EQ(read(path("two.csv")), "new\n");
        }
        EXPECT_EQ(names(), before);
    }
}

// What writeOutputFile refuses, a stream refuses with the same words, and
// touches nothing.
TEST_F(OutputFiles, AStreamRefusesWhatTheWriterRefuses)
{
    put(path("read-only.csv"), "old\n", 0444);
    fs::create_directory(path("folder"));
    for (const std::string& name :
         {path("read-only.csv"), path("folder"), path("no-such-folder/a.csv"), std::string()}) {
        SCOPED_TRACE(name);
        const WriteResult whole = writeOutputFile(name, "x\n");
        OutputStream stream(name);
        stream.write("x\n");
        const WriteResult streamed = stream.finish();
        EXPECT_FALSE(whole.ok());
        EXPECT_EQ(streamed.error, whole.error);
    }
    EXPECT_EQ(names(), (std::set<std::string>{"folder", "read-only.csv"}));
    ASSERT_EQ(chmod(path("read-only.csv").c_str(), 0600), 0);
    EXPECT_EQ(read(path("read-only.csv")), "old\n");
}

TEST_F(OutputFiles, OneFileUnderTwoNamesIsTheSameOutput)
{
    fs::create_directory(folder / "sub");
    put(path("there.csv"), "x\n", 0644);
    fs::create_symlink("there.csv", path("link.csv"));
    fs::create_symlink("not-yet.csv", path("dangling.csv"));
    ASSERT_EQ(link(path("there.csv").c_str(), path("hard.csv").c_str()), 0);
    const std::string relative = fs::relative(path("there.csv")).string();
    struct Row {
        const char* name;
        std::string first, second;
        bool same;
    };
    const Row rows[] = {
        {"one spelling", path("there.csv"), path("there.csv"), true},
        {"with ./", path("there.csv"), (folder / "." / "there.csv").string(), true},
        {"through ..", path("there.csv"), (folder / "sub" / ".." / "there.csv").string(), true},
        {"with a double slash", path("there.csv"), folder.string() + "//there.csv", true},
        {"relative and absolute", relative, path("there.csv"), true},
        {"through a link", path("link.csv"), path("there.csv"), true},
        {"a hard link", path("hard.csv"), path("there.csv"), true},
        {"not there yet, through ..", path("new.csv"), (folder / "sub" / ".." / "new.csv").string(), true},
        {"not there yet, through a link", path("dangling.csv"), path("not-yet.csv"), true},
        {"standard output twice", "-", "-", true},
        {"two files", path("there.csv"), path("new.csv"), false},
        {"two new files", path("new.csv"), path("other.csv"), false},
        {"a new file in another folder", path("new.csv"), (folder / "sub" / "new.csv").string(), false},
        {"standard output and a new file", "-", path("new.csv"), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(sameOutputFile(row.first, row.second), row.same) << row.name;
        EXPECT_EQ(sameOutputFile(row.second, row.first), row.same) << row.name;
    }
}

TEST_F(OutputFiles, TheRunnerRefusesOneFileNamedTwice)
{
    put(path("a.csv"), "x\n", 0644);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    } rows[] = {
        {"through ./",
         {"--line", path("a.csv"), "--probe", "3", "--trace", (folder / "." / "a.csv").string()},
         "is also the --line file"},
        {"a new file through ..",
         {"--spectrum", path("s.csv"), "--reflect-probe", "1", "--transmit-probe", "2", "--line",
          (folder / "x" / ".." / "s.csv").string()},
         "is also the --line file"},
        {"standard output twice",
         {"--line", "-", "--probe", "3", "--trace", "-"},
         "--trace: '-' is also the --line file"},
    };
    for (const auto& row : rows) {
        const RunnerParse parsed = parseRunnerOptions(row.arguments);
        EXPECT_FALSE(parsed.ok()) << row.name;
        EXPECT_NE(parsed.error.find(row.message), std::string::npos) << row.name << ": " << parsed.error;
    }
}

struct Ran {
    int status; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// The real runner, its streams caught in files, the size limit and the
// signals at their defaults as a shell would leave them.
Ran runProgram(const std::vector<std::string>& arguments, const std::string& streams, rlim_t sizeLimit)
{
    const std::string outPath = streams + "/stdout", errPath = streams + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The limit is the child's from its start; the test's own files are
    // written before and after.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = sizeLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, &attributes, argv.data(), environ);
    setrlimit(RLIMIT_FSIZE, &before);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return {-1, "", "could not start " TAMSEVO_RUN_PROGRAM};
    int status = 0;
    waitpid(pid, &status, 0);
    auto contents = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, contents(outPath), contents(errPath)};
}

TEST_F(OutputFiles, TheRunnerOverASizeLimitSaysFileTooLargeAndLeavesTheOldFile)
{
    fs::create_directory(folder / "streams");
    fs::create_directory(folder / "out");
    const std::string trace = path("out/trace.csv");
    put(trace, "step\n1\n", 0644);
    const Ran ran =
        runProgram({"--steps", "2000", "--probe", "5", "--trace", trace, "--line", path("out/line.csv")},
                   path("streams"), 16384);
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find("cannot write " + trace + ": File too large"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("line.csv: File too large"), std::string::npos) << ran.err;
    EXPECT_NE(ran.out.find("steps 2000 on 3000 cells"), std::string::npos) << ran.out;
    EXPECT_EQ(read(trace), "step\n1\n");
    EXPECT_EQ(names("out"), (std::set<std::string>{"trace.csv"}));
}

// Standard output here is a file: /dev/stdout and its name lead to it, and
// a rename over it would lose what the program prints there.
TEST_F(OutputFiles, TheRunnerWritesDashToStandardOutputAndTheSummaryToStandardError)
{
    fs::create_directory(folder / "streams");
    for (const std::string& name : {std::string("-"), std::string("/dev/stdout"), path("streams/stdout")}) {
        SCOPED_TRACE(name);
        const Ran ran = runProgram({"--steps", "4", "--line", name}, path("streams"), RLIM_INFINITY);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.out.rfind("# step 4\ncell,ex,hy,eps\n0,", 0), 0u) << ran.out.substr(0, 100);
        EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 3003);
        EXPECT_EQ(ran.err.rfind("steps 4 on 3000 cells\n", 0), 0u) << ran.err;
        EXPECT_EQ(names("streams"), (std::set<std::string>{"stderr", "stdout"}));
    }
    // The trace, streamed as the steps come, goes the same way.
    const Ran traced =
        runProgram({"--steps", "4", "--probe", "1", "--trace", "-"}, path("streams"), RLIM_INFINITY);
    EXPECT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out.rfind("step,ex@1,hy@1\n1,", 0), 0u) << traced.out;
    EXPECT_EQ(std::count(traced.out.begin(), traced.out.end(), '\n'), 5);
    EXPECT_EQ(traced.err.rfind("steps 4 on 3000 cells\n", 0), 0u) << traced.err;

    // Standard output is the file it goes to: naming that file too is one
    // file named twice.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } twice[] = {
        {"- twice", {"--line", "-", "--probe", "1", "--trace", "-"}},
        {"- and the file it goes to", {"--line", "-", "--probe", "1", "--trace", path("streams/stdout")}},
    };
    for (const auto& row : twice) {
        const Ran ran = runProgram(row.arguments, path("streams"), RLIM_INFINITY);
        EXPECT_EQ(ran.status, 2) << row.name;
        EXPECT_EQ(ran.out, "") << row.name;
        EXPECT_NE(ran.err.find("is also the --line file"), std::string::npos) << row.name << ": " << ran.err;
    }
}

// The runner started with the given standard output (a descriptor of the
// test's, dup'ed to 1) and its standard error to errPath, every signal at
// its default as a shell would leave it. Returns its pid, or -1.
pid_t startRunner(const std::vector<std::string>& arguments, int out, const std::string& errPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? pid : -1;
}

// The exit status, or 128 + the signal that ended it.
int endOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The runner stopped while its trace's temporary is there, in a folder of
// its own that holds only the trace's old text before each try: started,
// stopped the moment its line file is renamed into place (the trace, written
// as the steps come, is finished after the line), and tried again when a
// loaded machine let it finish first. -1 when it never was.
pid_t runnerStoppedWritingTrace(const std::vector<std::string>& arguments, const fs::path& out,
                                const std::string& oldTrace, const std::string& errPath)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
        std::ofstream(out / "trace.csv", std::ios::binary) << oldTrace;
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, out.c_str(), IN_MOVED_TO) < 0) return -1;
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t runner = startRunner(arguments, nowhere, errPath);
        close(nowhere);
        if (runner <= 0) return -1;
        bool caught = false;
        alignas(inotify_event) char events[4096];
        pollfd waiting{watch, POLLIN, 0};
        while (!caught && poll(&waiting, 1, 60000) > 0) {
            const ssize_t got = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && std::string(event->name) == "line.csv") caught = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        close(watch);
        if (caught) kill(runner, SIGSTOP);
        int status = 0;
        const bool stopped = caught && waitpid(runner, &status, WUNTRACED) == runner && WIFSTOPPED(status);
        bool writing = false;
        if (stopped)
            for (const auto& entry : fs::directory_iterator(out))
                writing = writing || entry.path().filename().string().rfind(".trace.csv.tmp", 0) == 0;
        if (writing) return runner;
        if (stopped) kill(runner, SIGCONT);
        if (!caught || stopped) waitpid(runner, &status, 0);
    }
    return -1;
}

// A signal while the trace is being written: the runner, stopped while its
// temporary is there, is signalled, let go, and removes it.
TEST_F(OutputFiles, ASignalledRunnerRemovesItsTemporaryAndSaysWhatItWrote)
{
    std::vector<std::string> arguments = {"--steps", "30000"};
    for (int cell = 100; cell <= 2620; cell += 40)
        arguments.insert(arguments.end(), {"--probe", std::to_string(cell)});
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string out = "out" + std::to_string(signal);
        fs::create_directory(folder / out);
        const std::string line = path(out + "/line.csv"), trace = path(out + "/trace.csv");
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"--line", line, "--trace", trace});
        const pid_t runner = runnerStoppedWritingTrace(all, folder / out, "old\n", path(out + ".err"));
        ASSERT_GT(runner, 0) << "the runner was never caught writing its trace";
        kill(runner, signal);
        kill(runner, SIGCONT);
        EXPECT_EQ(endOf(runner), 128 + signal);
        EXPECT_EQ(names(out), (std::set<std::string>{"line.csv", "trace.csv"}));
        EXPECT_EQ(read(trace), "old\n");
        EXPECT_EQ(read(path(out + ".err")), "tamsevo-run: ended by signal " + std::to_string(signal) +
                                                "; written before it: " + line +
                                                "; no other output is new\n");
        fs::remove(folder / (out + ".err"));
        fs::remove_all(folder / out);
    }
}

// What an ended writer left (kill -9) goes the next time that output is
// written; a temporary that a live writer holds, and names of other
// outputs or of another form, stay.
TEST_F(OutputFiles, StaleTemporariesBesideAnOutputGoWhenItIsWritten)
{
    const std::string out = path("out.csv");
    for (const char* name : {".out.csv.tmp0123abcd", ".out.csv.tmpdeadbeef", ".out.csv.tmp0123abcz",
                             ".out.csv.tmp0123abcd0", ".other.csv.tmp01234567"})
        put(path(name), "left\n", 0600);
    const int held = open(path(".out.csv.tmpdeadbeef").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_TRUE(writeOutputFile(out, "new\n").ok());
    close(held);
    EXPECT_EQ(names(), (std::set<std::string>{"out.csv", ".out.csv.tmpdeadbeef", ".out.csv.tmp0123abcz",
                                              ".out.csv.tmp0123abcd0", ".other.csv.tmp01234567"}));
    EXPECT_EQ(read(out), "new\n");
}

// Writers of one output at the same moment (a batch's tasks each write its
// list) never take each other's temporary for a stale one: every write
// lands, and the file is one writer's whole text.
TEST_F(OutputFiles, WritersOfOneOutputAtOnceAllLand)
{
    const std::string out = path("batch.json");
    constexpr int writers = 8, writes = 150;
    std::vector<std::string> failures[writers];
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int n = 0; n < writes; ++n)
                if (const WriteResult written = writeOutputFile(out, std::string(4096, 'a' + w) + "\n");
                    !written.ok())
                    failures[w].push_back(written.error);
        });
    for (std::thread& thread : threads) thread.join();
    for (int w = 0; w < writers; ++w)
        EXPECT_TRUE(failures[w].empty()) << failures[w].size() << " writes failed, first: " << failures[w][0];
    const std::string text = read(out);
    ASSERT_EQ(text.size(), 4097u);
    EXPECT_EQ(text.find_first_not_of(text[0]), 4096u);
    EXPECT_FALSE(temporaryLeft());
}

// The summary's own writes are checked: a full disk and a reader gone are
// told, with a failure's status, and a closed pipe kills nothing.
TEST_F(OutputFiles, TheSummarysWriteErrorsAreToldWithAStatus)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const pid_t onFull = startRunner({"--steps", "3"}, full, path("full.err"));
    close(full);
    ASSERT_GT(onFull, 0);
    EXPECT_EQ(endOf(onFull), 1);
    EXPECT_EQ(read(path("full.err")),
              "tamsevo-run: cannot write to standard output: No space left on device\n");

    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    close(pipeEnds[0]);
    const pid_t onPipe = startRunner({"--steps", "3"}, pipeEnds[1], path("pipe.err"));
    close(pipeEnds[1]);
    ASSERT_GT(onPipe, 0);
    EXPECT_EQ(endOf(onPipe), 1) << "not ended by SIGPIPE (141)";
    EXPECT_EQ(read(path("pipe.err")), "tamsevo-run: cannot write to standard output: Broken pipe\n");
}

} // namespace
