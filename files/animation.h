#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/outputfile.h"
#include "run/simulation.h"
#include "views/animationframe.h"

// Animations of the line for slides and pages: frames of views/animationframe
// written as a GIF through giflib, or as MP4 or WebP through an ffmpeg
// process when there is one on PATH. The file goes through the lab's output
// writers (a GIF streamed as its frames come, a video once ffmpeg is done), so
// it is replaced whole at the end and made with the user's mode (umask) as
// every output of the lab is; an animation left unfinished leaves the old
// file as it was.

enum class AnimationFormat { gif, mp4, webp };

// The format a file name asks for by its ending (.gif, .mp4, .webp, in any
// case); none for another name.
std::optional<AnimationFormat> animationFormatOf(const std::string& path);

// Why the format cannot be written on this machine (no ffmpeg for MP4 and
// WebP), or empty.
std::string animationProblem(AnimationFormat format);

// The time each frame shows, in hundredths of a second (GIF's unit): 25
// frames a second.
constexpr int defaultFrameDelay = 4;

// The GIF's fixed palette, index by index: black, white, then the field
// colours' four ramps (black to red, to blue, red to yellow, blue to cyan),
// each 63 steps. Every frame is mapped to it, so the file needs one table.
const std::uint32_t* animationPalette(); // 256 Colours
// The palette index nearest to a colour.
int animationPaletteIndex(Colour colour);

class AnimationEncoder;

class AnimationWriter {
public:
    AnimationWriter(AnimationFormat format, std::string path, int delayCentiseconds = defaultFrameDelay);
    ~AnimationWriter();
    AnimationWriter(const AnimationWriter&) = delete;
    AnimationWriter& operator=(const AnimationWriter&) = delete;

    // Every frame is the size of the first; the file's writing begins with
    // it. False, with error() set, when the encoder failed; later frames are
    // then ignored.
    bool add(const AnimationFrame& frame);
    // The file completed, with every frame added; an animation of no frames
    // is refused and makes no file.
    WriteResult finish();

    int frames() const { return frameCount; }
    const std::string& error() const { return failure; }

private:
    AnimationFormat format;
    std::string path;
    int delay;
    int frameCount = 0;
    int width = 0, height = 0;
    std::string failure;
    std::unique_ptr<AnimationEncoder> encoder;
};

// An animation of a copy of a simulation, the window's own run untouched:
// frames at the steps from firstStep to lastStep, every frameEvery steps,
// made a few steps at a time so that a window stays responsive. A first step
// before the copy's step count starts the copy again from step 0 with its
// setup kept (constants, ends, table), as Reset does; otherwise the copy
// steps on from where it is. The views are as view and scrollValue show them.
class AnimationJob {
public:
    AnimationJob(const Simulation& sim, const ViewState& view, std::int16_t scrollValue,
                 std::string setupName, AnimationFormat format, const std::string& path,
                 std::int32_t firstStep, std::int32_t lastStep, std::int32_t frameEvery);
    ~AnimationJob();

    // Takes at most this many steps; true while steps remain and the
    // encoder has not failed.
    bool advance(std::int32_t steps);
    // Of the steps to take, the share taken, 0 to 1.
    double progress() const;
    int frames() const { return writer.frames(); }
    // The file, as AnimationWriter::finish writes it.
    WriteResult finish() { return writer.finish(); }

private:
    void addFrame();

    struct Copy;
    std::unique_ptr<Copy> copy;
    ViewState view;
    std::int16_t scrollValue;
    std::string setupName;
    std::int32_t firstStep, lastStep, frameEvery;
    std::int32_t startStep; // the copy's step count when it began
    AnimationWriter writer;
};
