#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// An output written in pieces as it is made, so that a long text need
// never be held whole: to where writeOutputFile would write it, by the same
// rules. A regular file's text goes into the temporary as it comes and
// replaces the file at finish; one written where it is (hard links,
// someone else's) waits in an unnamed spool until finish, which then takes
// the whole length first; standard output, a device or a FIFO (waited for
// when no program reads it yet) takes each piece as it comes. A refusal,
// or the first failure, drops the rest and is what finish returns. Left
// unfinished, the stream removes its temporary and leaves the old file.
class OutputStream {
public:
    explicit OutputStream(const std::string& path);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    void write(const char* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Completes the output; success, or the refusal or first failure met.
    WriteResult finish();

private:
    enum class Kind { standardOutput, direct, replaced, inPlace };
    Kind kind = Kind::direct;
    WriteResult outcome; // the first failure, once there is one
    bool finished = false;
    std::string where;     // the file written, or replaced
    std::string shown;     // the name the user gave, for messages
    int descriptor = -1;   // the file or the temporary being written
    std::string temporary; // the temporary's name while it is ours
    int claimed = -1;      // its entry for a signal's clean-up
    int spool = -1;        // the text of a file written in place, until finish
    std::int64_t spoolLength = 0;
};

// The bytes free on the file system a regular file of this name would be
// written to; none for standard output, a device, a FIFO or a name refused.
std::optional<std::uint64_t> roomFor(const std::string& path);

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
