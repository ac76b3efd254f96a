#pragma once

#include <QWidget>
#include <functional>
#include <vector>

// Small ticks at the top of the field view over the probed cells, each with
// its probe's number beside it (as Instruments numbers them). A widget of
// its own laid over the view, so the view's drawing stays exactly as it is;
// hidden while no probe exists, so it then changes nothing at all. It lets
// the mouse through to the view and follows the view's place and size.
class ProbeMarkers : public QWidget {
    Q_OBJECT
public:
    // columnOf gives the pixel column of a cell on the view, or a negative
    // value when the cell is not in view.
    ProbeMarkers(QWidget* view, std::function<int(int cell)> columnOf);

    // The probes' cells in their order: the first is probe 1.
    void setCells(const std::vector<int>& cells);
    const std::vector<int>& cells() const { return probeCells; }
    // The columns the ticks stand at now, left to right.
    std::vector<int> columns() const;

    // A tick in view and the box of its number: right of the tick, or left
    // of it where the right edge is too near.
    struct Mark {
        int column;
        int number;
        QRect label;
    };
    std::vector<Mark> marks() const;

    static constexpr int tickHeight = 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    QFont labelFont() const;

    QWidget* view;
    std::function<int(int)> columnOf;
    std::vector<int> probeCells;
};
