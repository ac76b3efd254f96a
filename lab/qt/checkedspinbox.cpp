#include "lab/qt/checkedspinbox.h"

#include <QRegularExpression>

CheckedSpinBox::CheckedSpinBox(const QString& what, QWidget* parent) : QSpinBox(parent), what(what)
{
    connect(this, &QSpinBox::editingFinished, this, [this] {
        // Before the refusal is marked old: the value given back is the one
        // it explains.
        if (inEntry && refusedInEntry && value() != entryValue) setValue(entryValue);
        if (inEntry) lastEntryRefused = refusedInEntry;
        inEntry = refusedInEntry = false;
        entryFinished = refusalShown;
    });
    connect(this, &QSpinBox::valueChanged, this, [this] {
        // A value set from outside is no longer the one a refusal kept.
        if (!inEntry) lastEntryRefused = false;
        if (!entryFinished) return;
        entryFinished = refusalShown = false;
        emit refusalOutdated();
    });
}

void CheckedSpinBox::setStandIn(const QString& text)
{
    if (text == standInText) return;
    if (standInText.isEmpty()) ownSuffix = suffix();
    standInText = text;
    // Setting the suffix is what makes the box write its text again.
    setSuffix(standInText.isEmpty() ? ownSuffix : QString());
}

QString CheckedSpinBox::refusal(const QString& text) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix())) bare.remove(0, prefix().size());
    const QString unit = standInText.isEmpty() ? suffix() : ownSuffix;
    if (!unit.isEmpty() && bare.endsWith(unit)) bare.chop(unit.size());
    bare = bare.trimmed();
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString range = tr("%1 to %2%3").arg(minimum()).arg(maximum()).arg(unit);
    if (wholeNumber.match(bare).hasMatch())
        return tr("\u201c%1\u201d refused: %2 runs from %3.").arg(bare, what, range);
    return tr("\u201c%1\u201d refused: %2 is a whole number from %3.").arg(bare, what, range);
}

void CheckedSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (!inEntry) {
        inEntry = true;
        lastEntryRefused = false;
        entryValue = value();
    }
    QSpinBox::keyPressEvent(event);
}

// An arrow, the wheel or a button step is an entry of its own, ended at once.
void CheckedSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    entryValue = value();
    refusedInEntry = lastEntryRefused = false;
}

// A refused text stays on show as an intermediate one, so the box and its
// note agree; the spin box puts a value back over it as the entry ends.
QValidator::State CheckedSpinBox::validate(QString& text, int& pos) const
{
    if (!standInText.isEmpty() && text == prefix() + standInText) return QValidator::Acceptable;
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    auto* self = const_cast<CheckedSpinBox*>(this);
    self->refusalShown = true;
    self->refusedInEntry = true;
    self->entryFinished = false;
    emit self->refused(refusal(text));
    return QValidator::Intermediate;
}

QString CheckedSpinBox::textFromValue(int value) const
{
    return standInText.isEmpty() ? QSpinBox::textFromValue(value) : standInText;
}

int CheckedSpinBox::valueFromText(const QString& text) const
{
    if (!standInText.isEmpty() && text == prefix() + standInText) return value();
    return QSpinBox::valueFromText(text);
}
