/*
 * Shows a span of the line as a field picture above its dielectric profile, with axis, scroll bar
 * and legend below, and turns mouse work on the two pictures into zooms, choices and signals.
 * Setters and events change the shared state, then either call refresh or set dirty and leave the
 * drawing to the next refresh, so the owner has to keep calling it. refresh decides whether to
 * draw at all; draw repaints the field each time and the other pictures when what they show has
 * changed. Drawing, scrolling and pointer places all take their cells from span().
 */
#include "workspace/qt/lineviewwidget.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/coordinatemap.h"
#include "platform/qt/controls.h"

namespace {

// Ticks at least this far apart, so that their numbers never touch.
constexpr int tickSpacing = 70;
// A stopped line can still change (Materials Design, a new problem); it is
// looked at again this often even when the step count stands still.
constexpr qint64 stillRedrawMilliseconds = 500;

QString legendText(double value)
{
    if (value == 0) return QStringLiteral("0");
    // Three significant digits: 0.012345 is written 0.0123.
    return QString::number(value, 'g', 3);
}

} // namespace

LabelledBox::LabelledBox(QWidget* parent) : PictureBox(parent) {}

void LabelledBox::setLabels(std::vector<Label> labels)
{
    // The image under them is pushed when it changes; the same words again
    // are no reason to paint the box once more.
    if (labels == shown) return;
    shown = std::move(labels);
    update();
}

void LabelledBox::paintEvent(QPaintEvent* event)
{
    // The picture goes first, so that the words land on top of it. The painter below is made only
    // afterwards, since Qt lets one painter at a time work on a widget.
    PictureBox::paintEvent(event);
    if (shown.empty()) return;
    QPainter painter(this);
    painter.setPen(Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int baseline = height() - metrics.descent() - 1;
    for (const Label& label : shown) {
        const int w = metrics.horizontalAdvance(label.text);
        // A centred label stands in the bottom row, centred on its column; any other starts 3
        // pixels right of its mark in the top row.
        int x = label.centred ? label.x - w / 2 : label.x + 3;
        // Keeps the whole text in the box: 40 pixels of text centred on column 395 of 400 move
        // from 375 to 360. The inner max keeps the upper bound from falling below 0, which
        // std::clamp does not allow; text wider than the box starts at 0.
        x = std::clamp(x, 0, std::max(width() - w, 0));
        painter.drawText(x, label.centred ? baseline : metrics.ascent() + 1, label.text);
    }
}

std::vector<ProfileBox::Tick> ProfileBox::epsTicks(int height, int textHeight)
{
    std::vector<Tick> ticks;
    // Also keeps the clamp in rowOf valid, whose upper bound would be -1 at a height of 0.
    if (height < 2) return ticks;
    CoordinateMap map;
    map.setSize(1, height);
    map.setScale(0, 15, 1, 0);
    const auto rowOf = [&map, height](int eps) {
        return std::clamp(int(std::floor(map.toPixelY(eps))), 0, height - 1);
    };
    std::vector<int> labelled;
    // The order is the priority: a constant gets its number only if it stands a text height away
    // from those accepted before it. At height 60 and text height 14 a unit is 4 rows, so 4, 15
    // and 8 are named, while 1 is too near 4 and 12 too near 15.
    for (int eps : {4, 1, 15, 8, 12}) {
        const bool apart = std::all_of(labelled.begin(), labelled.end(), [&](int other) {
            return std::abs(rowOf(other) - rowOf(eps)) >= textHeight;
        });
        if (apart) labelled.push_back(eps);
    }
    // The unnamed ticks need three rows for each of the 15 constants, so below 45 rows only the
    // numbered ones are drawn.
    const bool everyOne = height >= 3 * 15;
    for (int eps = 1; eps <= 15; ++eps) {
        const bool named = std::find(labelled.begin(), labelled.end(), eps) != labelled.end();
        if (named || everyOne) ticks.push_back({rowOf(eps), eps, named});
    }
    return ticks;
}

ProfileBox::ProfileBox(QWidget* parent) : PictureBox(parent) {}

void ProfileBox::setReadout(const QString& text)
{
    if (text == readoutText) return;
    readoutText = text;
    update();
}

void ProfileBox::paintEvent(QPaintEvent* event)
{
    PictureBox::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    // Grey, so the yellow profile and the white choice stay the brightest.
    painter.setPen(QColor(150, 150, 150));
    for (const Tick& tick : epsTicks(height(), metrics.height())) {
        painter.drawLine(0, tick.row, tick.labelled ? 5 : 3, tick.row);
        if (!tick.labelled) continue;
        const QString text = QString::number(tick.eps);
        // Half the ascent below the tick centres the digits on it. The clamp keeps the end numbers
        // whole: for a tick at row 0 and an ascent of 12 the baseline moves from 6 to 12.
        const int baseline =
            std::clamp(tick.row + metrics.ascent() / 2, metrics.ascent(), height() - metrics.descent());
        painter.drawText(7, baseline, text);
    }
    if (readoutText.isEmpty()) return;
    painter.setPen(Qt::white);
    const int w = metrics.horizontalAdvance(readoutText);
    // Right-aligned with a margin of 4 pixels; a readout wider than the box starts at its left
    // edge and loses its end.
    painter.drawText(std::max(width() - w - 4, 0), metrics.ascent() + 1, readoutText);
}

LineViewWidget::LineViewWidget(Simulation& sim, QWidget* parent) : QWidget(parent), sim(sim)
{
    setObjectName(QStringLiteral("lineView"));
    field = new LabelledBox(this);
    field->setObjectName(QStringLiteral("workspaceField"));
    profile = new ProfileBox(this);
    profile->setObjectName(QStringLiteral("workspaceProfile"));
    axis = new LabelledBox(this);
    axis->setObjectName(QStringLiteral("workspaceAxis"));
    legend = new LabelledBox(this);
    legend->setObjectName(QStringLiteral("workspaceLegend"));
    scroll = new QScrollBar(Qt::Horizontal, this);
    scroll->setObjectName(QStringLiteral("workspaceScroll"));
    // The casts give the list one element type, which the loop needs as the boxes are of two
    // classes.
    for (PictureBox* box : {static_cast<PictureBox*>(field), static_cast<PictureBox*>(profile),
                            static_cast<PictureBox*>(axis), static_cast<PictureBox*>(legend)}) {
        box->setBackColour(RGB(0, 0, 0));
        // eventFilter acts on the field and the profile; events of the axis and the legend pass
        // through it.
        box->installEventFilter(this);
    }
    axis->setCursor(Qt::ArrowCursor);
    legend->setCursor(Qt::ArrowCursor);
    field->setMinimumHeight(80);
    profile->setMinimumHeight(40);
    // The field takes three quarters of what the window gives, the profile
    // the rest, whatever their own wishes.
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    profile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The keys (Space, ".") belong to the workspace, not to a box on its
    // toolbar. Set last: a box's policy is passed on to its focus proxy.
    for (QWidget* box : {static_cast<QWidget*>(field), static_cast<QWidget*>(profile)})
        box->setFocusProxy(this);
    field->setFocusPolicy(Qt::ClickFocus);
    profile->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::StrongFocus);
    fitTextRows();
    field->setToolTip(tr("The field: each column's colour is the electric field ex (red positive, blue "
                         "negative, brighter with the gain), the yellow curve the magnetic field hy. "
                         "Wheel: zoom. Right button: Probe here, the chosen cells, the whole line."));
    profile->setToolTip(tr("The dielectric constant, 0 to 15. Drag to choose cells, then give them a "
                           "constant from the box on the toolbar, or with the right button."));
    legend->setToolTip(tr("What field each colour means at the gain chosen."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A border of the window's own grey: the field's black meets the
    // profile's black no more.
    border = new QFrame(this);
    border->setObjectName(QStringLiteral("workspaceBorder"));
    border->setFixedHeight(3);
    layout->addWidget(field, 3);
    layout->addWidget(border);
    layout->addWidget(profile, 1);
    layout->addWidget(axis);
    layout->addWidget(scroll);
    layout->addSpacing(4);
    layout->addWidget(legend);
    connect(scroll, &QScrollBar::valueChanged, this, &LineViewWidget::scrolled);
    scroll->hide();
    nameForAssistiveTechnology();
    // refresh and draw read elapsed(), which has no defined value before the clock is started.
    clock.start();
}

void LineViewWidget::nameForAssistiveTechnology()
{
    field->setAccessibleName(tr("Field"));
    profile->setAccessibleName(tr("Dielectric profile"));
    axis->setAccessibleName(tr("Cell axis"));
    axis->setAccessibleDescription(tr("The cell numbers under the view"));
    legend->setAccessibleName(tr("Colour legend"));
    scroll->setAccessibleName(tr("Cells shown"));
    scroll->setAccessibleDescription(tr("The first cell of the zoomed part of the line"));
}

float LineViewWidget::level() const { return gainLevel(sim.view.fieldScale, shownGain()); }

void LineViewWidget::setGain(double chosen)
{
    // A gain of 0 or less means automatic: draw then follows the field's peak in view, and refresh
    // no longer skips a call.
    gain = chosen;
    dirty = true;
    refresh();
}

void LineViewWidget::setLegendShown(bool shown)
{
    legend->setVisible(shown);
    // draw passes over a hidden legend, so its picture may be out of date when it is shown again.
    // The next refresh paints everything.
    dirty = true;
}

void LineViewWidget::setAxisShown(bool shown)
{
    axis->setVisible(shown);
    dirty = true;
}

void LineViewWidget::showWholeLine()
{
    // Kept as a flag and not as a span, so that the view still covers the whole line after its
    // length has changed.
    whole = true;
    showScrollBar();
    refresh(true);
}

void LineViewWidget::showSpan(CellSpan wanted)
{
    const CellSpan all = wholeLine(sim.line);
    chosen = fitSpan(wanted, all, minimumCells);
    // A wish that comes out as the full line counts as the whole line again, which also hides the
    // scroll bar.
    whole = chosen.first == all.first && chosen.count == all.count;
    showScrollBar();
    refresh(true);
}

void LineViewWidget::zoomBy(double factor)
{
    const CellSpan now = span();
    // Zooms about the middle of the view: cell 125 for a span of 50 cells from 100.
    showSpan(zoomSpan(now, wholeLine(sim.line), factor, now.first + now.count / 2.0, minimumCells));
}

CellSpan LineViewWidget::span() const
{
    const CellSpan all = wholeLine(sim.line);
    // Fitted anew at each call, because the line may have changed since the span was chosen.
    return whole ? all : fitSpan(chosen, all, minimumCells);
}

void LineViewWidget::showScrollBar()
{
    const CellSpan all = wholeLine(sim.line);
    const CellSpan now = span();
    // setRange and setValue would otherwise emit valueChanged and run scrolled, which clears whole
    // and draws once more.
    const QSignalBlocker quiet(scroll);
    // The bar's value is the first cell shown: 600 cells from 0 with 100 in view give a range of 0
    // to 500.
    scroll->setRange(all.first, std::max(all.first, all.first + all.count - now.count));
    scroll->setPageStep(std::max(now.count, 1));
    scroll->setSingleStep(std::max(now.count / 10, 1));
    scroll->setValue(now.first);
    scroll->setVisible(!whole);
}

void LineViewWidget::scrolled(int value)
{
    // Takes the count now in view, since chosen may still hold an older span; only the first cell
    // then moves.
    chosen = span();
    chosen.first = value;
    whole = false;
    refresh(true);
}

void LineViewWidget::setProbes(const std::vector<int>& cells)
{
    probeCells = cells;
    refresh(true);
}

void LineViewWidget::setSelection(int first, int last)
{
    selection.first = first;
    selection.last = last;
    refresh(true);
}

QString LineViewWidget::selectionReadout() const
{
    const float* eps = sim.line.grid.dielectricConstant();
    // No words for an empty choice, for a line without a grid, or for a choice reaching past the
    // end of a line that has become shorter.
    if (selection.last < selection.first || !eps || selection.first < 0 ||
        selection.last > sim.line.grid.highestZ())
        return QString();
    // The check above leaves at least one cell, so both results can be dereferenced. The + 1 takes
    // in the last chosen cell.
    const auto [lowest, highest] = std::minmax_element(eps + selection.first, eps + selection.last + 1);
    const int count = selection.last - selection.first + 1;
    const QString cells =
        count == 1 ? tr("cell %1").arg(selection.first)
                   : tr("cells %1 to %2 (%3 cells)").arg(selection.first).arg(selection.last).arg(count);
    const QString constants =
        *lowest == *highest
            ? tr("eps %1").arg(double(*lowest), 0, 'g', 6)
            : tr("eps %1 to %2").arg(double(*lowest), 0, 'g', 6).arg(double(*highest), 0, 'g', 6);
    return cells + QStringLiteral(", ") + constants;
}

void LineViewWidget::refresh(bool force)
{
    const std::int32_t step = sim.run.stepCount;
    const double* grid = sim.line.grid.ex();
    const qint64 now = clock.elapsed();
    // A call is skipped only when nothing is marked, the step and grid are those last drawn, the
    // last drawing is recent and the gain is fixed.
    if (!force && !dirty && step == drawnStep && grid == drawnGrid &&
        now - drawnAt < stillRedrawMilliseconds && gain > 0)
        return;
    // A new step or the passing of time alone does not force the other pictures; draw then
    // compares what they show.
    const bool everything = force || dirty || grid != drawnGrid;
    drawnStep = step;
    drawnGrid = grid;
    drawnAt = now;
    dirty = false;
    draw(everything);
}

// The field changes with every step; the profile, axis and legend seldom, and
// each of them drawn is one more picture to push to the screen: they are
// drawn again only when what they show has changed.
void LineViewWidget::draw(bool everything)
{
    ++drawCount;
    const CellSpan shown = span();
    // The peak is taken over the cells in view alone, so a zoom or scroll can change the automatic
    // gain. The clock's milliseconds are passed as seconds.
    if (gain <= 0) automatic.update(spanPeak(sim.line, shown), sim.view.fieldScale, clock.elapsed() / 1000.0);
    const float drawnLevel = level();
    const int width = field->width();

    paintScaledField(*field, sim.line, shown, width, drawnLevel, sim.view.fieldScale);
    const std::vector<ProbeMark> marks = probeMarks(probeCells, shown, width);
    paintProbeMarks(*field, marks, width);
    std::vector<LabelledBox::Label> numbers;
    for (const ProbeMark& mark : marks) numbers.push_back({mark.column, QString::number(mark.number), false});
    field->setLabels(std::move(numbers));

    const float* eps = sim.line.grid.dielectricConstant();
    // highestZ is the last index, hence the + 1. Without a grid the count is 0, and eps is never
    // read through below.
    const std::size_t cells = eps ? std::size_t(sim.line.grid.highestZ() + 1) : 0;
    const DrawnProfile nowProfile{shown.first,       shown.count,     profile->width(),
                                  profile->height(), selection.first, selection.last};
    // The constants are compared by value, as they can be changed in place with step and grid
    // unchanged. Their number is checked before std::equal, which reads as many values from eps as
    // profileEps holds and would run past a shorter line.
    if (everything || !(nowProfile == profileDrawn) || profileEps.size() != cells ||
        !std::equal(profileEps.begin(), profileEps.end(), eps)) {
        paintScaledProfile(*profile, sim.line, shown, profile->width(), selection.first, selection.last);
        profileDrawn = nowProfile;
        profileEps.assign(eps, eps + cells);
        profile->setReadout(selectionReadout());
    }

    // The axis does not show the choice, so those two fields stay 0 and a drag on the profile does
    // not repaint it.
    const DrawnProfile nowAxis{shown.first, shown.count, axis->width(), axis->height(), 0, 0};
    // isHidden tells only of the axis's own hiding; isVisible would also be false while the window
    // is not yet on screen.
    if (!axis->isHidden() && (everything || !(nowAxis == axisDrawn))) {
        axisDrawn = nowAxis;
        const std::vector<AxisTick> ticks = axisTicks(shown, axis->width(), tickSpacing);
        paintAxis(*axis, ticks, axis->width());
        std::vector<LabelledBox::Label> labels;
        for (const AxisTick& tick : ticks)
            labels.push_back({tick.column, QString::fromStdString(tick.label), true});
        axis->setLabels(std::move(labels));
    }
    if (!legend->isHidden() && (everything || drawnLevel != legendLevel || legend->width() != legendWidth)) {
        legendLevel = drawnLevel;
        legendWidth = legend->width();
        paintLegend(*legend, drawnLevel, legend->width());
        std::vector<LabelledBox::Label> labels;
        const double range = legendRange(drawnLevel);
        for (double value : legendLabels(drawnLevel))
            labels.push_back({int((value + range) / (2 * range) * legend->width()), legendText(value), true});
        legend->setLabels(std::move(labels));
    }
}

void LineViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only marked here, so that a run of resize events does not draw a picture for each.
    dirty = true;
}

void LineViewWidget::fitTextRows()
{
    // Heights follow the font: a text height of 16 gives 22 for the axis and 36 for the legend's
    // two rows.
    axis->setFixedHeight(fontMetrics().height() + 6);
    legend->setFixedHeight(2 * fontMetrics().height() + 4);
}

void LineViewWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    fitTextRows();
    dirty = true;
}

bool LineViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field || watched == profile) {
        auto* box = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Resize:
            dirty = true;
            break;
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int cell = cellAtPixel(span(), box->width(), mouse->position().x());
            emit pointerCell(cell);
            // The anchor is set only by a left press on the profile, so a drag begun on the field
            // chooses nothing.
            if (watched == profile && selection.anchor >= 0 && (mouse->buttons() & Qt::LeftButton)) {
                // Beyond the view's ends the drag holds at its first or last cell.
                const CellSpan shown = span();
                const int x = std::clamp(int(mouse->position().x()), 0, box->width() - 1);
                const int at = std::clamp(cellAtPixel(shown, box->width(), x), shown.first,
                                          shown.first + shown.count - 1);
                // The drag may run either way: from anchor 50 back to cell 40 the choice is 40 to
                // 50.
                setSelection(std::min(selection.anchor, at), std::max(selection.anchor, at));
            }
            break;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched == profile && mouse->button() == Qt::LeftButton) {
                const int cell = cellAtPixel(span(), box->width(), mouse->position().x());
                // A press where there is no cell leaves the earlier choice standing; on a cell, a
                // click alone chooses that one cell.
                if (cell >= 0) {
                    selection.anchor = cell;
                    setSelection(cell, cell);
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // Ends the drag but keeps the choice.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) selection.anchor = -1;
            break;
        case QEvent::ContextMenu: {
            const auto* request = static_cast<QContextMenuEvent*>(event);
            emit menuRequested(cellAtPixel(span(), box->width(), request->pos().x()), request->globalPos());
            // The request is used up here and does not go on to the box.
            return true;
        }
        case QEvent::Leave:
            // -1 tells listeners that the pointer is over no cell.
            emit pointerCell(-1);
            break;
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // A fine-resolution wheel sends eighths of a notch and less: they
            // add up to notches, and a notch zooms as one of a plain wheel.
            wheelEighths += wheel->angleDelta().y();
            // Division rounds towards zero and the rest keeps its sign: turns of 100 and then 50
            // make 150, one notch with 30 left over, while -50 makes none and waits.
            const int steps = wheelEighths / 120;
            wheelEighths -= steps * 120;
            if (steps == 0) return true;
            const CellSpan now = span();
            const double x = wheel->position().x();
            // The place under the pointer, as a fraction of the box, becomes the cell to zoom
            // about: x 300 of 600 over 50 cells from 100 gives 125.
            const double cell = now.first + x / std::max(box->width(), 1) * now.count;
            // Two notches forward give a factor of 0.64, one back gives 1.25, so equal turns
            // forward and back cancel out.
            showSpan(zoomSpan(now, wholeLine(sim.line), std::pow(0.8, steps), cell, minimumCells));
            return true;
        }
        default:
            break;
        }
    }
    // Events not used up above still reach the box, since the base filter returns false.
    return QWidget::eventFilter(watched, event);
}
