#include "source/injection.h"

#include <cstdint>

void injectSource(SourceTable& source, Line& line, std::int16_t sourceType)
{
    if (sourceType != 0) return;

    const bool lab = source.lab.kind != LabSourceKind::none;
    const std::int32_t count = source.usableSamples();
    if (count < 1 && !lab) return;
    const Grid& grid = line.grid;
    const CellIndex& sourceCell = source.sourceCell;
    if (!grid.exists() || sourceCell.x < 0 || sourceCell.x > grid.highestX() || sourceCell.y < 0 ||
        sourceCell.y > grid.highestY() || sourceCell.z < 0 || sourceCell.z > grid.highestZ())
        return;
    double& field = line.grid(sourceCell.x, sourceCell.y, sourceCell.z).ex;

    // A lab source plays by its own count of steps, whatever the table and
    // its play mode; the count stops at its largest value rather than wrap.
    if (lab) {
        const double sample = labSourceSample(source.lab, source.labStep);
        field = source.injection == SourceInjection::hard ? sample : field + sample;
        if (source.labStep < INT32_MAX) ++source.labStep;
        return;
    }
    std::int16_t& sourceIndex = source.sourceIndex;

    // A table rebuilt shorter than the index (or an index never set) starts
    // again from its first sample, as the wrap-around would have done.
    if (sourceIndex < 1 || sourceIndex > count) sourceIndex = 1;

    const bool silent = source.play == SourcePlay::once && source.played;
    const double sample = silent ? 0.0 : source.sourceSamples[sourceIndex];
    // A hard source: the sample replaces the field.
    if (source.injection == SourceInjection::hard)
        field = sample;
    else
        field = field + sample;

    // count is at most the table's 1000, so the sum fits 16 bits.
    std::int32_t next = sourceIndex + 1;
    if (next > count) {
        next = 1;
        if (source.play == SourcePlay::once) source.played = true;
    }
    sourceIndex = static_cast<std::int16_t>(next);
}
