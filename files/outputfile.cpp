#include "files/outputfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/optiontext.h"

namespace {

constexpr const char standardOutputName[] = "-";

// What a handler of a signal that ends the program reads: a fixed table of
// the temporaries being written, each entry read by the handler only once
// its writer marked it ready, and two copies of the note of what was
// written, one of them whole at any moment. Nothing in it allocates or
// locks for the handler, which may run between any two instructions. A
// signal ends the whole process, so this one table is the process's own.
struct SignalCleanup {
    enum : int { free, claimed, ready };
    struct Temporary {
        std::atomic<int> state{free};
        char path[PATH_MAX] = {};
    };
    // Room for a batch's every setup writing all its outputs at once on a
    // large machine; pages never written cost no memory.
    Temporary temporaries[512];
    static constexpr std::size_t noteRoom = 4096;
    char notes[2][noteRoom] = {};
    std::atomic<int> note{0};
    std::mutex noting;                // between writers; the handler never takes it
    std::vector<std::string> written; // the outputs written so far, for the next note
    std::size_t notListed = 0;        // written beyond the most the note can name
    char program[64] = {};
};

SignalCleanup& signalCleanup()
{
    static SignalCleanup state;
    return state;
}

// The handler's own text, with write(2) only.
void say(const char* text) { (void)!::write(STDERR_FILENO, text, std::strlen(text)); }

extern "C" void endBySignal(int signal)
{
    SignalCleanup& cleanup = signalCleanup();
    for (SignalCleanup::Temporary& temporary : cleanup.temporaries)
        if (temporary.state.load() == SignalCleanup::ready) ::unlink(temporary.path);
    char number[12];
    int digits = 0;
    for (int n = signal; digits == 0 || n > 0; n /= 10) number[digits++] = static_cast<char>('0' + n % 10);
    char shown[12];
    for (int k = 0; k < digits; ++k) shown[k] = number[digits - 1 - k];
    shown[digits] = '\0';
    say(cleanup.program);
    say(": ended by signal ");
    say(shown);
    say(cleanup.notes[cleanup.note.load()]);
    say("\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A temporary the handler removes; -1 when the table is full, and then only
// a later write's clean-up removes it.
int claimTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX) return -1;
    SignalCleanup& cleanup = signalCleanup();
    for (int k = 0; k < static_cast<int>(std::size(cleanup.temporaries)); ++k) {
        SignalCleanup::Temporary& entry = cleanup.temporaries[k];
        int expected = SignalCleanup::free;
        if (!entry.state.compare_exchange_strong(expected, SignalCleanup::claimed)) continue;
        std::memcpy(entry.path, path.c_str(), path.size() + 1);
        entry.state.store(SignalCleanup::ready);
        return k;
    }
    return -1;
}

void releaseTemporary(int entry)
{
    if (entry >= 0) signalCleanup().temporaries[entry].state.store(SignalCleanup::free);
}

// The note a signal's message ends with, made again after each output.
void noteWritten(const std::string& path)
{
    SignalCleanup& cleanup = signalCleanup();
    const std::lock_guard<std::mutex> lock(cleanup.noting);
    // A program that writes for hours (the windows' exports) keeps no more
    // names than a note can hold.
    if (cleanup.written.size() < SignalCleanup::noteRoom / 16)
        cleanup.written.push_back(printableText(path));
    else
        ++cleanup.notListed;
    std::string note = "; written before it: ";
    std::size_t shown = 0;
    for (const std::string& name : cleanup.written) {
        const std::string more = std::to_string(cleanup.written.size() + cleanup.notListed - shown) + " more";
        // Room kept for ", and N more" and the note's end.
        if (note.size() + name.size() + more.size() + 64 >= SignalCleanup::noteRoom) {
            note += (shown ? ", and " : "") + more;
            break;
        }
        note += (shown ? ", " : "") + name;
        ++shown;
    }
    if (shown == cleanup.written.size() && cleanup.notListed > 0)
        note += ", and " + std::to_string(cleanup.notListed) + " more";
    note += "; no other output is new";
    const int next = 1 - cleanup.note.load();
    const std::size_t kept = std::min(note.size(), SignalCleanup::noteRoom - 1);
    std::memcpy(cleanup.notes[next], note.c_str(), kept);
    cleanup.notes[next][kept] = '\0';
    cleanup.note.store(next);
}

std::string causeOf(int error) { return std::error_code(error, std::generic_category()).message(); }

WriteResult failure(const std::string& path, const std::string& cause)
{
    // The name is the user's: a newline in it must not split the message.
    return {printableText("cannot write " + path + ": " + cause)};
}

WriteResult failure(const std::string& path, int error)
{
    return failure(path, causeOf(error != 0 ? error : EIO));
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at, or the path itself; a name
// not there yet is where the file will be made. Empty with error set when
// the chain cannot be followed.
std::string followLinks(const std::string& path, int& error)
{
    std::string current = path;
    // The kernel's own limit on the links of one lookup.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT) return current;
            error = errno;
            return {};
        }
        if (!S_ISLNK(status.st_mode)) return current;
        // A link's size may be 0 (those of /proc) or out of date: the text is
        // read until it fits.
        std::vector<char> target(256);
        ssize_t length = 0;
        while ((length = readlink(current.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(length) >= target.size())
            target.resize(target.size() * 2);
        if (length < 0) {
            error = errno;
            return {};
        }
        const std::string leadsTo(target.data(), static_cast<std::size_t>(length));
        current = !leadsTo.empty() && leadsTo.front() == '/' ? leadsTo : folderOf(current) + leadsTo;
    }
    error = ELOOP;
    return {};
}

bool writeAll(int descriptor, std::string_view text, int& error)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool closeChecked(int descriptor, bool written, int& error)
{
    if (close(descriptor) != 0 && written) {
        error = errno;
        return false;
    }
    return written;
}

// Through stdio, so that what the program printed before stays before.
WriteResult writeStandardOutput(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        std::clearerr(stdout);
        return failure("standard output", error);
    }
    return {};
}

WriteResult writeDirectly(const std::string& path, const std::string& shown, const std::string& text)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failure(shown, errno);
    int error = 0;
    const bool written = writeAll(descriptor, text, error);
    if (!closeChecked(descriptor, written, error)) return failure(shown, error);
    return {};
}

// The whole new length is taken before the old text is overwritten, so
// that a full disk or a size limit fails while the file is as it was.
// writeText writes the length's bytes to the descriptor it is given.
template <typename WriteText>
WriteResult writeInPlace(const std::string& path, const std::string& shown, off_t length, WriteText writeText)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failure(shown, errno);
    int error = 0;
    bool written = true;
    if (length > 0) {
        const int reserved = posix_fallocate(descriptor, 0, length);
        if (reserved != 0) {
            error = reserved;
            written = false;
        }
    }
    written = written && writeText(descriptor, error);
    if (written && ftruncate(descriptor, length) != 0) {
        error = errno;
        written = false;
    }
    if (written && fsync(descriptor) != 0) {
        error = errno;
        written = false;
    }
    if (!closeChecked(descriptor, written, error)) return failure(shown, error);
    return {};
}

WriteResult writeInPlace(const std::string& path, const std::string& shown, const std::string& text)
{
    return writeInPlace(path, shown, static_cast<off_t>(text.size()),
                        [&text](int descriptor, int& error) { return writeAll(descriptor, text, error); });
}

// The longest name the folder takes.
std::size_t longestName(const std::string& folder)
{
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

constexpr std::size_t suffixLength = 8; // hexadecimal digits

// The name of the target's temporaries up to their random suffix: hidden,
// the target's name, ".tmp". A long name is shortened, never past the
// folder's limit, at a character's first byte. Empty when the folder takes
// no name that long.
std::string temporaryPrefix(const std::string& path)
{
    const std::string folder = folderOf(path);
    std::string name = nameOf(path);
    constexpr std::size_t added = 1 + 4 + suffixLength; // ".", ".tmp", the suffix
    const std::size_t longest = longestName(folder);
    if (longest <= added) return {};
    if (name.size() > longest - added) {
        std::size_t cut = longest - added;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + ".tmp";
}

// The temporaries of this program's naming beside path that no writer
// holds: each writer locks its own while it lives (the lock goes with the
// process, however it ends), so one that can be locked was left by an ended
// one.
void removeStaleTemporaries(const std::string& path)
{
    const std::string prefix = temporaryPrefix(path);
    if (prefix.empty()) return;
    const std::string folder = folderOf(path);
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + suffixLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos) continue;
        const std::string stale = folder + name;
        const int descriptor = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat held {
        }, named{};
        if (fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0 && lstat(stale.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlink(stale.c_str());
        close(descriptor);
    }
    closedir(listing);
}

// A name beside the target that no other writer uses: the prefix with a
// random suffix, made with exclusive creation, so two writers of one target
// never share a temporary, and locked while it is written.
int openTemporary(const std::string& path, mode_t mode, std::string& temporary, int& error)
{
    const std::string prefix = temporaryPrefix(path);
    if (prefix.empty()) {
        error = ENAMETOOLONG;
        return -1;
    }
    const std::string folder = folderOf(path);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + prefix + suffix;
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            error = errno;
            if (error != EEXIST) return -1;
            continue;
        }
        // Locked, and still ours: another writer's clean-up may have taken
        // it for a stale one between its making and the lock. A file system
        // without locks writes unlocked: its temporaries are never taken
        // for stale ones either.
        const bool heldElsewhere = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat held {
        }, named{};
        if (!heldElsewhere && fstat(descriptor, &held) == 0 && lstat(temporary.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            return descriptor;
        close(descriptor);
    }
    return -1;
}

// The temporary is given the old file's owner, group and mode before any
// text goes in: the owner first, since a change of owner clears set-id bits.
// Only root may give a file away; anyone may keep a group of theirs. False
// when the file would change hands.
bool keepAttributes(int descriptor, const struct stat& old, int& error)
{
    struct stat made {};
    if (fstat(descriptor, &made) != 0) {
        error = errno;
        return false;
    }
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        const bool given =
            fchown(descriptor, old.st_uid, old.st_gid) == 0 ||
            (made.st_uid == old.st_uid && fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0);
        if (!given) return false;
    }
    if (fchmod(descriptor, old.st_mode & 07777) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// The temporary that is to replace path, made with the old file's owner,
// group and mode. descriptor is -1 when none could be made (error says
// why), and also when the file is rather to be written where it is
// (inPlace): renamed, it would pass to us or to our group, or the folder
// takes no new names though the file is ours to write.
struct Replacement {
    int descriptor = -1;
    std::string temporary;
    int claimed = -1; // its entry in the table a signal's clean-up reads
    bool inPlace = false;
    int error = 0;
};

Replacement openReplacement(const std::string& path, const struct stat* old)
{
    Replacement made;
    removeStaleTemporaries(path);
    made.descriptor = openTemporary(path, old ? 0600 : 0666, made.temporary, made.error);
    if (made.descriptor < 0) {
        // A folder that takes no new names may still hold a file we may
        // write: written in place as a shell's redirection would.
        made.inPlace = old && (made.error == EACCES || made.error == EPERM);
        return made;
    }
    made.claimed = claimTemporary(made.temporary);
    if (old && !keepAttributes(made.descriptor, *old, made.error)) {
        close(made.descriptor);
        unlink(made.temporary.c_str());
        releaseTemporary(made.claimed);
        made.claimed = -1;
        made.descriptor = -1;
        // Renamed, it would pass to us or to our group: written where it is.
        made.inPlace = made.error == 0;
    }
    return made;
}

// Flushes, closes and renames the temporary over path once its text is
// written; any failure, then or before (written false, error set), removes
// it and leaves the old file.
WriteResult finishReplacement(const Replacement& made, const std::string& path, const std::string& shown,
                              bool written, int error)
{
    // Every step is checked: a short write (a full disk, a size limit) must
    // leave the old file as it was.
    if (written && fsync(made.descriptor) != 0) {
        error = errno;
        written = false;
    }
    // Closed first, as every step is checked, but its lock held through the
    // rename by a second descriptor of the same open file: unlocked, another
    // writer of the same output (a batch's tasks all write its list) would
    // take it for a stale temporary and remove it before the rename.
    const int lockKeeper = dup(made.descriptor);
    written = closeChecked(made.descriptor, written, error);
    if (written && std::rename(made.temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written) unlink(made.temporary.c_str());
    if (lockKeeper >= 0) close(lockKeeper);
    releaseTemporary(made.claimed);
    if (!written) return failure(shown, error);
    return {};
}

// path is where the file is; shown, the name the user gave, is what a
// message names.
WriteResult replaceAtomically(const std::string& path, const std::string& shown, const std::string& text,
                              const struct stat* old)
{
    const Replacement made = openReplacement(path, old);
    if (made.inPlace) return writeInPlace(path, shown, text);
    if (made.descriptor < 0) return failure(shown, made.error);
    int error = 0;
    const bool written = writeAll(made.descriptor, text, error);
    return finishReplacement(made, path, shown, written, error);
}

// Whether the user may write the file where it is: its mode grants someone
// a write, and the system lets this user do it. Root passes the second
// check whatever the mode; a file nobody may write stays unwritten.
bool mayWriteInPlace(const std::string& path, const struct stat& status, int& error)
{
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = EACCES;
        return false;
    }
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// What one output name is: a device and inode when the file is there, or
// the path it will be made at.
struct Identity {
    std::optional<std::pair<dev_t, ino_t>> file;
    std::string path;
};

Identity identityOf(const std::string& name)
{
    Identity identity;
    struct stat status {};
    if (name == standardOutputName) {
        if (fstat(STDOUT_FILENO, &status) == 0)
            identity.file = std::make_pair(status.st_dev, status.st_ino);
        else
            identity.path = name;
        return identity;
    }
    if (stat(name.c_str(), &status) == 0) {
        identity.file = std::make_pair(status.st_dev, status.st_ino);
        return identity;
    }
    int error = 0;
    const std::string target = followLinks(name, error);
    std::error_code failed;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(
        std::filesystem::absolute(target.empty() ? name : target, failed), failed);
    identity.path = failed ? name : resolved.string();
    return identity;
}

} // namespace

namespace {

// Where one output goes and how, by what its name is now.
struct Destination {
    enum class Kind { refused, standardOutput, direct, inPlace, replaced };
    Kind kind = Kind::refused;
    WriteResult refusal; // for refused
    std::string where;   // the file written, or replaced
    std::string shown;   // the name the user gave, for messages
    bool replacesOld = false;
    struct stat old {}; // the file replaced, when replacesOld
};

Destination refusedAs(WriteResult refusal)
{
    Destination refused;
    refused.refusal = std::move(refusal);
    return refused;
}

Destination destinationOf(const std::string& path)
{
    using Kind = Destination::Kind;
    if (path.empty()) return refusedAs({"cannot write a file without a name"});
    Destination to;
    to.shown = path;
    to.where = path;
    if (isStandardOutput(path)) {
        to.kind = Kind::standardOutput;
        return to;
    }

    // The kind comes from the file the system reaches, so that the links it
    // alone can follow (/dev/stdout, /proc/self/fd/N) lead to their file.
    struct stat status {};
    int error = 0;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return refusedAs(failure(path, errno));
        // Not there, or a link to a name not there: made where the links end.
        const std::string target = followLinks(path, error);
        if (target.empty()) return refusedAs(failure(path, error));
        to.kind = Kind::replaced;
        to.where = target;
        return to;
    }
    if (S_ISDIR(status.st_mode)) return refusedAs(failure(path, EISDIR));
    if (!S_ISREG(status.st_mode)) {
        to.kind = Kind::direct;
        return to;
    }

    // The name the rename must go to. Where the links' texts lead elsewhere
    // than the system went (a file already deleted behind /proc/self/fd/N),
    // the file is written where it is.
    std::string target = followLinks(path, error);
    struct stat reached {};
    if (target.empty() || stat(target.c_str(), &reached) != 0 || reached.st_dev != status.st_dev ||
        reached.st_ino != status.st_ino)
        target.clear();
    to.where = target.empty() ? path : target;
    if (!mayWriteInPlace(to.where, status, error)) {
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return refusedAs(failure(path, "the file is read-only"));
        return refusedAs(failure(path, error));
    }
    // Renaming would leave every other name of the file with the old text,
    // or hand someone's file to us: written where it is.
    const bool ours = status.st_uid == geteuid() || geteuid() == 0;
    to.kind = target.empty() || status.st_nlink > 1 || !ours ? Kind::inPlace : Kind::replaced;
    to.replacesOld = true;
    to.old = status;
    return to;
}

// Reads back all a spool holds into descriptor.
bool copySpool(int spool, int descriptor, int& error)
{
    char block[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = pread(spool, block, sizeof block, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (got == 0) return true;
        if (!writeAll(descriptor, std::string_view(block, static_cast<std::size_t>(got)), error))
            return false;
        at += got;
    }
}

WriteResult writeOutput(const std::string& path, const std::string& text)
{
    using Kind = Destination::Kind;
    const Destination to = destinationOf(path);
    switch (to.kind) {
    case Kind::refused:
        break;
    case Kind::standardOutput:
        return writeStandardOutput(text);
    case Kind::direct:
        return writeDirectly(to.where, to.shown, text);
    case Kind::inPlace:
        return writeInPlace(to.where, to.shown, text);
    case Kind::replaced:
        return replaceAtomically(to.where, to.shown, text, to.replacesOld ? &to.old : nullptr);
    }
    return to.refusal;
}

} // namespace

WriteResult writeOutputFile(const std::string& path, const std::string& text)
{
    WriteResult written = writeOutput(path, text);
    if (written.ok()) noteWritten(path);
    return written;
}

void removeTemporariesOnSignals(const char* programName)
{
    SignalCleanup& cleanup = signalCleanup();
    std::snprintf(cleanup.program, sizeof cleanup.program, "%s", programName);
    std::snprintf(cleanup.notes[0], SignalCleanup::noteRoom, "; no output was written");
    struct sigaction action {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    // One signal's clean-up is not cut short by another's.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    // A signal the program was started ignoring (a shell's background job
    // ignores SIGINT) stays ignored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

OutputStream::OutputStream(const std::string& path)
{
    const Destination to = destinationOf(path);
    where = to.where;
    shown = to.shown;
    switch (to.kind) {
    case Destination::Kind::refused:
        outcome = to.refusal;
        return;
    case Destination::Kind::standardOutput:
        kind = Kind::standardOutput;
        return;
    case Destination::Kind::direct:
        kind = Kind::direct;
        descriptor = open(where.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) outcome = failure(shown, errno);
        return;
    case Destination::Kind::replaced: {
        const Replacement made = openReplacement(where, to.replacesOld ? &to.old : nullptr);
        if (!made.inPlace) {
            kind = Kind::replaced;
            descriptor = made.descriptor;
            claimed = made.claimed;
            // Only a temporary of our own making is ours to remove.
            if (descriptor >= 0)
                temporary = made.temporary;
            else
                outcome = failure(shown, made.error);
            return;
        }
        break;
    }
    case Destination::Kind::inPlace:
        break;
    }
    // Written where it is, the file must take its whole new length before
    // its old text goes, and that length is known only at the end: the text
    // waits in an unnamed spool meanwhile.
    kind = Kind::inPlace;
    std::FILE* spoolFile = std::tmpfile();
    if (!spoolFile) {
        outcome = failure(shown, errno);
        return;
    }
    spool = dup(fileno(spoolFile));
    const int error = errno;
    std::fclose(spoolFile);
    if (spool < 0) outcome = failure(shown, error);
}

OutputStream::~OutputStream()
{
    if (descriptor >= 0) close(descriptor);
    if (!temporary.empty()) unlink(temporary.c_str());
    releaseTemporary(claimed);
    if (spool >= 0) close(spool);
}

void OutputStream::write(const char* data, std::size_t size)
{
    if (!outcome.ok() || finished) return;
    const std::string_view text(data, size);
    int error = 0;
    switch (kind) {
    case Kind::standardOutput:
        if (std::fwrite(data, 1, size, stdout) != size) {
            error = errno;
            std::clearerr(stdout);
            outcome = failure("standard output", error);
        }
        return;
    case Kind::direct:
    case Kind::replaced:
        if (!writeAll(descriptor, text, error)) outcome = failure(shown, error);
        return;
    case Kind::inPlace:
        if (writeAll(spool, text, error))
            spoolLength += static_cast<std::int64_t>(size);
        else
            outcome = failure(shown, error);
        return;
    }
}

WriteResult OutputStream::finish()
{
    if (finished) return outcome;
    finished = true;
    int error = 0;
    switch (kind) {
    case Kind::standardOutput:
        if (outcome.ok() && std::fflush(stdout) != 0) {
            error = errno;
            std::clearerr(stdout);
            outcome = failure("standard output", error);
        }
        break;
    case Kind::direct:
        if (descriptor >= 0 && !closeChecked(descriptor, outcome.ok(), error) && outcome.ok())
            outcome = failure(shown, error);
        descriptor = -1;
        break;
    case Kind::replaced:
        if (descriptor >= 0) {
            Replacement made;
            made.descriptor = descriptor;
            made.temporary = temporary;
            made.claimed = claimed;
            descriptor = -1;
            claimed = -1;
            const WriteResult replaced = finishReplacement(made, where, shown, outcome.ok(), EIO);
            if (outcome.ok()) outcome = replaced;
            temporary.clear();
        }
        break;
    case Kind::inPlace:
        if (outcome.ok())
            outcome = writeInPlace(where, shown, static_cast<off_t>(spoolLength),
                                   [this](int into, int& failed) { return copySpool(spool, into, failed); });
        break;
    }
    if (outcome.ok()) noteWritten(shown);
    return outcome;
}

std::optional<std::uint64_t> roomFor(const std::string& path)
{
    const Destination to = destinationOf(path);
    using Kind = Destination::Kind;
    if (to.kind != Kind::replaced && to.kind != Kind::inPlace) return std::nullopt;
    const std::string folder = folderOf(to.where);
    struct statvfs system {};
    if (statvfs(folder.empty() ? "." : folder.c_str(), &system) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(system.f_bavail) * system.f_frsize;
}

bool isStandardOutput(const std::string& path)
{
    if (path == standardOutputName) return true;
    struct stat named {
    }, out{};
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
}

bool sameOutputFile(const std::string& first, const std::string& second)
{
    if (first == standardOutputName && second == standardOutputName) return true;
    const Identity a = identityOf(first);
    const Identity b = identityOf(second);
    if (a.file || b.file) return a.file == b.file;
    return a.path == b.path;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
