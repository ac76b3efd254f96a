#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "runner/runneroptions.h"

// tamsevo-run's batches: every setup file a LIST names, run as
// "--setup FILE" followed by the command line's other options, on threads of
// one process (--jobs) or one setup a process (--task, or a scheduler's
// SLURM_ARRAY_TASK_ID), the files the same either way, byte for byte.
//
// Under --out DIR:
//   batch.json          the setups' names and files in the LIST's order, and
//                       what identifies this run of the batch, for --gather
//   NAME/summary.txt    the setup's summary, as tamsevo-run prints it for one run
//   NAME/result.json    its row of summary.csv
//   NAME/FILE           each output the options ask for (--line line.csv: NAME/line.csv)
//   summary.csv         a row a setup: name, setup, steps, energy, left, inside,
//                       right, spectrum, band_low, band_high, status
// NAME is the setup file's name without its extension; see batchNames.

// What the process offers a batch: read from it by processBatchEnvironment,
// given by a test.
struct BatchEnvironment {
    int cores = 1;                        // the cores this process may run on
    std::optional<std::string> arrayTask; // SLURM_ARRAY_TASK_ID, when set
};
BatchEnvironment processBatchEnvironment();

// The folders of setups named by these files, in order: each file's name
// without its extension. A second or later file of one name, and a file
// named by dots alone (as "setup"), get the first of NAME-2, NAME-3, ...
// that no earlier setup got and no file has as its own name, so that every
// name is unique and a name that only one file has is always that file's.
// The batch's own files (batch.json, summary.csv) count as taken.
std::vector<std::string> batchNames(const std::vector<std::string>& files);

// A setup of a LIST: the file as the line gives it, where it is, its name.
struct BatchEntry {
    std::string file;
    std::string path; // relative to the LIST's folder, unless absolute
    std::string name;
    int line = 0;     // of the LIST, from 1
    std::string text; // the file as it was read
};

struct BatchList {
    std::vector<BatchEntry> entries;
    std::string error; // one line, "tamsevo-run: --batch: ...", naming the LIST's line at fault
    bool ok() const { return error.empty(); }
};

// One path a line; blank lines and lines beginning with '#' are skipped, and a
// line's carriage return (a list written on Windows). Every file must be
// there and readable; an empty LIST is an error.
BatchList readBatchList(const std::string& listPath);

// Runs the batch (or gathers one) as the options say. Returns usageErrorStatus
// for a LIST, task or folder that cannot serve, said on err in one line
// before any setup runs; otherwise 0 when every setup gave 0, 1 when any
// failed, was refused or (for --gather) has no result, else 3 when a
// spectrum is not valid. Each setup's messages go to err as it says them, a
// line naming the setup; out has a line for each setup run, as it ends
// ("NAME: done"), and for a whole batch or a gathering a last line of the
// totals. out and err are written by one thread at a time.
int runBatch(const RunnerBatch& batch, const BatchEnvironment& environment, std::ostream& out,
             std::ostream& err);
