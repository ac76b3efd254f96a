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
    PictureBox* profileBox() const { return profile; }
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

private:
    void draw(bool everything);
    void scrolled(int value);
    void showScrollBar();

    Simulation& sim;
    LabelledBox* field;
    PictureBox* profile;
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
