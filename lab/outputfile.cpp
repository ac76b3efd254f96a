#include "lab/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "lab/optiontext.h"

namespace {

constexpr const char standardOutputName[] = "-";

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

bool writeAll(int descriptor, const std::string& text, int& error)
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
WriteResult writeInPlace(const std::string& path, const std::string& shown, const std::string& text)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failure(shown, errno);
    int error = 0;
    bool written = true;
    if (!text.empty()) {
        const int reserved = posix_fallocate(descriptor, 0, static_cast<off_t>(text.size()));
        if (reserved != 0) {
            error = reserved;
            written = false;
        }
    }
    written = written && writeAll(descriptor, text, error);
    if (written && ftruncate(descriptor, static_cast<off_t>(text.size())) != 0) {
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

// The longest name the folder takes.
std::size_t longestName(const std::string& folder)
{
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// A name beside the target that no other writer uses: a hidden file with a
// random suffix, made with exclusive creation, so two writers of one target
// never share a temporary. A long name is shortened, never past the folder's
// limit, at a character's first byte.
int openTemporary(const std::string& path, mode_t mode, std::string& temporary, int& error)
{
    const std::string folder = folderOf(path);
    std::string name = nameOf(path);
    constexpr std::size_t added = 1 + 4 + 8; // ".", ".tmp", the suffix
    const std::size_t longest = longestName(folder);
    if (longest <= added) {
        error = ENAMETOOLONG;
        return -1;
    }
    if (name.size() > longest - added) {
        std::size_t cut = longest - added;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
        name.resize(cut);
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + "." + name + ".tmp" + suffix;
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) return descriptor;
        error = errno;
        if (error != EEXIST) return -1;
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

// path is where the file is; shown, the name the user gave, is what a
// message names.
WriteResult replaceAtomically(const std::string& path, const std::string& shown, const std::string& text,
                              const struct stat* old)
{
    std::string temporary;
    int error = 0;
    const int descriptor = openTemporary(path, old ? 0600 : 0666, temporary, error);
    if (descriptor < 0) {
        // A folder that takes no new names may still hold a file we may
        // write: written in place as a shell's redirection would.
        if (old && (error == EACCES || error == EPERM)) return writeInPlace(path, shown, text);
        return failure(shown, error);
    }
    if (old && !keepAttributes(descriptor, *old, error) && error == 0) {
        // Renamed, it would pass to us or to our group: written where it is.
        close(descriptor);
        unlink(temporary.c_str());
        return writeInPlace(path, shown, text);
    }

    // Every step is checked: a short write (a full disk, a size limit) must
    // leave the old file as it was.
    bool written = error == 0 && writeAll(descriptor, text, error);
    if (written && fsync(descriptor) != 0) {
        error = errno;
        written = false;
    }
    written = closeChecked(descriptor, written, error);
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written) {
        unlink(temporary.c_str());
        return failure(shown, error);
    }
    return {};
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

WriteResult writeOutputFile(const std::string& path, const std::string& text)
{
    if (path.empty()) return {"cannot write a file without a name"};
    if (isStandardOutput(path)) return writeStandardOutput(text);

    // The kind comes from the file the system reaches, so that the links it
    // alone can follow (/dev/stdout, /proc/self/fd/N) lead to their file.
    struct stat status {};
    int error = 0;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return failure(path, errno);
        // Not there, or a link to a name not there: made where the links end.
        const std::string target = followLinks(path, error);
        if (target.empty()) return failure(path, error);
        return replaceAtomically(target, path, text, nullptr);
    }
    if (S_ISDIR(status.st_mode)) return failure(path, EISDIR);
    if (!S_ISREG(status.st_mode)) return writeDirectly(path, path, text);

    // The name the rename must go to. Where the links' texts lead elsewhere
    // than the system went (a file already deleted behind /proc/self/fd/N),
    // the file is written where it is.
    std::string target = followLinks(path, error);
    struct stat reached {};
    if (target.empty() || stat(target.c_str(), &reached) != 0 || reached.st_dev != status.st_dev ||
        reached.st_ino != status.st_ino)
        target.clear();
    const std::string& where = target.empty() ? path : target;
    if (!mayWriteInPlace(where, status, error)) {
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return failure(path, "the file is read-only");
        return failure(path, error);
    }
    // Renaming would leave every other name of the file with the old text,
    // or hand someone's file to us: written where it is.
    const bool ours = status.st_uid == geteuid() || geteuid() == 0;
    if (target.empty() || status.st_nlink > 1 || !ours) return writeInPlace(where, path, text);
    return replaceAtomically(target, path, text, &status);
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
