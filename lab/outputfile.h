#pragma once

#include <string>

// Where the lab's outputs go, by what their names are now:
// - "-", or a name of the file standard output goes to (/dev/stdout, the
//   file it is redirected to): written to standard output, after what the
//   program printed there, so that neither overwrites the other.
// - a regular file of one name, or none yet: a temporary beside it is
//   written, flushed and renamed over it, so a reader sees the old file or
//   the new one and never a part. A file that is there keeps its mode, and
//   its owner and group where the program may set them.
// - a symbolic link: the same for the file it leads to, the link stays.
// - a regular file with other names (hard links), or someone else's that we
//   may write but could not hand back: written in place, so every name keeps
//   it; the room is taken before the old text goes, so a full disk or a size
//   limit leaves it as it was.
// - a file nobody may write (no write permission at all), or one we may not
//   write: refused, even when the folder would let a rename through.
// - a device, a FIFO: written directly, never replaced.
// - a folder: refused.

struct WriteResult {
    std::string error; // empty on success; otherwise one line naming the file and the cause
    bool ok() const { return error.empty(); }
};

// A FIFO that no program reads yet is waited for, as a shell's redirection
// waits.
WriteResult writeOutputFile(const std::string& path, const std::string& text);

// Whether path is "-" or names the file standard output goes to.
bool isStandardOutput(const std::string& path);

// Whether two output names lead to one file: "-" and "-"; one device and
// inode (through links, and "-" is what standard output is); or, for files
// not there yet, one path once the folders' links, "." and ".." are resolved.
bool sameOutputFile(const std::string& first, const std::string& second);

// A size limit (ulimit -f) ends a program at its first write past it unless
// the signal is ignored; ignored, the write fails and the writer says "File
// too large". Both programs call this before anything else.
void ignoreFileSizeSignal();

// For a program that a signal may end while it writes (SIGINT, SIGTERM,
// SIGHUP): from this call on, such a signal removes the temporaries being
// written, says on standard error which outputs were written before it and
// then ends the program by the same signal. Before its first temporary,
// each output of this program's own naming also removes the temporaries
// that an ended writer (kill -9, a lost machine) left beside it.
void removeTemporariesOnSignals(const char* programName);
