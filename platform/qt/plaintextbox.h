#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QWidget;

// Text from a file, shown as text only: no markup is read, so a setup's
// description names no image or page for the window to fetch, and a long one
// scrolls inside a box that the screen holds.
class PlainTextBox : public QDialog {
    Q_OBJECT
public:
    PlainTextBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* textView; // read-only; its objectName is "textView"
};

// A warning as QMessageBox::warning gives it, modal, its message shown as
// plain text.
void warnInPlainText(QWidget* parent, const QString& caption, const QString& message);

// The text for a tooltip, which Qt would take for markup if it looked like it.
QString plainToolTip(const QString& text);

// A text from a file for a window's title or a menu entry: its control
// characters shown as \xNN, as the messages show them, so that a name never
// breaks the title's line or hides what follows.
QString printableTitle(const QString& text);
// The same for a menu entry, whose "&" would otherwise mark a shortcut key.
QString printableMenuEntry(const QString& text);
