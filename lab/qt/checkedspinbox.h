#pragma once

#include <QSpinBox>
#include <QString>

// A spin box that says what it refuses. A plain QSpinBox drops a keystroke
// that would leave its range or its number form without a word, so 99999 in
// a box of cells becomes 999 and 1e3 becomes 13; this one still refuses the
// keystroke, and tells why through refused(), for a note beside the box.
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

signals:
    void refused(const QString& message);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;

private:
    QString what;
    QString standInText;
    QString ownSuffix;
};
