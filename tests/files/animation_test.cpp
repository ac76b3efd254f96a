#include <fcntl.h>
#include <gif_lib.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/animation.h"
#include "platform/rastersurface.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "support/temporaryfolder.h"
#include "views/animationframe.h"
#include "views/bitmapfont.h"
#include "views/colourmap.h"
#include "views/mainformport.h"

extern char** environ;

namespace {

struct Ran {
    int status;
    std::string err;
};

// The real runner under the given umask and PATH, its standard error kept.
Ran runProgram(const std::vector<std::string>& arguments, const std::string& errPath, mode_t mask,
               const char* path = nullptr)
{
    std::vector<std::string> words = {TAMSEVO_RUN_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (!path || std::string(*v).rfind("PATH=", 0) != 0) variables.emplace_back(*v);
    if (path) variables.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const mode_t old = umask(mask);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TAMSEVO_RUN_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    umask(old);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-1, "could not start " TAMSEVO_RUN_PROGRAM};
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(errPath);
    std::ostringstream err;
    err << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

// A GIF read back whole with giflib's own reader.
struct ReadGif {
    explicit ReadGif(const std::string& path)
    {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~ReadGif()
    {
        if (gif) DGifCloseFile(gif, nullptr);
    }
    int frames() const { return gif->ImageCount; }
    int delayOf(int frame) const
    {
        GraphicsControlBlock control{};
        return DGifSavedExtensionToGCB(gif, frame, &control) == GIF_OK ? control.DelayTime : -1;
    }
    Colour pixel(int frame, int x, int y) const
    {
        const SavedImage& image = gif->SavedImages[frame];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifColorType c = map->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
        return RGB(c.Red, c.Green, c.Blue);
    }
    GifFileType* gif = nullptr;
};

// The simulation a --line file describes, its fields and constants as
// written, on a loaded line.
struct LineOfFile {
    explicit LineOfFile(const std::string& path)
    {
        initializeProblem(sim, form, windows);
        std::ifstream in(path);
        std::string row;
        std::getline(in, row);
        step = std::stoi(row.substr(row.find(' ', 2) + 1));
        std::getline(in, row);
        while (std::getline(in, row)) {
            std::istringstream fields(row);
            std::string cell, ex, hy, eps;
            std::getline(fields, cell, ',');
            std::getline(fields, ex, ',');
            std::getline(fields, hy, ',');
            std::getline(fields, eps, ',');
            CellRef c = sim.line.grid(0, 0, std::stoi(cell));
            c.ex = std::strtod(ex.c_str(), nullptr);
            c.hy = std::strtod(hy.c_str(), nullptr);
            c.dielectricConstant = std::strtof(eps.c_str(), nullptr);
        }
    }
    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
    int step = 0;
};

class AnimationExport : public TemporaryFolder {};

// The runner's GIF holds a frame every K steps, each showing 4/100 s, each
// the frame the core renders of the line at that step, through the fixed
// palette, and the file takes the user's mode.
TEST_F(AnimationExport, RunnerWritesAFrameEveryKStepsThroughThePalette)
{
    const Ran ran = runProgram({"--steps", "600", "--frame-every", "20", "--animation", path("a.gif"),
                                "--eps", "200:260:4", "--line", path("line.csv")},
                               path("err"), 022);
    ASSERT_EQ(ran.status, 0) << ran.err;
    ReadGif gif(path("a.gif"));
    ASSERT_NE(gif.gif, nullptr);
    ASSERT_EQ(gif.frames(), 30);
    EXPECT_EQ(gif.gif->SWidth, 900);
    EXPECT_EQ(gif.gif->SHeight, frameCaptionHeight + 2 * frameViewHeight);
    for (int frame = 0; frame < gif.frames(); ++frame) EXPECT_EQ(gif.delayOf(frame), defaultFrameDelay);

    // The last frame is of the line as the run left it.
    const LineOfFile line(path("line.csv"));
    ASSERT_EQ(line.step, 600);
    const FrameCaption caption{600, 600 * 2.99792458e17, 600 / 2.99792458e17, ""};
    const AnimationFrame expected = renderAnimationFrame(line.sim.line, line.sim.view, 1, caption);
    const std::uint32_t* palette = animationPalette();
    int differing = 0, bright = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const Colour shown = gif.pixel(29, x, y);
            differing += shown != Colour(palette[animationPaletteIndex(expected.pixel(x, y))]);
            bright += redOf(shown) > 128;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(bright, 1000) << "the pulses' red bars";
    // Two frames apart the pulse has moved: the frames are not one picture.
    int moved = 0;
    for (int x = 0; x < 900; ++x) moved += gif.pixel(10, x, 50) != gif.pixel(11, x, 50);
    EXPECT_GT(moved, 10);
}

TEST_F(AnimationExport, TheFileTakesTheUsersMode)
{
    const struct {
        mode_t mask;
        mode_t mode;
    } rows[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& row : rows) {
        const std::string file = path("m" + std::to_string(row.mask) + ".gif");
        const Ran ran =
            runProgram({"--steps", "20", "--frame-every", "10", "--animation", file}, path("err"), row.mask);
        ASSERT_EQ(ran.status, 0) << ran.err;
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, row.mode) << "umask " << std::oct << row.mask;
    }
}

// In a batch each setup's animation goes in that setup's folder.
TEST_F(AnimationExport, ABatchGivesEverySetupItsOwnAnimation)
{
    {
        std::ofstream list(path("list.txt"));
        for (const char* name : {"one", "two"}) {
            const Ran wrote = runProgram(
                {"--eps", "100:200:4", "--write-setup", path(std::string(name) + ".json")}, path("err"), 022);
            ASSERT_EQ(wrote.status, 0) << wrote.err;
            list << name << ".json\n";
        }
    }
    const Ran ran = runProgram({"--batch", path("list.txt"), "--out", path("runs"), "--steps", "100",
                                "--frame-every", "25", "--animation", "a.gif"},
                               path("err"), 022);
    ASSERT_EQ(ran.status, 0) << ran.err;
    for (const char* name : {"one", "two"}) {
        ReadGif gif(path(std::string("runs/") + name + "/a.gif"));
        ASSERT_NE(gif.gif, nullptr) << name;
        EXPECT_EQ(gif.frames(), 4) << name;
    }
}

// MP4 and WebP come from ffmpeg; without it the runner says so before any
// step and makes no file.
TEST_F(AnimationExport, VideoNeedsFfmpegAndSaysSoBeforeTheRun)
{
    const Ran ran =
        runProgram({"--steps", "20", "--animation", path("a.mp4")}, path("err"), 022, folder.c_str());
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find("--animation"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("ffmpeg"), std::string::npos) << ran.err;
    EXPECT_FALSE(std::filesystem::exists(path("a.mp4")));

    const Ran unknown = runProgram({"--animation", path("a.avi")}, path("err"), 022);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--animation"), std::string::npos) << unknown.err;
    for (const char* every : {"0", "30"}) {
        const Ran never = runProgram({"--steps", "20", "--animation", path("a.gif"), "--frame-every", every},
                                     path("err"), 022);
        EXPECT_EQ(never.status, 2) << "a frame every " << every << " of 20 steps";
        EXPECT_NE(never.err.find("--frame-every"), std::string::npos) << never.err;
    }
}

// ffprobe counts the frames of what ffmpeg wrote; skipped without ffmpeg.
TEST_F(AnimationExport, VideoThroughFfmpegHoldsEveryFrame)
{
    if (!animationProblem(AnimationFormat::mp4).empty()) GTEST_SKIP() << "no ffmpeg on PATH";
    const Ran ran =
        runProgram({"--steps", "600", "--frame-every", "20", "--animation", path("a.mp4")}, path("err"), 022);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames,width,height -of csv=p=0 '" +
                                path("a.mp4") + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[128] = {};
    const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(buffer), "900,212,30\n");
    struct stat status {};
    ASSERT_EQ(stat(path("a.mp4").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// The caption band says the step, the time and the setup's name, in pixels:
// captions that differ give bands that differ, and nothing else of the frame.
TEST(AnimationFrames, StampTheStepTimeAndNameInTheBandOnly)
{
    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
    initializeProblem(sim, form, windows);
    for (int k = 0; k <= 3000; ++k) sim.line.grid(0, 0, k).ex = std::sin(k / 9.0);
    const FrameCaption plain{600, 600 * 2.99792458e17, 600 / 2.99792458e17, ""};
    EXPECT_EQ(frameCaptionText(plain), "step 600   1.80E20 nm / 2.00E-15 sec");
    FrameCaption named = plain;
    named.setupName = "A half-space";
    EXPECT_EQ(frameCaptionText(named), "step 600   1.80E20 nm / 2.00E-15 sec   A half-space");
    FrameCaption later = plain;
    later.step = 700;

    const AnimationFrame base = renderAnimationFrame(sim.line, sim.view, 1, plain);
    const struct {
        const char* name;
        FrameCaption caption;
        int fromColumn; // where the texts part: the step's first digit, or after the time
    } rows[] = {{"another step", later, 3 + 5 * bitmapFontAdvance},
                {"a setup's name", named, 3 + int(frameCaptionText(plain).size()) * bitmapFontAdvance}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AnimationFrame other = renderAnimationFrame(sim.line, sim.view, 1, row.caption);
        ASSERT_EQ(other.pixels.size(), base.pixels.size());
        int inBand = 0, beforeIt = 0, elsewhere = 0;
        for (int y = 0; y < base.height; ++y)
            for (int x = 0; x < base.width; ++x) {
                if (other.pixel(x, y) == base.pixel(x, y)) continue;
                if (y >= frameCaptionHeight)
                    ++elsewhere;
                else if (x < row.fromColumn)
                    ++beforeIt;
                else
                    ++inBand;
            }
        EXPECT_GT(inBand, 10);
        EXPECT_EQ(beforeIt, 0);
        EXPECT_EQ(elsewhere, 0);
    }
    // The text is white on black, so it survives the palette exactly.
    int white = 0;
    for (int y = 0; y < frameCaptionHeight; ++y)
        for (int x = 0; x < base.width; ++x) {
            const Colour c = base.pixel(x, y);
            EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << x << "," << y;
            white += c == RGB(255, 255, 255);
        }
    EXPECT_GT(white, 100);
}

// Every printable character is a glyph of its own, within its cell: a
// slip in the font's table shows as two characters alike or ink that
// spills into the next one.
TEST(AnimationFrames, TheCaptionFontTellsEveryCharacterApart)
{
    std::vector<std::vector<std::uint32_t>> glyphs;
    for (char c = 33; c < 127; ++c) {
        RasterSurface cell(bitmapFontAdvance + 2, bitmapFontHeight + 2);
        EXPECT_EQ(drawBitmapText(cell, 0, 0, std::string(1, c), RGB(255, 255, 255)), bitmapFontAdvance);
        int ink = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (cell.pixel(x, y) != RGB(0, 0, 0)) {
                    ++ink;
                    EXPECT_TRUE(x < bitmapFontAdvance - 1 && y < bitmapFontHeight)
                        << c << " at " << x << "," << y;
                }
        EXPECT_GT(ink, 0) << c;
        for (std::size_t other = 0; other < glyphs.size(); ++other)
            EXPECT_NE(glyphs[other], cell.pixels()) << c << " looks like " << char(33 + other);
        glyphs.push_back(cell.pixels());
    }
    // A character outside ASCII takes one cell, whatever its length in UTF-8.
    RasterSurface line(60, bitmapFontHeight);
    EXPECT_EQ(drawBitmapText(line, 0, 0, "\xC2\xB5s", RGB(255, 255, 255)), 2 * bitmapFontAdvance);
}

// Frames of a view of odd width get a black column more: encoders of MP4
// take even sizes only.
TEST(AnimationFrames, AreOfEvenSize)
{
    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
    initializeProblem(sim, form, windows);
    for (const int viewWidth : {900, 901, 1}) {
        ViewState view = sim.view;
        view.viewWidth = static_cast<std::int16_t>(viewWidth);
        const AnimationFrame frame = renderAnimationFrame(sim.line, view, 1, {});
        EXPECT_EQ(frame.width % 2, 0) << viewWidth;
        EXPECT_EQ(frame.height % 2, 0) << viewWidth;
        EXPECT_EQ(frame.width, viewWidth + viewWidth % 2);
        EXPECT_EQ(frame.pixels.size(), std::size_t(frame.width) * frame.height);
    }
}

// Every colour the field view shows has a palette entry within half a ramp
// step, and the program's pure colours are kept exactly.
TEST(AnimationPalette, HoldsTheFieldColoursClosely)
{
    const std::uint32_t* palette = animationPalette();
    int worst = 0;
    for (int i = -4000; i <= 4000; ++i) {
        const Colour c = fieldColour(i / 400.0, 2);
        const Colour p = Colour(palette[animationPaletteIndex(c)]);
        worst = std::max({worst, std::abs(redOf(c) - redOf(p)), std::abs(greenOf(c) - greenOf(p)),
                          std::abs(blueOf(c) - blueOf(p))});
    }
    EXPECT_LE(worst, 2);
    for (const Colour pure : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 0),
                              RGB(0, 0, 255), RGB(0, 255, 255)})
        EXPECT_EQ(Colour(palette[animationPaletteIndex(pure)]), pure) << std::hex << pure;
    // A colour of no ramp goes to its nearest entry.
    EXPECT_EQ(Colour(palette[animationPaletteIndex(RGB(250, 250, 250))]), RGB(255, 255, 255));
}

} // namespace
