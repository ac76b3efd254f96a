#pragma once

#include <vector>

// The losses of the line's cells, all opt-in: a conductivity, in the grid's
// units G = sigma dt / eps0, and a Drude metal, its plasma frequency and
// collision rate in units of 1 / dt, whose background permittivity is the
// cell's dielectric constant. A cell with none of them is lossless and keeps
// the lossless update bit for bit; a line with no lossy cell holds no array
// here at all.
//
// The field update meets them cell by cell:
//     conductivity  ex = ((eps - G/2) ex + S (hy(k-1) - hy(k))) / (eps + G/2),
// the semi-implicit form, stable for every G, and in a metal the current at
// half steps, q = gamma / 2,
//     J = ((1 - q) J + wp^2 ex) / (1 + q)
// before ex takes it: ex = ((eps - G/2) ex + S (hy(k-1) - hy(k)) - J) / (eps + G/2).
class CellLosses {
public:
    // What the field update does in a run of cells.
    enum class Kind { lossless, conductive, metal };
    struct Run {
        int first;
        int last;
        Kind kind;
    };

    // Whether any cell was given a loss since the last clear(): only then the
    // field update looks for lossy runs.
    bool any() const { return !conductances.empty() || !plasmaFrequencies.empty(); }

    // 0 for a cell never given one.
    double conductance(int k) const { return at(conductances, k); }
    double plasmaFrequency(int k) const { return at(plasmaFrequencies, k); }
    double collisionRate(int k) const { return at(collisionRates, k); }
    // Whether cell k has any loss: a conductance, or a plasma frequency.
    bool lossy(int k) const { return conductance(k) != 0 || plasmaFrequency(k) != 0; }

    // Cells 0 and up; a negative cell is ignored. A conductance of 0 (and a
    // plasma frequency of 0) makes the cell lossless again.
    void setConductance(int k, double G);
    void setMetal(int k, double plasmaFrequency, double collisionRate);

    // Every cell lossless, the arrays released: the line of program start.
    void clear();
    // The metal's currents, the state it carries between steps, zeroed, as
    // the fields are cleared.
    void clearCurrents();

    // The runs of one kind that cover first..last, in order: the field update
    // takes each with its own loop. Cached until a loss changes.
    const std::vector<Run>& runs(int first, int last) const;

    // The metal's current of each cell (J at the last half step), for the
    // update; as many cells as the metal's arrays hold.
    double* currents() { return currentValues.data(); }
    const double* conductanceValues() const { return conductances.data(); }
    const double* plasmaFrequencyValues() const { return plasmaFrequencies.data(); }
    const double* collisionRateValues() const { return collisionRates.data(); }
    int conductanceCells() const { return static_cast<int>(conductances.size()); }
    int metalCells() const { return static_cast<int>(plasmaFrequencies.size()); }

private:
    static double at(const std::vector<double>& values, int k)
    {
        return k >= 0 && k < static_cast<int>(values.size()) ? values[k] : 0.0;
    }
    Kind kindOf(int k) const;

    std::vector<double> conductances;      // G of each cell, or empty
    std::vector<double> plasmaFrequencies; // wp of each cell, or empty
    std::vector<double> collisionRates;    // gamma of each cell, as many as plasmaFrequencies
    std::vector<double> currentValues;     // J of each cell, as many as plasmaFrequencies

    // The cache of runs(): each owner has its own, so two lines never share one.
    mutable std::vector<Run> cachedRuns;
    mutable int cachedFirst = 0, cachedLast = -1;
    mutable bool stale = true;
};

// The largest plasma frequency (in 1 / dt) with which a metal of this
// background permittivity stays stable at this Courant factor:
// 2 sqrt(eps_inf - S^2). A metal at or beyond it grows without bound.
double largestStablePlasmaFrequency(double backgroundPermittivity, double courantFactor);
