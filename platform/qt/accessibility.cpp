/*
 * Works on widgets from outside, through their children, properties and events, so no widget needs
 * a subclass. One pass over a finished window fills in accessible names. For notes, an on/off flag
 * is stored on the label and a single event filter is attached to it; the same routine reads that
 * flag at the call and again after each palette or parent change. The red is worked out afresh
 * each time from the label's current window colour.
 */
#include "platform/qt/accessibility.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolBar>
#include <QWidget>

#include "platform/contrast.h"

namespace {

Colour toColour(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }
QColor toQColor(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

// The red the notes were designed in, on a light window.
const QColor designedNote(0xa0, 0x00, 0x00);

const char* noteProperty = "tamsevoNote";

// Sets the note colour again whenever the label's palette changes, as it
// does when the desktop switches to a dark theme.
class NoteColourKeeper : public QObject {
public:
    // Found by its name: without a meta-object of its own, findChild would
    // take any child for one.
    static constexpr const char* name = "tamsevoNoteColourKeeper";
    // The label is the parent, so it deletes the keeper along with itself.
    explicit NoteColourKeeper(QLabel* label) : QObject(label)
    {
        setObjectName(QString::fromLatin1(name));
        label->installEventFilter(this);
    }

    static void apply(QLabel* label)
    {
        // Off, the label takes every colour from its parent again.
        if (!label->property(noteProperty).toBool()) {
            // A mask of 0 means the label sets no colour of its own. Otherwise the empty palette
            // clears every colour set on it, not just the note's.
            if (label->palette().resolveMask() != 0) label->setPalette(QPalette());
            return;
        }
        QPalette palette = label->palette();
        const QColor wanted = noteColour(palette);
        // setPalette below sends another PaletteChange, which comes back here through eventFilter;
        // this test ends that second pass. A matching colour that is only inherited doesn't count,
        // and is still set on the label.
        if (palette.color(QPalette::WindowText) == wanted &&
            palette.isBrushSet(QPalette::Active, QPalette::WindowText))
            return;
        palette.setColor(QPalette::WindowText, wanted);
        label->setPalette(palette);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new parent can bring another window colour, and with it another readable red.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            apply(static_cast<QLabel*>(watched));
        return false;
    }
};

QString nameOf(const QWidget* widget)
{
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
    if (!widget->windowTitle().isEmpty()) return widget->windowTitle();
    return widget->objectName();
}

} // namespace

void nameQtParts(QWidget* window)
{
    // Only empty names are filled, so names given earlier stay, and renaming an area later doesn't
    // reach its bars.
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        const QString what = nameOf(area);
        if (area->horizontalScrollBar()->accessibleName().isEmpty())
            area->horizontalScrollBar()->setAccessibleName(
                QCoreApplication::translate("Accessibility", "Scroll %1 sideways").arg(what));
        if (area->verticalScrollBar()->accessibleName().isEmpty())
            area->verticalScrollBar()->setAccessibleName(
                QCoreApplication::translate("Accessibility", "Scroll %1 up and down").arg(what));
    }
    // The button is found by Qt's internal object name; a bar without one is skipped.
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (auto* more = bar->findChild<QAbstractButton*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QCoreApplication::translate("Accessibility", "More of the toolbar %1")
                                        .arg(bar->windowTitle()));
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (auto* more = bar->findChild<QAbstractButton*>(QStringLiteral("qt_menubar_ext_button")))
            more->setAccessibleName(QCoreApplication::translate("Accessibility", "More menus"));
    for (QSizeGrip* grip : window->findChildren<QSizeGrip*>())
        grip->setAccessibleName(QCoreApplication::translate("Accessibility", "Resize the window"));
}

QColor readableColour(const QColor& wanted, const QColor& background, double least)
{
    return toQColor(readableOn(toColour(wanted), toColour(background), least));
}

QColor noteColour(const QPalette& palette)
{
    return readableColour(designedNote, palette.color(QPalette::Window));
}

void showAsNote(QLabel* label, bool on)
{
    // Repeated calls share one keeper, which stays when the note is switched off.
    if (!label->findChild<QObject*>(QString::fromLatin1(NoteColourKeeper::name), Qt::FindDirectChildrenOnly))
        new NoteColourKeeper(label);
    // Set before apply, which reads it; the filter ignores property changes, so apply must be
    // called here.
    label->setProperty(noteProperty, on);
    NoteColourKeeper::apply(label);
}
