#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/losses.h"

// Flags are 16-bit integers, true = -1 and false = 0.
using Flag = std::int16_t;
constexpr Flag flagTrue = -1;
constexpr Flag flagFalse = 0;

// One cell of the grid, in this field order, as a value: what a cell holds,
// copied out of the grid or written into it whole.
struct GridCell {
    double ex;                // electric field: updated, driven by the source, shown
    double ey;                // cleared, read by nothing
    double ez;                // cleared, read by nothing
    double hx;                // cleared, read by nothing
    double hy;                // magnetic field: updated, drawn as the curve
    double hz;                // cleared, read by nothing
    float dielectricConstant; // relative dielectric constant, 1 to 15
    std::int32_t spare;       // cleared, read by nothing
};

// One cell inside a grid: its fields by reference, so that
// grid(x, y, z).ex = v writes the grid. Assigning a GridCell (or another
// cell) writes all eight fields; converting to GridCell copies them out.
// Like any reference into the grid, it must not outlive the grid's cells.
struct CellRef {
    double& ex;
    double& ey;
    double& ez;
    double& hx;
    double& hy;
    double& hz;
    float& dielectricConstant;
    std::int32_t& spare;

    CellRef(double& ex, double& ey, double& ez, double& hx, double& hy, double& hz, float& dielectricConstant,
            std::int32_t& spare)
        : ex(ex), ey(ey), ez(ez), hx(hx), hy(hy), hz(hz), dielectricConstant(dielectricConstant), spare(spare)
    {
    }
    CellRef(const CellRef&) = default;
    operator GridCell() const { return {ex, ey, ez, hx, hy, hz, dielectricConstant, spare}; }
    const CellRef& operator=(const GridCell& cell) const
    {
        ex = cell.ex;
        ey = cell.ey;
        ez = cell.ez;
        hx = cell.hx;
        hy = cell.hy;
        hz = cell.hz;
        dielectricConstant = cell.dielectricConstant;
        spare = cell.spare;
        return *this;
    }
    // Copies the other cell's values, as assignment between GridCells would;
    // it never rebinds.
    const CellRef& operator=(const CellRef& other) const { return *this = GridCell(other); }
};

// The same for reading only.
struct ConstCellRef {
    const double& ex;
    const double& ey;
    const double& ez;
    const double& hx;
    const double& hy;
    const double& hz;
    const float& dielectricConstant;
    const std::int32_t& spare;

    ConstCellRef(const double& ex, const double& ey, const double& ez, const double& hx, const double& hy,
                 const double& hz, const float& dielectricConstant, const std::int32_t& spare)
        : ex(ex), ey(ey), ez(ez), hx(hx), hy(hy), hz(hz), dielectricConstant(dielectricConstant), spare(spare)
    {
    }
    ConstCellRef(const ConstCellRef&) = default;
    ConstCellRef(const CellRef& cell)
        : ConstCellRef(cell.ex, cell.ey, cell.ez, cell.hx, cell.hy, cell.hz, cell.dielectricConstant,
                       cell.spare)
    {
    }
    ConstCellRef& operator=(const ConstCellRef&) = delete;
    operator GridCell() const { return {ex, ey, ez, hx, hy, hz, dielectricConstant, spare}; }
};

// Storage that starts on a cache line: the field update then writes whole
// lines with whole vector registers, with no register split across two.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};
    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, alignment); }
    template <class U> bool operator==(const CacheLineAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const CacheLineAllocator<U>&) const noexcept { return false; }
};

template <class T> using CellArray = std::vector<T, CacheLineAllocator<T>>;

// The three-dimensional array of cells, indexed (x, y, z) from 0 to each
// highest index, both ends included. Each field of the cells is an array of
// its own, in the same cell order, so that the field update runs over
// contiguous ex, hy and constants with nothing else in between; cell
// (x, y, z) is element (x * (highestY + 1) + y) * (highestZ + 1) + z of each.
class Grid {
public:
    void create(int highestX, int highestY, int highestZ);
    CellRef operator()(int x, int y, int z)
    {
        const std::size_t i = index(x, y, z);
        return {exs[i], eys[i], ezs[i], hxs[i], hys[i], hzs[i], dielectricConstants[i], spares[i]};
    }
    ConstCellRef operator()(int x, int y, int z) const
    {
        const std::size_t i = index(x, y, z);
        return {exs[i], eys[i], ezs[i], hxs[i], hys[i], hzs[i], dielectricConstants[i], spares[i]};
    }
    bool exists() const { return !exs.empty(); }
    int highestX() const { return countX - 1; }
    int highestY() const { return countY - 1; }
    int highestZ() const { return countZ - 1; }

    // Each field's array from cell (0, 0, 0) on, in the order above, or
    // nullptr when there are no cells.
    double* ex() { return exists() ? exs.data() : nullptr; }
    const double* ex() const { return exists() ? exs.data() : nullptr; }
    double* hy() { return exists() ? hys.data() : nullptr; }
    const double* hy() const { return exists() ? hys.data() : nullptr; }
    float* dielectricConstant() { return exists() ? dielectricConstants.data() : nullptr; }
    const float* dielectricConstant() const { return exists() ? dielectricConstants.data() : nullptr; }

private:
    std::size_t index(int x, int y, int z) const
    {
        return (static_cast<std::size_t>(x) * countY + y) * countZ + z;
    }

    CellArray<double> exs, eys, ezs, hxs, hys, hzs;
    CellArray<float> dielectricConstants;
    CellArray<std::int32_t> spares;
    int countX = 0, countY = 0, countZ = 0;
};

struct CellIndex {
    std::int16_t x, y, z;
};

// The line the engine works on: the grid and the sizes and coefficient that
// every update reads. Each re-initialisation replaces the grid whole.
struct Line {
    Grid grid;                                    // cell k of the line is grid(0, 0, k)
    std::int16_t sizeX = 0, sizeY = 0, sizeZ = 0; // highest grid index along x, y, z
    std::int16_t cellCount = 0;                   // cells the engine works on: 0 to cellCount - 1
    float courantFactor = 0;                      // coefficient of the field update
    CellLosses losses;                            // the cells' conductivity and metal, none at first

    // Whether the grid holds the cells 0 to cellCount - 1 that the engine
    // works on, at least two of them.
    bool hasCells() const;
    // ex, hy and dielectricConstant of cell 0 of the line, the fields of
    // cell k at index k, or nullptr without hasCells(). Cells (0, 0, k) are
    // contiguous in k, so one pointer serves a whole pass; it must not be
    // kept past anything that may replace the grid.
    double* ex() { return hasCells() ? grid.ex() : nullptr; }
    const double* ex() const { return hasCells() ? grid.ex() : nullptr; }
    double* hy() { return hasCells() ? grid.hy() : nullptr; }
    const double* hy() const { return hasCells() ? grid.hy() : nullptr; }
    float* dielectricConstant() { return hasCells() ? grid.dielectricConstant() : nullptr; }
    const float* dielectricConstant() const { return hasCells() ? grid.dielectricConstant() : nullptr; }
};

// Zeroes every field of every cell and sets each dielectric constant to 1,
// every cell lossless.
void clearGrid(Line& line);
// Zeroes every field of every cell, the metal's currents with them, and
// keeps the dielectric constants and the losses.
void clearFields(Line& line);
