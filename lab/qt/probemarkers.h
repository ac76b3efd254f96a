#pragma once

#include <QWidget>
#include <functional>
#include <vector>

// Small ticks at the top of the field view over the probed cells. A widget of
// its own laid over the view, so the view's drawing stays exactly as it is;
// hidden while no probe exists, so it then changes nothing at all. It lets
// the mouse through to the view and follows the view's place and size.
class ProbeMarkers : public QWidget {
    Q_OBJECT
public:
    // columnOf gives the pixel column of a cell on the view, or a negative
    // value when the cell is not in view.
    ProbeMarkers(QWidget* view, std::function<int(int cell)> columnOf);

    void setCells(const std::vector<int>& cells);
    const std::vector<int>& cells() const { return probeCells; }
    // The columns the ticks stand at now, left to right.
    std::vector<int> columns() const;

    static constexpr int tickHeight = 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* view;
    std::function<int(int)> columnOf;
    std::vector<int> probeCells;
};
