/*
 * Turns recorded steps into CSV rows on a second thread, with two blocks that change places.
 * record fills one block without the lock; once it holds blockRows rows, hand waits until full is
 * false, swaps the blocks and sets full, and the thread then writes the rows as text and clears
 * full. mutex guards the flags and the swap, and changed wakes either side. finish hands over the
 * last partial block, joins the thread and only then completes the output.
 */
#include "files/tracestream.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "files/csvwriter.h"

namespace {
// Enough that handing a block over costs nothing beside its rows.
constexpr std::size_t blockBytes = 1 << 18;
constexpr std::size_t textBytes = 1 << 18;
// The text of the largest 32-bit count.
constexpr std::size_t stepRoom = 11;

std::size_t rowRoom(std::size_t cells) { return stepRoom + cells * 2 * (1 + csvNumberRoom) + 1; }
} // namespace

// With one cell a row takes 4 + 16 = 20 bytes, so a block holds 262144 / 20 = 13107 rows.
TraceStream::TraceStream(const std::string& path, std::vector<int> probeCells)
    : out(path), cells(std::move(probeCells)),
      blockRows(
          std::max<std::size_t>(1, blockBytes / (sizeof(std::int32_t) + 2 * sizeof(double) * cells.size())))
{
    for (Block* block : {&filling, &writing}) {
        block->steps.reserve(blockRows);
        block->values.reserve(blockRows * 2 * cells.size());
    }
    // Room for at least two rows, so a row fits once writeText has emptied the buffer.
    text.resize(std::max(textBytes, 2 * rowRoom(cells.size())));
    std::string header = "step";
    for (int cell : cells) {
        const std::string k = std::to_string(cell);
        header += ",ex@" + k + ",hy@" + k;
    }
    header += '\n';
    // Written before the thread starts, because from then until the join out is used by that
    // thread.
    out.write(header);
    writer = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return full || ending; });
            // full is tested rather than ending, so a block handed over just before the stop is
            // still written.
            if (!full) return;
            lock.unlock();
            writeRows(writing);
            lock.lock();
            full = false;
            changed.notify_all();
        }
    });
}

TraceStream::~TraceStream() { stopWriter(); }

void TraceStream::record(const Line& line, std::int32_t step)
{
    // Probes records nothing without a probe.
    if (cells.empty()) return;
    filling.steps.push_back(step);
    const Grid& grid = line.grid;
    const int highest = grid.exists() ? grid.highestZ() : -1;
    for (int k : cells) {
        const bool on = k <= highest;
        filling.values.push_back(on ? grid(0, 0, k).ex : 0.0);
        filling.values.push_back(on ? grid(0, 0, k).hy : 0.0);
    }
    if (filling.steps.size() == blockRows) hand();
}

void TraceStream::hand()
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !full; });
        std::swap(filling, writing);
        full = true;
    }
    changed.notify_all();
    // The swap brought back rows already written; clear drops them and keeps the reserved room.
    filling.steps.clear();
    filling.values.clear();
}

void TraceStream::writeRows(const Block& block)
{
    const std::size_t room = rowRoom(cells.size());
    const double* value = block.values.data();
    for (std::int32_t step : block.steps) {
        if (text.size() - textUsed < room) writeText();
        char* at = text.data() + textUsed;
        at = std::to_chars(at, at + stepRoom, step).ptr;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            *at++ = ',';
            at = writeCsvNumber(at, *value++);
            *at++ = ',';
            at = writeCsvNumber(at, *value++);
        }
        *at++ = '\n';
        textUsed = static_cast<std::size_t>(at - text.data());
    }
    writeText();
}

void TraceStream::writeText()
{
    out.write(text.data(), textUsed);
    textUsed = 0;
}

void TraceStream::stopWriter()
{
    // After finish the destructor comes here again, with the thread already joined.
    if (!writer.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
    }
    changed.notify_all();
    writer.join();
}

WriteResult TraceStream::finish()
{
    if (!filling.steps.empty()) hand();
    stopWriter();
    return out.finish();
}
