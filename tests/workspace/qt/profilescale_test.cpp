/*
 * Checks three things about the workspace's line view: where the eps scale puts its ticks and
 * names, what a drag over the profile reads out, and how the border sits between field and
 * profile. The tick layout is a calculation from two heights, so its test runs over a table of
 * sizes and builds no window. The other tests share a fixture that opens a workspace window over a
 * scripted program and reads back text, geometry and painted pixels. Where a test writes constants
 * straight into the grid and then reads pixels, it refreshes the view in between.
 */
#include <QFrame>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "platform/colour.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/lineview.h"
#include "views/qt/mainform.h"
#include "workspace/qt/lineviewwidget.h"
#include "workspace/qt/workspacewindow.h"

// Editing on the workspace's profile: an eps scale that lies on the
// profile's own rows, a readout of the cells dragged, and a border between
// the field and the profile.
namespace {

// The two heights, in pixels, are the whole input to the layout; the other fields are what is
// expected of it.
struct TickRow {
    const char* name;
    int height;
    int textHeight;
    std::set<int> labelled; // at least these
    bool everyOne;          // a tick for each eps 1 to 15
};

class EpsTicks : public ::testing::TestWithParam<TickRow> {};

TEST_P(EpsTicks, FourIsAlwaysNamedAndNoTwoNamesTouch)
{
    const TickRow& row = GetParam();
    const std::vector<ProfileBox::Tick> ticks = ProfileBox::epsTicks(row.height, row.textHeight);
    std::set<int> named;
    std::vector<int> namedRows;
    for (const auto& tick : ticks) {
        // Rows count down from the top of the box, so a height of 140 allows rows 0 to 139.
        EXPECT_GE(tick.row, 0);
        EXPECT_LT(tick.row, row.height);
        if (tick.labelled) {
            named.insert(tick.eps);
            namedRows.push_back(tick.row);
        }
    }
    EXPECT_TRUE(named.count(4)) << "eps 4 is readable on every height";
    // std::includes needs both ranges sorted, which std::set gives, and passes when more names are
    // shown than the row lists.
    EXPECT_TRUE(std::includes(named.begin(), named.end(), row.labelled.begin(), row.labelled.end()));
    std::sort(namedRows.begin(), namedRows.end());
    // A gap of exactly the text height passes: names 15 pixels high may stand at rows 100 and 115.
    // With a single name there is no pair to compare.
    for (std::size_t k = 1; k < namedRows.size(); ++k)
        EXPECT_GE(namedRows[k] - namedRows[k - 1], row.textHeight);
    // Comparing two truths makes a full set fail where none is expected, so the box 40 pixels high
    // must drop some ticks.
    EXPECT_EQ(ticks.size() == 15, row.everyOne);
    // Higher eps, higher on the box.
    for (std::size_t k = 1; k < ticks.size(); ++k) EXPECT_LT(ticks[k].row, ticks[k - 1].row);
}

// The two rows 140 pixels high differ in text height alone: larger type may cost names, here 1 and
// 8, but no ticks.
INSTANTIATE_TEST_SUITE_P(Heights, EpsTicks,
                         ::testing::Values(TickRow{"tall", 300, 15, {1, 4, 8, 12, 15}, true},
                                           TickRow{"default", 140, 15, {1, 4, 8, 15}, true},
                                           TickRow{"least", 40, 15, {4}, false},
                                           TickRow{"largeType", 140, 30, {4, 15}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ProfileEditing : public ::testing::Test {
protected:
    ProfileEditing()
        : settings(folder.filePath("settings.ini"), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        workspace->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(workspace.get()));
        // The size is fixed before a test measures pixels: processEvents lets the resize and its
        // layout take effect, and refresh then draws for the final size.
        workspace->resize(1000, 700);
        QCoreApplication::processEvents();
        workspace->refresh();
    }
    // The workspace was built over the program's form and the settings, so it goes while both
    // still exist.
    ~ProfileEditing() override { workspace.reset(); }

    LineViewWidget& view() { return *workspace->view(); }
    // The mouse events go to the native window, which takes positions in its own coordinates and
    // not in the box's.
    QPoint inWindow(QWidget* box, QPoint at) const { return box->mapTo(workspace.get(), at); }

    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

// Each tick stands on the row where the profile draws that constant.
TEST_F(ProfileEditing, TheScaleLiesOnTheProfilesOwnRows)
{
    ProfileBox* profile = view().profileBox();
    const int height = profile->height();
    ASSERT_GT(height, 40);
    float* eps = program.sim.line.grid.dielectricConstant();
    const int column = columnOfCell(view().span(), profile->width(), 1500);
    for (const ProfileBox::Tick& tick : ProfileBox::epsTicks(height, profile->fontMetrics().height())) {
        SCOPED_TRACE(tick.eps);
        // One constant along the whole line, cells 0 to 3000, makes the trace level, so its row
        // depends on the constant alone.
        for (int k = 0; k <= 3000; ++k) eps[k] = float(tick.eps);
        view().refresh(true);
        EXPECT_EQ(profile->pixel(column, tick.row), RGB(255, 255, 0));
    }
}

TEST_F(ProfileEditing, ADragReadsOutTheChosenCellsAndTheirConstants)
{
    float* eps = program.sim.line.grid.dielectricConstant();
    // The expected cells come from the view's own span and width, so the test doesn't depend on
    // how many cells a pixel covers.
    const int first = cellAtPixel(view().span(), view().profileBox()->width(), 300);
    const int last = cellAtPixel(view().span(), view().profileBox()->width(), 340);
    // The first five cells keep eps 1, so the press alone reads a single constant and the drag
    // reads a range. Pixels 300 and 340 must therefore lie at least five cells apart.
    for (int k = first + 5; k <= last; ++k) eps[k] = 4;
    EXPECT_TRUE(view().profileBox()->readout().isEmpty()) << "nothing chosen";

    QWidget* profile = view().profileBox();
    const int y = profile->height() / 2;
    QTest::mousePress(workspace->windowHandle(), Qt::LeftButton, {}, inWindow(profile, {300, y}));
    EXPECT_EQ(view().profileBox()->readout(), QStringLiteral("cell %1, eps 1").arg(first));
    QTest::mouseMove(workspace->windowHandle(), inWindow(profile, {340, y}));
    const QString during = view().profileBox()->readout();
    EXPECT_EQ(
        during,
        QStringLiteral("cells %1 to %2 (%3 cells), eps 1 to 4").arg(first).arg(last).arg(last - first + 1))
        << "read out while the drag goes on";
    QTest::mouseRelease(workspace->windowHandle(), Qt::LeftButton, {}, inWindow(profile, {340, y}));
    EXPECT_EQ(view().profileBox()->readout(), during);

    // Painted over the profile's top right: white there, and not without it.
    const auto whiteAtTopRight = [&] {
        // Format_RGB32 gives opaque pixels, which compare directly with qRgb.
        const QImage shown = profile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int h = profile->fontMetrics().height();
        for (int yy = 0; yy < h; ++yy)
            for (int x = shown.width() / 2; x < shown.width(); ++x)
                if (shown.pixel(x, yy) == qRgb(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(whiteAtTopRight());
    // A last cell before the first stands for an empty selection.
    view().setSelection(0, -1);
    EXPECT_TRUE(view().profileBox()->readout().isEmpty());
    EXPECT_FALSE(whiteAtTopRight());
}

TEST_F(ProfileEditing, ABorderOfItsOwnColourStandsBetweenTheFieldAndTheProfile)
{
    const QFrame* border = view().borderLine();
    ASSERT_TRUE(border);
    const QRect field = view().fieldBox()->geometry();
    const QRect line = border->geometry();
    const QRect profile = view().profileBox()->geometry();
    EXPECT_GE(line.height(), 2);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so + 1 means the two
    // touch with neither gap nor overlap.
    EXPECT_EQ(line.top(), field.bottom() + 1);
    EXPECT_EQ(profile.top(), line.bottom() + 1);
    const QImage shown = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb colour = shown.pixel(line.center());
    EXPECT_NE(colour, qRgb(0, 0, 0)) << "the field's black and the profile's meet no more";
}

} // namespace
