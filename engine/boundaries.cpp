#include "engine/boundaries.h"

#include <algorithm>
#include <cmath>

namespace {

// The graded layer of one end, stepped outward from its end cell, whose ex
// is given: the electric half over depths 1 to N - 1, then the magnetic
// half over depths 1/2 to N - 1/2. Only the electric half reads the old hy,
// and the magnetic half reads the new ex and the end cell's, so both halves
// may run at the boundaries' place in the step.
// A layer of a new length starts at rest.
void sizeLayer(MatchedLayer& layer, int cells)
{
    if (static_cast<int>(layer.hy.size()) == cells) return;
    layer.ex.assign(static_cast<std::size_t>(cells) + 1, 0.0);
    layer.hy.assign(static_cast<std::size_t>(cells), 0.0);
}

void stepLayer(MatchedLayer& layer, int cells, double eps, double endEx, double S)
{
    double* e = layer.ex.data();
    double* h = layer.hy.data();
    const double electric = S / eps;
    for (int i = 1; i < cells; ++i) {
        const double g = matchedLayerLoss(cells, eps, i);
        e[i] = ((1 - g) * e[i] + electric * (h[i - 1] - h[i])) / (1 + g);
    }
    e[0] = endEx;
    e[cells] = 0;
    for (int i = 0; i < cells; ++i) {
        const double g = matchedLayerLoss(cells, eps, i + 0.5);
        h[i] = ((1 - g) * h[i] + S * (e[i] - e[i + 1])) / (1 + g);
    }
}

} // namespace

double matchedLayerLoss(int cells, double dielectricConstant, double depth)
{
    const double rho = depth / cells;
    const double most = 10 / (cells * std::sqrt(dielectricConstant));
    return most * rho * rho * rho;
}

void applyAbsorbingBoundaries(Line& line, AbsorbingEnds& ends)
{
    double* ex = line.ex();
    if (!ex) return;
    const float* eps = line.dielectricConstant();
    const double S = line.courantFactor;
    if (ends.absorbLeft && ends.matchedLeft > 0) {
        // Cell 0 is an ordinary lossless cell of its medium now, between the
        // layer's first hy, kept with its sign turned, and the line's hy(0).
        MatchedLayer& layer = ends.leftLayer;
        const int cells = std::min(ends.matchedLeft, mostMatchedCells);
        sizeLayer(layer, cells);
        const double epsEnd = eps[0];
        ex[0] = ex[0] + (S / epsEnd) * (-layer.hy[0] - line.hy()[0]);
        stepLayer(layer, cells, epsEnd, ex[0], S);
    } else if (ends.absorbLeft) {
        // Plain copies in this order: the end cell takes the value its
        // neighbour had two calls ago, before the history moves on.
        ex[0] = ends.leftHistory.older;
        ends.leftHistory.older = ends.leftHistory.newer;
        ends.leftHistory.newer = ex[1];
    }
    const int end = line.cellCount - 1;
    if (ends.absorbRight && ends.matchedRight > 0) {
        // The end cell was updated with the line, from the layer's first hy,
        // which is the line's hy(cellCount - 1).
        MatchedLayer& layer = ends.rightLayer;
        const int cells = std::min(ends.matchedRight, mostMatchedCells);
        sizeLayer(layer, cells);
        stepLayer(layer, cells, eps[end], ex[end], S);
        line.hy()[end] = layer.hy[0];
    } else if (ends.absorbRight) {
        ex[end] = ends.rightHistory.older;
        ends.rightHistory.older = ends.rightHistory.newer;
        ends.rightHistory.newer = ex[end - 1];
    }
}

void clearEndMemory(AbsorbingEnds& ends)
{
    ends.leftHistory = {0, 0};
    ends.rightHistory = {0, 0};
    for (MatchedLayer* layer : {&ends.leftLayer, &ends.rightLayer}) {
        std::fill(layer->ex.begin(), layer->ex.end(), 0.0);
        std::fill(layer->hy.begin(), layer->hy.end(), 0.0);
    }
}
