// tamsevo-run: the simulator's line without a window, for scripts and
// teaching. The command line is read whole before anything runs, so a bad
// option touches no file.

#include <iostream>

#include "lab/batch.h"
#include "lab/outputfile.h"
#include "lab/runner.h"
#include "lab/runneroptions.h"

int main(int argc, char* argv[])
{
    ignoreFileSizeSignal();
    const RunnerParse parsed = parseRunnerOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
        return usageErrorStatus;
    }
    if (parsed.options.version) {
        std::cout << "tamsevo-run " TAMSEVO_VERSION "\n";
        return 0;
    }
    if (parsed.options.batch.active())
        return runBatch(parsed.options.batch, processBatchEnvironment(), std::cout, std::cerr);
    return runHeadless(parsed.options, std::cout, std::cerr);
}
