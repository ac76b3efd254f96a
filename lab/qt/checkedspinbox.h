#pragma once

#include <QSpinBox>
#include <QString>

// A spin box that says what it refuses. A plain QSpinBox drops a keystroke
// that would leave its range or its number form without a word, so 99999 in
// a box of cells becomes 999 and 1e3 becomes 13; this one shows what was
// typed, tells why it is refused through refused(), for a note beside the
// box, and at the entry's end gives back the value the box held before the
// entry began, never a number nobody typed.
class CheckedSpinBox : public QSpinBox {
    Q_OBJECT
public:
    // what names the number in the message: "a cell", "the pace".
    explicit CheckedSpinBox(const QString& what, QWidget* parent = nullptr);

    // A text shown in place of the number and its suffix while set, such as
    // "flat out" while no pace applies; the value stays for later.
    void setStandIn(const QString& text);
    const QString& standIn() const { return standInText; }

    // The message for a refused text: what was typed and the range.
    QString refusal(const QString& text) const;

    // The entry going on, or the last one, was refused, and the box keeps
    // its value; no entry has been taken since. A command that takes the
    // box's number (Add, Run N) does nothing then: the user meant another.
    bool refusalStanding() const { return inEntry ? refusedInEntry : lastEntryRefused; }

signals:
    void refused(const QString& message);
    // A new entry was taken after the one that was refused had been
    // finished: the refusal is old news. The rest of the entry a refusal
    // came in (the 3 of 1e3) keeps it standing, since it explains the value.
    void refusalOutdated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& pos) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

private:
    QString what;
    bool refusalShown = false;
    bool entryFinished = false;
    bool inEntry = false;        // typing since the last entry's end
    bool refusedInEntry = false; // a keystroke of this entry was refused
    int entryValue = 0;          // the value before the entry's first keystroke
    bool lastEntryRefused = false;
    QString standInText;
    QString ownSuffix;
};
