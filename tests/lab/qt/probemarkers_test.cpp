/*
 * Puts the markers over a 900-pixel view, gives them four probe cells and checks both what they
 * report and what they paint. The fixture keeps the widgets and the cell-to-column mapping,
 * renders the markers into a bitmap, and a helper cuts one label box out of that bitmap as a
 * pattern of white and other pixels.
 */
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "lab/qt/probemarkers.h"

// The markers over a view of 900 columns, one cell a column from cell 1001.
namespace {

struct Markers {
    Markers()
    {
        parent.resize(900, 120);
        view->setGeometry(0, 10, 900, 100);
        parent.show();
    }
    QImage image()
    {
        QImage drawn(markers.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        markers.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        return drawn;
    }
    QWidget parent;
    QWidget* view = new QWidget(&parent);
    // Members are built in this order and destroyed in reverse, so the markers go before parent
    // deletes view.
    ProbeMarkers markers{view, [](int cell) { return cell >= 1001 && cell <= 1900 ? cell - 1001 : -1; }};
};

// The pixels of one box: white where the digit is drawn.
std::vector<bool> digitPixels(const QImage& image, const QRect& box)
{
    std::vector<bool> white;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            white.push_back(image.pixel(x, y) == qRgb(255, 255, 255));
    return white;
}

TEST(ProbeMarkers, EachTickCarriesItsProbesNumber)
{
    Markers on;
    // Probe 1 right of probe 2, probe 3 out of view, probe 4 at the right edge.
    on.markers.setCells({1500, 1100, 500, 1899});
    // Cell 1500 falls in column 499, 1100 in 99 and 1899 in 898; 500 maps to -1 and gets no mark.
    const std::vector<ProbeMarkers::Mark> marks = on.markers.marks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].number, 1);
    EXPECT_EQ(marks[0].column, 499);
    EXPECT_EQ(marks[1].number, 2);
    EXPECT_EQ(marks[1].column, 99);
    EXPECT_EQ(marks[2].number, 4) << "numbered by the probes' order, not by what is in view";
    EXPECT_GT(marks[0].label.left(), 499) << "right of its tick";
    EXPECT_LT(marks[2].label.right(), 898) << "left of a tick at the edge";

    const QImage image = on.image();
    std::set<std::vector<bool>> digits;
    for (const ProbeMarkers::Mark& mark : marks) {
        SCOPED_TRACE(mark.number);
        EXPECT_TRUE(on.markers.rect().contains(mark.label));
        const std::vector<bool> white = digitPixels(image, mark.label);
        EXPECT_GT(std::count(white.begin(), white.end(), true), 2) << "a digit is drawn";
        EXPECT_GT(std::count(white.begin(), white.end(), false), 2) << "on its dark box";
        // Equal patterns collapse in the set, so two labels drawn alike would leave fewer than
        // three.
        digits.insert(white);
    }
    EXPECT_EQ(digits.size(), 3u) << "the numbers differ";
}

} // namespace
