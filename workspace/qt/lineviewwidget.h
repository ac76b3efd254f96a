#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "materials/assignment.h"
#include "platform/qt/picturebox.h"
#include "run/simulation.h"
#include "views/lineview.h"

class QFrame;
class QScrollBar;

// A picture box with a few words painted over its image: the image stays
// what the surface drew, the words come with every paint.
class LabelledBox : public PictureBox {
    Q_OBJECT
public:
    struct Label {
        int x;
        QString text;
        bool centred;
        bool operator==(const Label& o) const { return x == o.x && text == o.text && centred == o.centred; }
    };
    explicit LabelledBox(QWidget* parent = nullptr);
    void setLabels(std::vector<Label> labels);
    const std::vector<Label>& labels() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Label> shown;
};

// The profile's picture box: the eps scale at its left edge and the
// readout of the cells chosen on it painted over its image, which stays
// what the surface drew.
class ProfileBox : public PictureBox {
    Q_OBJECT
public:
    struct Tick {
        int row; // the pixel row of the profile's line at this eps
        int eps;
        bool labelled;
        bool operator==(const Tick& o) const
        {
            return row == o.row && eps == o.eps && labelled == o.labelled;
        }
    };
    // The ticks of eps 1 to 15 on a box this many pixels high, on the
    // profile's own scale (15 at the top, 0 at the bottom): a tick for each
    // whole eps while they stand 3 pixels apart, else for the labelled ones;
    // labelled as many as fit textHeight apart, 4 first, then 1, 15, 8, 12.
    static std::vector<Tick> epsTicks(int height, int textHeight);
    explicit ProfileBox(QWidget* parent = nullptr);
    void setReadout(const QString& text);
    const QString& readout() const { return readoutText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString readoutText;
};

// The workspace's view of the line: the field over the dielectric profile,
// both scaled to the widget, with the cell axis under them, the colour legend
// and a scroll bar for a zoomed part. It draws through picture boxes, as the
// main window's views do, whenever refresh finds something new, so no more
// often than whoever calls refresh.
class LineViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit LineViewWidget(Simulation& sim, QWidget* parent = nullptr);

    // The gain; 0 chooses the automatic gain.
    void setGain(double gain);
    double chosenGain() const { return gain; }
    // The gain the colours are drawn with now.
    double shownGain() const { return gain > 0 ? gain : automatic.gain(); }
    float level() const;

    void setLegendShown(bool shown);
    void setAxisShown(bool shown);

    // What part of the line is shown: the whole line, or a span of it.
    void showWholeLine();
    void showSpan(CellSpan span);
    void zoomBy(double factor);
    CellSpan span() const;
    static constexpr int minimumCells = 20;

    void setProbes(const std::vector<int>& cells);
    const std::vector<int>& probes() const { return probeCells; }

    // The drag on the profile: the cells chosen, first > last for none.
    int selectionFirst() const { return selection.first; }
    int selectionLast() const { return selection.last; }
    void setSelection(int first, int last);

    // Draws again if the line, its step or the view changed since the last
    // drawing, or when forced.
    void refresh(bool force = false);
    // Drawings so far, for tests of when it draws.
    long drawings() const { return drawCount; }

    LabelledBox* fieldBox() const { return field; }
    ProfileBox* profileBox() const { return profile; }
    QFrame* borderLine() const { return border; }
    // The cells chosen on the profile, their count and eps, as the profile
    // reads them out; empty with none chosen.
    QString selectionReadout() const;
    LabelledBox* axisBox() const { return axis; }
    LabelledBox* legendBox() const { return legend; }

signals:
    // The pointer is over this cell of the line; -1 when it left the view.
    void pointerCell(int cell);
    // The right button (or the menu key) on the field or the profile, over
    // this cell (-1 for none), at this place on the screen.
    void menuRequested(int cell, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A larger type (a projector's) makes the axis and the legend taller.
    void changeEvent(QEvent* event) override;

private:
    void fitTextRows();
    void draw(bool everything);
    void scrolled(int value);
    void showScrollBar();
    void nameForAssistiveTechnology();

    Simulation& sim;
    LabelledBox* field;
    ProfileBox* profile;
    QFrame* border; // between the field and the profile
    LabelledBox* axis;
    LabelledBox* legend;
    QScrollBar* scroll;
    double gain = 1;
    AutoGain automatic;
    QElapsedTimer clock;
    bool whole = true;
    CellSpan chosen;
    std::vector<int> probeCells;
    struct {
        int first = 0;
        int last = -1;
        int anchor = -1; // the cell where the drag began, -1 when none
    } selection;
    // What the last drawing showed.
    std::int32_t drawnStep = -1;
    const double* drawnGrid = nullptr;
    bool dirty = true;
    qint64 drawnAt = 0;
    long drawCount = 0;
    int wheelEighths = 0; // of a degree, turned and not yet zoomed by: below one notch of 120
    // What the profile and axis last showed, to draw them only on a change.
    struct DrawnProfile {
        int first, count, width, height, selectFirst, selectLast;
        bool operator==(const DrawnProfile& o) const
        {
            return first == o.first && count == o.count && width == o.width && height == o.height &&
                   selectFirst == o.selectFirst && selectLast == o.selectLast;
        }
    };
    DrawnProfile profileDrawn{-1, -1, -1, -1, 0, -1};
    std::vector<float> profileEps;
    DrawnProfile axisDrawn{-1, -1, -1, -1, 0, 0};
    float legendLevel = -1;
    int legendWidth = -1;
};
