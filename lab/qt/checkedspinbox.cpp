#include "lab/qt/checkedspinbox.h"

#include <QRegularExpression>

CheckedSpinBox::CheckedSpinBox(const QString& what, QWidget* parent) : QSpinBox(parent), what(what)
{
    connect(this, &QSpinBox::editingFinished, this, [this] { entryFinished = refusalShown; });
    connect(this, &QSpinBox::valueChanged, this, [this] {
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

QValidator::State CheckedSpinBox::validate(QString& text, int& pos) const
{
    if (!standInText.isEmpty() && text == prefix() + standInText) return QValidator::Acceptable;
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state == QValidator::Invalid) {
        auto* self = const_cast<CheckedSpinBox*>(this);
        self->refusalShown = true;
        self->entryFinished = false;
        emit self->refused(refusal(text));
    }
    return state;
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
