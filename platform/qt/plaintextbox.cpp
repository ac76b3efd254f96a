/*
 * Puts arbitrary text into Qt widgets as literal characters, since message boxes, tooltips and
 * menus would otherwise interpret some of it. The dialog's constructor does all its work: it fills
 * a read-only view, estimates the wrapped height and opens at a size bounded by the screen. The
 * free functions keep no state, and the menu form builds on the title form.
 */
#include "platform/qt/plaintextbox.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Wide enough for a paragraph to read well, in characters.
constexpr int textColumns = 72;

} // namespace

PlainTextBox::PlainTextBox(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), textView(new QPlainTextEdit(this))
{
    setWindowTitle(title);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setReadOnly(true);
    textView->setPlainText(text);
    textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textView);
    layout->addWidget(buttons);

    // As tall as the text wrapped at textColumns, at most two thirds of the
    // screen's height, and wide enough for textColumns, at most four fifths
    // of its width: a longer text scrolls.
    const QFontMetrics metrics(textView->font());
    int lines = 0;
    // Each paragraph's length is rounded up to whole lines of textColumns: 72 characters count as
    // 1 line, 73 as 2. An empty paragraph works out as 0 and is raised to 1, because it still
    // takes up a line.
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines += std::max<qsizetype>(1, (paragraph.size() + textColumns - 1) / textColumns);
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() : QSize(800, 600);
    const int frame =
        2 * textView->frameWidth() + static_cast<int>(2 * textView->document()->documentMargin());
    const int width = std::min(metrics.averageCharWidth() * textColumns + frame +
                                   textView->verticalScrollBar()->sizeHint().width(),
                               room.width() * 4 / 5);
    const int textHeight =
        std::min(metrics.lineSpacing() * std::max(lines, 3) + frame, room.height() * 2 / 3);
    // Both minimums are capped by the computed size, so they never force the view beyond what the
    // screen limits allowed.
    textView->setMinimumSize(std::min(width, 200), std::min(textHeight, metrics.lineSpacing() * 3 + frame));
    // This second height limit covers the buttons and margins too, which the text's own limit
    // leaves out.
    resize(width + layout->contentsMargins().left() + layout->contentsMargins().right(),
           std::min(textHeight + buttons->sizeHint().height() + layout->spacing() +
                        layout->contentsMargins().top() + layout->contentsMargins().bottom(),
                    room.height() * 3 / 4));
}

void warnInPlainText(QWidget* parent, const QString& caption, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, caption, message, QMessageBox::Ok, parent);
    // Set before exec, which blocks until the box closes; the default format guesses whether a
    // message is markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString plainToolTip(const QString& text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap); }

QString printableTitle(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // A line feed, code 10, becomes \x0a, padded to two hexadecimal digits. Code 0x7f lies
        // apart from the low range, so it has its own test.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString printableMenuEntry(const QString& text)
{
    // The replacement works on the copy printableTitle returns; "A&B" becomes "A&&B", which a menu
    // shows with one ampersand.
    return printableTitle(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
