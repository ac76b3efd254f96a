#pragma once

#include <QColor>
#include <QPalette>

class QAbstractSeries;
class QChart;
class QChartView;

// The lab's charts in the desktop's colours, light or dark: the background
// the palette's base, the title, axes, labels and legend its text, the grid a
// faint mix of the two, and each series the colour it was designed in on
// white, darkened or lightened until it reads on that base.

// The colour series was designed in; over, when it is drawn over a broad
// line of that colour, keeps it apart from that line too.
void designColour(QAbstractSeries* series, const QColor& designed, const QColor& over = QColor());

// Gives chart the palette's colours, its series and axes as they are now.
void applyPalette(QChart* chart, const QPalette& palette);

// Gives view's chart the view's palette now and whenever the palette changes.
void followPalette(QChartView* view);
