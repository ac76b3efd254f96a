/*
 * Turns rendered frames, one at a time, into a GIF, MP4 or WebP file. AnimationJob steps its own
 * copy of a simulation, renders the chosen steps and hands them to AnimationWriter, which creates
 * an encoder when the first frame gives the size. GifEncoder maps pixels to a fixed palette and
 * streams as it goes; FfmpegEncoder sends raw RGB to a child process and copies its result at the
 * end. Failures are kept as text, and once one is set later frames are refused. finish must follow
 * the last add, since destroying an encoder without it abandons the output.
 */
#include "files/animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/printabletext.h"
#include "run/runloop.h"
#include "setups/setupline.h"
#include "views/mainformport.h"

extern char** environ;

namespace {

// Black, white, and four ramps of 63 steps: the colours fieldColour gives
// (views/colourmap), the yellow curves and the white caption.
constexpr int rampSteps = 63;
// Indices 0 and 1 are taken by black and white, so the ramps fill 2 to 253 (2 + 4 * 63 = 254
// entries in use).
constexpr int firstRamp = 2;

// Adding half the divisor rounds to the nearest channel value: k = 1 gives 286 / 63 = 4, k = 32
// gives 130 and k = 63 gives 255.
constexpr int rampValue(int k) { return (k * 255 + rampSteps / 2) / rampSteps; }
// The inverse of rampValue, also rounded: 130 gives 8317 / 255 = 32. Values 0 to 2 give step 0,
// which is outside rampIndex's range, so callers must deal with it first.
constexpr int rampStep(int value) { return (value * rampSteps + 127) / 255; }

struct Palette {
    std::uint32_t colours[256];
};

// The ramps start at step 1 because step 0 would repeat a colour held elsewhere: black for the
// first two, full red and full blue, the last steps of those two, for the others.
constexpr Palette makePalette()
{
    Palette palette{};
    palette.colours[0] = std::uint32_t(RGB(0, 0, 0));
    palette.colours[1] = std::uint32_t(RGB(255, 255, 255));
    for (int k = 1; k <= rampSteps; ++k) {
        const int v = rampValue(k);
        palette.colours[firstRamp + k - 1] = std::uint32_t(RGB(v, 0, 0));
        palette.colours[firstRamp + rampSteps + k - 1] = std::uint32_t(RGB(0, 0, v));
        palette.colours[firstRamp + 2 * rampSteps + k - 1] = std::uint32_t(RGB(255, v, 0));
        palette.colours[firstRamp + 3 * rampSteps + k - 1] = std::uint32_t(RGB(0, v, 255));
    }
    // The two entries left over stay black.
    return palette;
}

constexpr Palette palette = makePalette();

// Ramp 0 black to red, 1 black to blue, 2 red to yellow, 3 blue to cyan;
// step k from 1 to rampSteps.
int rampIndex(int ramp, int k) { return firstRamp + ramp * rampSteps + k - 1; }

// Takes an errno value, whether read from errno or returned directly as posix_spawnp does.
std::string causeOf(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

// The frames, one after another, then the file completed.
class AnimationEncoder {
public:
    // AnimationWriter deletes encoders through this base, and the derived destructors do the
    // cleaning up of an unfinished animation.
    virtual ~AnimationEncoder() = default;
    virtual bool add(const AnimationFrame& frame, std::string& error) = 0;
    virtual WriteResult finish() = 0;
};

namespace {

// GIF89a through giflib, each piece into the program's output stream as
// giflib makes it: giflib never opens the file, which the stream makes as
// every output is made (giflib's own EGifOpenFileName makes it 0600), and a
// long animation is never held whole.
class GifEncoder : public AnimationEncoder {
public:
    // A constructor has no result to return, so a failure here is stored and comes out at the
    // first add or at finish. The steps follow the order of the GIF format: header and screen with
    // its global colour table, then the loop extension, then images.
    GifEncoder(const std::string& path, int width, int height, int delay)
        : stream(path), shown(path), width(width), delay(delay)
    {
        int error = 0;
        // The this pointer comes back to output as UserData, so the encoder must stay at one
        // address while gif is open.
        gif = EGifOpen(this, &GifEncoder::output, &error);
        if (!gif) {
            fail(error);
            return;
        }
        // The version goes out with the screen descriptor, so it has to be chosen before
        // EGifPutScreenDesc.
        EGifSetGifVersion(gif, true);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) {
            fail(E_GIF_ERR_NOT_ENOUGH_MEM);
            return;
        }
        for (int i = 0; i < 256; ++i) {
            const Colour c = static_cast<Colour>(palette.colours[i]);
            map->Colors[i] = {GifByteType(redOf(c)), GifByteType(greenOf(c)), GifByteType(blueOf(c))};
        }
        const int put = EGifPutScreenDesc(gif, width, height, 8, 0, map);
        // giflib keeps its own copy of the map, so this one is freed whether or not the call
        // succeeded.
        GifFreeMapObject(map);
        if (put != GIF_OK) {
            fail(gif->Error);
            return;
        }
        // The Netscape extension: play the frames over and over.
        const GifByteType loop[3] = {1, 0, 0};
        // The 3-byte block is the sub-block number 1 and a 16-bit repeat count, low byte first,
        // where 0 means without end.
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
            EGifPutExtensionBlock(gif, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK) {
            fail(gif->Error);
            return;
        }
        row.resize(std::size_t(width));
    }

    ~GifEncoder() override
    {
        // gif is still set here only if finish did not close it. Closing may write through output;
        // stream is a member, destroyed after this body, so it still exists then.
        if (gif) EGifCloseFile(gif, nullptr);
    }

    // Writes the frame's delay, then its image, row by row. The frame must be as wide as the
    // encoder, because each row is read and written with the encoder's width; AnimationWriter::add
    // checks that beforehand.
    bool add(const AnimationFrame& frame, std::string& error) override
    {
        if (!failure.empty()) return report(error);
        GraphicsControlBlock control{};
        // Each frame covers the whole screen without transparent pixels, so nothing of the frame
        // before needs to be disposed of.
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr) != GIF_OK) {
            fail(gif->Error);
            return report(error);
        }
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < width; ++x)
                row[std::size_t(x)] = GifPixelType(animationPaletteIndex(frame.pixel(x, y)));
            if (EGifPutLine(gif, row.data(), width) != GIF_OK) {
                fail(gif->Error);
                return report(error);
            }
        }
        return true;
    }

    WriteResult finish() override
    {
        if (failure.empty()) {
            int closeError = 0;
            const int closed = EGifCloseFile(gif, &closeError);
            // EGifCloseFile releases the handle, so the pointer is cleared before the result is
            // examined and the destructor does not close it a second time.
            gif = nullptr;
            if (closed != GIF_OK) fail(closeError);
        }
        // Unfinished, the stream leaves no file behind.
        if (!failure.empty()) return {printableText("cannot write " + shown + ": " + failure)};
        return stream.finish();
    }

private:
    // giflib treats a count other than length as a failed write. This returns length, so a stream
    // error does not surface as a giflib error; finish passes on what stream.finish() says.
    static int output(GifFileType* file, const GifByteType* data, int length)
    {
        auto* self = static_cast<GifEncoder*>(file->UserData);
        self->stream.write(reinterpret_cast<const char*>(data), std::size_t(length));
        return length;
    }

    void fail(int error)
    {
        // GifErrorString gives null for a code it does not know. The prefix keeps failure
        // non-empty in either case, which is what add and finish test.
        const char* said = GifErrorString(error);
        failure = std::string("GIF: ") + (said ? said : "failed");
    }
    bool report(std::string& error)
    {
        error = failure;
        return false;
    }

    OutputStream stream;
    std::string shown;
    GifFileType* gif = nullptr;
    int width;
    int delay;
    std::vector<GifPixelType> row;
    std::string failure;
};

// Whether a program of this name is on PATH.
bool onPath(const std::string& program)
{
    // An unset PATH falls back to the two usual folders, and an empty entry stands for the current
    // folder, as in a shell.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat status {};
        // Folders usually have the execute bit too, so access alone would accept a folder called
        // ffmpeg.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// An ffmpeg process fed raw RGB frames on its standard input, writing into a
// folder of its own; the file is read back once it ends. Its input is one end
// of a socket pair, not a pipe, so that a process that died takes a failed
// send, not a SIGPIPE that would end this program.
class FfmpegEncoder : public AnimationEncoder {
public:
    // Sets up the folder, the socket pair and the process in that order. Each early return leaves
    // input and process at -1 for whatever was not started, so the destructor undoes just the part
    // that exists.
    FfmpegEncoder(const std::string& path, AnimationFormat format, int width, int height, int delay)
        : shown(path), width(width), height(height)
    {
        std::error_code failed;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
        std::string pattern =
            (failed ? std::string("/tmp") : temporary.string()) + "/tamsevo-animation-XXXXXX";
        // mkdtemp writes the final name over the X's in pattern. folder is set only after it
        // succeeds, so the destructor removes nothing but a folder made here.
        if (!mkdtemp(pattern.data())) {
            failure = "cannot make a folder for ffmpeg: " + causeOf(errno);
            return;
        }
        folder = pattern;
        output = folder + (format == AnimationFormat::mp4 ? "/animation.mp4" : "/animation.webp");
        int ends[2];
        // Close-on-exec matters for ffmpeg's end of input: were the child to inherit a copy of
        // ends[0], it would keep its own input open and wait for frames forever. The dup2 below
        // makes a descriptor 0 without that flag.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            failure = "cannot talk to ffmpeg: " + causeOf(errno);
            return;
        }
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // The delay in hundredths of a second becomes an exact fraction of frames per second: a
        // delay of 4 gives 100/4, or 25. AnimationWriter keeps the delay at 1 or more, so the
        // divisor is not zero.
        const std::string rate = std::to_string(100) + "/" + std::to_string(delay);
        std::vector<std::string> arguments = {"ffmpeg",     "-hide_banner", "-loglevel", "error", "-f",
                                              "rawvideo",   "-pix_fmt",     "rgb24",     "-s",    size,
                                              "-framerate", rate,           "-i",        "-"};
        // The +faststart option moves the MP4's index to the front, which needs a seekable output
        // and so a real file. For WebP, -loop 0 repeats without end, as the GIF does.
        if (format == AnimationFormat::mp4)
            arguments.insert(arguments.end(),
                             {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
        else
            arguments.insert(arguments.end(), {"-c:v", "libwebp", "-lossless", "1", "-loop", "0"});
        arguments.insert(arguments.end(), {"-y", output});
        std::vector<char*> argv;
        // argv points into the strings of arguments, so that vector must not change from here
        // until the process is spawned.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        const std::string log = folder + "/log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawnp returns its error number instead of setting errno, hence causeOf(spawned)
        // below.
        const int spawned = posix_spawnp(&process, "ffmpeg", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up the child's end. While it held a copy, the socket would still
        // have a reader after ffmpeg died, and send could block instead of failing.
        close(ends[1]);
        if (spawned != 0) {
            close(ends[0]);
            // The process id is unspecified after a failed spawn, and the destructor would signal
            // any positive value.
            process = -1;
            failure = "cannot start ffmpeg: " + causeOf(spawned);
            return;
        }
        input = ends[0];
        shutdown(input, SHUT_RD);
        frameBytes.resize(std::size_t(width) * height * 3);
    }

    // A process still recorded here was not waited for by end, so the animation was abandoned. It
    // is stopped and reaped before the folder goes, so that it cannot write there during the
    // removal. The test for a positive id also matters because kill with -1 would signal every
    // process it may reach.
    ~FfmpegEncoder() override
    {
        if (input >= 0) close(input);
        if (process > 0) {
            kill(process, SIGTERM);
            waitpid(process, nullptr, 0);
        }
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    // Packs the frame as width * height * 3 bytes, the rgb24 layout ffmpeg was told to expect.
    // There is no marker between frames: ffmpeg cuts the stream by size alone, so each frame must
    // be sent completely.
    bool add(const AnimationFrame& frame, std::string& error) override
    {
        if (!failure.empty()) return report(error);
        std::size_t at = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Colour c = frame.pixel(x, y);
                frameBytes[at++] = char(redOf(c));
                frameBytes[at++] = char(greenOf(c));
                frameBytes[at++] = char(blueOf(c));
            }
        std::size_t sent = 0;
        while (sent < frameBytes.size()) {
            // A stream socket may take part of the data, so the loop continues from sent; an
            // interrupted call is simply repeated.
            const ssize_t n = send(input, frameBytes.data() + sent, frameBytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // A failed send says little by itself, so ffmpeg is waited for and its log
                // supplies the reason. If it exited with status 0, end leaves failure empty and
                // the general message is used.
                end();
                if (failure.empty()) failure = "ffmpeg stopped reading frames";
                return report(error);
            }
            sent += std::size_t(n);
        }
        return true;
    }

    WriteResult finish() override
    {
        // Closing the input in end is how ffmpeg learns that no more frames come; its file is
        // complete only after it has exited with status 0.
        if (failure.empty() && end()) {
            std::ifstream file(output, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            if (file.bad()) failure = "cannot read what ffmpeg wrote";
            if (failure.empty()) return writeOutputFile(shown, bytes);
        }
        return {printableText("cannot write " + shown + ": " + failure)};
    }

private:
    // Closes the input and waits for the process; false, with failure set
    // from its first line of complaint, unless it ended well.
    bool end()
    {
        if (input >= 0) close(input);
        input = -1;
        if (process <= 0) {
            if (failure.empty()) failure = "ffmpeg is not running";
            return false;
        }
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(process, &status, 0)) < 0 && errno == EINTR) {
        }
        // Cleared as soon as the process is reaped, since the system may give the id to another
        // process that the destructor would then signal.
        process = -1;
        if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        std::ifstream log(folder + "/log");
        std::string said;
        std::getline(log, said);
        failure = "ffmpeg failed" + (said.empty() ? std::string() : ": " + said);
        return false;
    }

    bool report(std::string& error)
    {
        error = failure;
        return false;
    }

    std::string shown;
    int width, height;
    std::string folder, output, failure;
    int input = -1;
    pid_t process = -1;
    std::string frameBytes;
};

} // namespace

std::optional<AnimationFormat> animationFormatOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    // A dot inside a folder name is not an ending: "runs.gif/out" gives none, while "out.tar.GIF"
    // gives gif.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ending = path.substr(dot + 1);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (ending == "gif") return AnimationFormat::gif;
    if (ending == "mp4") return AnimationFormat::mp4;
    if (ending == "webp") return AnimationFormat::webp;
    return std::nullopt;
}

std::string animationProblem(AnimationFormat format)
{
    if (format == AnimationFormat::gif || onPath("ffmpeg")) return {};
    return std::string(format == AnimationFormat::mp4 ? "MP4" : "WebP") +
           " is written by ffmpeg, which is not on PATH (install ffmpeg, or write a .gif)";
}

// The table has static storage, so the pointer stays valid for the whole run.
const std::uint32_t* animationPalette() { return palette.colours; }

namespace {
// Also serves as a mark: finish compares failure with this text to tell a size change from an
// encoder's error.
constexpr const char sizeChange[] = "the frames changed size";
} // namespace

// Colours on a ramp are computed directly, others searched for. (255, 130, 0) is on red to yellow
// at step 32, index 2 + 126 + 31 = 159. A green of 0 to 2 there rounds to step 0, which is the end
// of the red ramp, index 64.
int animationPaletteIndex(Colour colour)
{
    const int r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    if (g == 0 && b == 0) return rampStep(r) == 0 ? 0 : rampIndex(0, rampStep(r));
    if (r == 0 && g == 0) return rampStep(b) == 0 ? 0 : rampIndex(1, rampStep(b));
    if (r == 255 && b == 0) return rampStep(g) == 0 ? rampIndex(0, rampSteps) : rampIndex(2, rampStep(g));
    if (r == 0 && b == 255) return rampStep(g) == 0 ? rampIndex(1, rampSteps) : rampIndex(3, rampStep(g));
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const Colour p = static_cast<Colour>(palette.colours[i]);
        const long dr = redOf(p) - r, dg = greenOf(p) - g, db = blueOf(p) - b;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie, so the unused black entries at
        // the end are never chosen over index 0.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

AnimationWriter::AnimationWriter(AnimationFormat format, std::string path, int delayCentiseconds)
    : format(format), path(std::move(path)), delay(std::max(delayCentiseconds, 1))
{
}

// Defined here, where AnimationEncoder is a complete type, as the unique_ptr needs for deleting
// it.
AnimationWriter::~AnimationWriter() = default;

bool AnimationWriter::add(const AnimationFrame& frame)
{
    if (!failure.empty()) return false;
    // An encoder whose constructor failed is kept all the same; its add below returns false and
    // fills in failure.
    if (!encoder) {
        width = frame.width;
        height = frame.height;
        if (format == AnimationFormat::gif)
            encoder = std::make_unique<GifEncoder>(path, width, height, delay);
        else
            encoder = std::make_unique<FfmpegEncoder>(path, format, width, height, delay);
    }
    if (frame.width != width || frame.height != height) {
        failure = sizeChange;
        return false;
    }
    if (!encoder->add(frame, failure)) return false;
    // Counts only frames the encoder accepted.
    ++frameCount;
    return true;
}

WriteResult AnimationWriter::finish()
{
    if (!encoder)
        return {printableText("cannot write " + path + ": " +
                              (failure.empty() ? "no frames to write" : failure))};
    // A frame of another size is the caller's mistake: the file is not made.
    if (failure == sizeChange) {
        encoder.reset();
        return {printableText("cannot write " + path + ": " + failure)};
    }
    const WriteResult written = encoder->finish();
    encoder.reset();
    return written;
}

// loop is built from the three members above it, so it must stay declared last: members are
// constructed in order of declaration and destroyed in reverse.
struct AnimationJob::Copy {
    explicit Copy(const Simulation& from) : sim(from) {}
    Simulation sim;
    // Shows nothing: the copy is drawn only into the frames.
    MainFormPort form;
    WindowSystem system;
    RunLoop loop{sim, form, system};
};

AnimationJob::AnimationJob(const Simulation& sim, const ViewState& view, std::int16_t scrollValue,
                           std::string setupName, AnimationFormat format, const std::string& path,
                           std::int32_t firstStep, std::int32_t lastStep, std::int32_t frameEvery)
    : copy(std::make_unique<Copy>(sim)), view(view), scrollValue(scrollValue),
      setupName(std::move(setupName)), firstStep(std::max(firstStep, 0)), lastStep(lastStep),
      frameEvery(std::max(frameEvery, 1)), writer(format, path)
{
    // The member is the clamped value, the parameter is not. With the simulation at step 500, a
    // first step of 200 starts the copy again, while 800 lets it run on for 300 steps without
    // frames.
    if (this->firstStep < copy->sim.run.stepCount) resetKeepingSetup(copy->sim);
    startStep = copy->sim.run.stepCount;
    // The first frame may be of the step the copy is at.
    if (startStep == this->firstStep && startStep <= lastStep) addFrame();
}

AnimationJob::~AnimationJob() = default;

void AnimationJob::addFrame()
{
    const RunState& run = copy->sim.run;
    // The result of add is not needed: a failure stays in writer.error(), which advance tests
    // before each step and on return.
    writer.add(renderAnimationFrame(copy->sim.line, view, scrollValue,
                                    {run.stepCount, run.elapsedLength, run.elapsedSeconds, setupName}));
}

bool AnimationJob::advance(std::int32_t steps)
{
    RunState& run = copy->sim.run;
    for (std::int32_t n = 0; n < steps && run.stepCount < lastStep && writer.error().empty(); ++n) {
        copy->loop.timeStep();
        // Frames are counted from firstStep, not from 0: first 200, last 320 and every 50 give
        // 200, 250 and 300. The last step has no frame unless it falls on that grid.
        if (run.stepCount >= firstStep && (run.stepCount - firstStep) % frameEvery == 0) addFrame();
    }
    return run.stepCount < lastStep && writer.error().empty();
}

double AnimationJob::progress() const
{
    // The subtraction is done in double so that extreme step numbers cannot overflow. Steps before
    // the first frame count too: from 0 to a last step of 400, step 100 is 0.25. With nothing to
    // step through the job counts as done.
    const double total = double(lastStep) - startStep;
    return total <= 0 ? 1 : std::clamp((copy->sim.run.stepCount - startStep) / total, 0.0, 1.0);
}
