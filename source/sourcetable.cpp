/*
 * Keeps readers inside the table while sampleCount runs ahead of its rebuild.
 */
#include "source/sourcetable.h"

#include <algorithm>

std::int32_t SourceTable::usableSamples() const
{
    if (sourceSamples.size() < 2) return 0;
    const auto length = static_cast<std::int32_t>(sourceSamples.size() - 1);
    return std::min(sampleCount, length);
}
