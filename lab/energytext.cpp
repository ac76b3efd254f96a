/*
 * Formats the three fractions in the classic locale, so the decimal point is the same everywhere.
 */
#include "lab/energytext.h"

#include <locale>
#include <sstream>

std::string energySplitText(const EnergySplit& split)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(3);
    text << "energy left " << split.left << " inside " << split.inside << " right " << split.right;
    return text.str();
}
