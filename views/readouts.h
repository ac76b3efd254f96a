#pragma once

#include <string>
#include <vector>

// Numbers as the lab's readouts show them, and the ticks of its charts.

// Five significant digits; a magnitude below readoutZero reads as 0: the
// fields are of order 1 and carry about 1e-16 of that in rounding, so such a
// value (a subnormal among them) is no field anyone can see.
constexpr double readoutZero = 1e-12;
std::string readoutNumber(double value);

// Ticks at whole multiples of a round step (1, 2 or 5 times a power of ten)
// from low to high, at most most of them and at least two where the span
// allows: the step chosen is the smallest round one that keeps within most.
// Empty for a span that is not finite and positive.
std::vector<double> roundTicks(double low, double high, int most);
// The round step those ticks are apart.
double roundTickStep(double low, double high, int most);

// A tick's label: as few decimals as the step needs, so every label is
// whole and all of one axis have the same number of decimals.
std::string tickLabel(double value, double step);
