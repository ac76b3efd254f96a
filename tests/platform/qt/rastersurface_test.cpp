#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/qt/picturebox.h"
#include "platform/rastersurface.h"
#include "run/initialize.h"
#include "run/simulation.h"
#include "support/scriptedwindowsystem.h"
#include "views/fieldviews.h"
#include "views/mainformport.h"

namespace {

// A line whose fields sweep every part of the colour map: the ramps to red
// and blue, the turn towards yellow and cyan, zeros, and a NaN; a curve of
// hy that leaves the view at both edges; a dielectric layer and a step.
struct SweptLine {
    SweptLine()
    {
        initializeProblem(sim, form, windows);
        Grid& grid = sim.line.grid;
        for (int k = 0; k <= grid.highestZ(); ++k) {
            CellRef cell = grid(0, 0, k);
            cell.ex = 5 * std::sin(k / 37.0) * std::cos(k / 211.0);
            cell.hy = 3 * std::sin(k / 13.0);
            if (k > 300 && k < 420) cell.dielectricConstant = 4 + 10 * std::sin(k / 7.0) * std::sin(k / 7.0);
            if (k > 700) cell.dielectricConstant = 2.25f;
        }
        grid(0, 0, 450).ex = std::numeric_limits<double>::quiet_NaN();
        grid(0, 0, 451).ex = 0;
    }
    Simulation sim;
    MainFormPort form;
    ScriptedWindowSystem windows{1000};
};

struct Figure {
    const char* name;
    int width, height;
    std::function<void(DrawingSurface&, const SweptLine&)> draw;
};

// The headless surface draws every pixel as the window's picture box does,
// so an exported frame is what the main window shows.
TEST(RasterSurface, DrawsWhatThePictureBoxDraws)
{
    const SweptLine swept;
    const Figure figures[] = {
        {"the field view", 900, 100,
         [](DrawingSurface& s, const SweptLine& l) { paintFieldView(s, l.sim.line, l.sim.view, 1); }},
        {"the field view scrolled to the end", 900, 100,
         [](DrawingSurface& s, const SweptLine& l) { paintFieldView(s, l.sim.line, l.sim.view, 2900); }},
        {"the dielectric strip", 900, 100,
         [](DrawingSurface& s, const SweptLine& l) { paintMaterialsView(s, l.sim.line, l.sim.view, 1); }},
        {"the field view squeezed into fewer pixels than cells", 317, 61,
         [](DrawingSurface& s, const SweptLine& l) { paintFieldView(s, l.sim.line, l.sim.view, 1); }},
        {"boxes, a zero-width box and far, clipped lines", 120, 80,
         [](DrawingSurface& s, const SweptLine&) {
             s.Scale(0, 10, 50, 0);
             s.Line(3, 2, 20, 8, RGB(0, 255, 0), true);
             s.Line(30, 1, 30, 9, RGB(255, 0, 255), true);
             s.Line(-1e30f, -5, 1e30f, 15, RGB(255, 255, 255));
             s.Line(25, 5, 25, 5, RGB(9, 9, 9));
             s.Line(10, std::numeric_limits<float>::quiet_NaN(), 20, 3, RGB(255, 0, 0));
             s.Line(-3, 12, 55, -2);
         }},
        {"a polyline under the exclusive-or pen, part of it twice", 90, 50,
         [](DrawingSurface& s, const SweptLine&) {
             s.ScaleMode(scaleModePixels);
             s.Line(0, 0, 89, 49, RGB(200, 100, 50));
             s.DrawMode(drawModeXorPen);
             for (int pass = 0; pass < 2; ++pass)
                 for (int x = 0; x < 80 - 40 * pass; x += 4)
                     s.Line(float(x), float(25 + (x % 12) - 6), float(x + 4), float(25 + ((x + 4) % 12) - 6),
                            RGB(255, 255, 0));
         }},
    };
    for (const Figure& figure : figures) {
        SCOPED_TRACE(figure.name);
        PictureBox box;
        box.resize(figure.width, figure.height);
        RasterSurface raster(figure.width, figure.height);
        figure.draw(box, swept);
        figure.draw(raster, swept);
        int differing = 0, lit = 0;
        for (int y = 0; y < figure.height; ++y)
            for (int x = 0; x < figure.width; ++x) {
                differing += raster.pixel(x, y) != box.pixel(x, y);
                lit += raster.pixel(x, y) != RGB(0, 0, 0);
            }
        EXPECT_EQ(differing, 0);
        // A figure that drew nothing would pass the comparison unseen.
        EXPECT_GT(lit, figure.width / 2);
    }
}

} // namespace
