/*
 * Finds the structure's bounds in a first pass, then sums each cell's energy into the part left
 * of, inside or right of them.
 */
#include "lab/energysplit.h"

EnergySplit energySplit(const Line& line)
{
    EnergySplit split;
    const double* ex = line.ex();
    const double* hy = line.hy();
    const float* dielectricConstant = line.dielectricConstant();
    if (!ex || line.cellCount < 2) return split;
    const int cells = line.cellCount;
    const float source = dielectricConstant[1];
    for (int k = 0; k < cells; ++k) {
        // Only the outermost differing cells count: constants 1, 1, 4, 1, 4, 1 give first 2 and
        // last 4, so the gap at cell 3 is inside.
        if (dielectricConstant[k] == source) continue;
        if (split.first < 0) split.first = k;
        split.last = k;
    }

    const double S = line.courantFactor;
    double parts[3] = {0, 0, 0};
    for (int k = 0; k < cells; ++k) {
        // As lineEnergy: hy(n - 1/2) is hy with its last magnetic update
        // undone, which reaches cells 0 to cellCount - 2 only.
        const double before = k <= cells - 2 ? hy[k] - S * (ex[k] - ex[k + 1]) : hy[k];
        const double term = static_cast<double>(dielectricConstant[k]) * ex[k] * ex[k] + hy[k] * before;
        const int part = split.first < 0 || k < split.first ? 0 : k <= split.last ? 1 : 2;
        parts[part] += term;
    }
    split.total = parts[0] + parts[1] + parts[2];
    // Dividing by a zero total would give NaN; the fractions stay 0, while first and last keep the
    // bounds found.
    if (split.total == 0) return split;
    split.left = parts[0] / split.total;
    split.inside = parts[1] / split.total;
    split.right = parts[2] / split.total;
    return split;
}
