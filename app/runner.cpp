// tamsevo-run: the simulator's line without a window, for scripts and
// teaching. The command line is read whole before anything runs, so a bad
// option touches no file.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "files/outputfile.h"
#include "runner/batch.h"
#include "runner/runner.h"
#include "runner/runneroptions.h"

namespace {

// The summary, through: a full disk or a closed pipe is told, not ignored,
// and ends the runner with a failure's status.
int summaryWritten(int status)
{
    errno = 0;
    std::cout.flush();
    if (std::cout) return status;
    const int error = errno;
    std::cerr << "tamsevo-run: cannot write to standard output: "
              << (error ? std::strerror(error) : "the write failed") << '\n';
    return status == 0 ? 1 : status;
}

} // namespace

int main(int argc, char* argv[])
{
    ignoreFileSizeSignal();
    // A reader that stops early (| head) fails the next write instead of
    // ending the runner unseen.
    std::signal(SIGPIPE, SIG_IGN);
    removeTemporariesOnSignals("tamsevo-run");
    const RunnerParse parsed = parseRunnerOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
        return usageErrorStatus;
    }
    if (parsed.options.version) {
        std::cout << "tamsevo-run " TAMSEVO_VERSION "\n";
        return summaryWritten(0);
    }
    if (parsed.options.batch.active())
        return summaryWritten(
            runBatch(parsed.options.batch, processBatchEnvironment(), std::cout, std::cerr));
    return summaryWritten(runHeadless(parsed.options, std::cout, std::cerr));
}
