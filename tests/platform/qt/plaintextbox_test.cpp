/*
 * Puts hostile-looking and oversized text through PlainTextBox, warnInPlainText, plainToolTip and
 * the title and menu helpers, then reads back what Qt would display. The box tests show a real
 * window and run the event loop before they measure it. The warning test inspects the active modal
 * box from a timer, and the helper tests compare returned strings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/qt/plaintextbox.h"

// Text from a file in the windows: shown as typed, never read as markup, and
// in a box that the screen holds however long the text.
namespace {

TEST(PlainTextBox, ShowsMarkupAsTyped)
{
    // The entity matters as much as the tags: read as markup, &amp; would come back as a single
    // ampersand and the comparison would fail.
    const QString text =
        QStringLiteral("<b>Watch</b> the <img src=\"/dev/zero\"> echo\n&amp; <a href=\"x\">this</a>");
    PlainTextBox box(QStringLiteral("A name"), text);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.textView->toPlainText(), text);
    EXPECT_TRUE(box.textView->isReadOnly());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("A name"));
}

TEST(PlainTextBox, ALongTextScrollsInABoxTheScreenHolds)
{
    QStringList lines;
    for (int k = 0; k < 4000; ++k) lines << QStringLiteral("line %1 of what to watch").arg(k);
    PlainTextBox box(QStringLiteral("Long"), lines.join(QLatin1Char('\n')));
    box.show();
    QCoreApplication::processEvents();
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    // A scroll bar's maximum stays 0 while the whole text fits its view, so a value above 0 means
    // there is something to scroll to.
    EXPECT_GT(box.textView->verticalScrollBar()->maximum(), 0) << "the text scrolls";

    // A short one is not made tall.
    PlainTextBox brief(QStringLiteral("Short"), QStringLiteral("One line."));
    brief.show();
    QCoreApplication::processEvents();
    EXPECT_LT(brief.height(), screen.height() / 3);
    EXPECT_EQ(brief.textView->verticalScrollBar()->maximum(), 0);
}

TEST(PlainTextBox, AWarningShowsItsMessageAsPlainText)
{
    // Starts as the opposite of the expected value, so a callback that never stores a format fails
    // the check below.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // Queued before the warning opens, because the callback must read the box and accept it before
    // the call returns to the checks.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });
    warnInPlainText(nullptr, QStringLiteral("Open setup"),
                    QStringLiteral("x.json: <img src=\"/dev/zero\">: not a member"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("x.json: <img src=\"/dev/zero\">: not a member"));
}

TEST(PlainTextBox, ATooltipOfAFileNameIsNoMarkup)
{
    const QString name = QStringLiteral("/tmp/<img src=\"dev/zero\">.json");
    QTextDocument document;
    // The tooltip string is parsed as HTML here, so the name reads back whole only if its angle
    // brackets were escaped.
    document.setHtml(plainToolTip(name));
    EXPECT_EQ(document.toPlainText(), name);
}

TEST(PlainTextBox, TitlesShowControlCharactersEscaped)
{
    // A control character becomes a backslash, an x and two hex digits, so a tab (9) gives \x09;
    // printable non-ASCII letters stay as they are.
    const struct {
        QString text, title;
    } rows[] = {
        {QStringLiteral("Slab"), QStringLiteral("Slab")},
        {QStringLiteral("two\nlines"), QStringLiteral("two\\x0alines")},
        {QString::fromUtf8("esc\x1b[2Jape\x7f"), QStringLiteral("esc\\x1b[2Jape\\x7f")},
        {QString::fromUtf8("ünïcode\t"), QString::fromUtf8("ünïcode\\x09")},
    };
    for (const auto& row : rows) EXPECT_EQ(printableTitle(row.text), row.title) << row.text.toStdString();
    // Qt menus take a single ampersand as a shortcut marker, so a literal one has to be doubled.
    EXPECT_EQ(printableMenuEntry(QStringLiteral("Salt & pepper\n")), QStringLiteral("Salt && pepper\\x0a"));
}

} // namespace
