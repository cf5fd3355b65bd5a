// SPDX-License-Identifier: GPL-3.0-or-later
// The UCI text of the engine's reports: each report is composed whole and
// written in one call.
#include "uci/report.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/notation.h"
#include "core/output.h"
#include "core/report.h"
#include "core/tt.h"

const char *score_to_str(score_t score)
{
    static char buffer[16];
    if (std::abs(score) < MATE_FOUND)
        std::snprintf(buffer, sizeof buffer, "cp %d", int(score));
    else
        std::snprintf(buffer, sizeof buffer, "mate %d",
                      score > 0 ? (MATE + 1 - score) / 2 : (-MATE - score) / 2);
    return buffer;
}

uint64_t nodes_per_second(uint64_t nodes, uint64_t time_ms)
{
    // No count of nodes overflows in 128 bits.
    return uint64_t((unsigned __int128)nodes * 1000 / (time_ms > 0 ? time_ms : 1));
}

namespace {

// Indexed by bound: none, upper, lower, exact.
constexpr const char *BoundStr[4] = {"", " upperbound", " lowerbound", ""};

void report_perft(uint64_t nodes, uint64_t time_ms)
{
    out_printf("info nodes %" PRIu64 " nps %" PRIu64 " time %" PRIu64 "\n", nodes,
               nodes_per_second(nodes, time_ms), time_ms);
}

void report_currmove(int depth, move_t move, int number, bool chess960)
{
    out_printf("info depth %d currmove %s currmovenumber %d\n", depth, move_to_str(move, chess960), number);
}

// Writes one info line into out, which has room for it.
size_t format_line(char *out, size_t room, const pv_report_t &line, bool chess960)
{
    size_t used = size_t(std::snprintf(
        out, room,
        "info depth %d seldepth %d multipv %d score %s%s nodes %" PRIu64 " nps %" PRIu64 " hashfull %d",
        line.depth, line.seldepth, line.multipv, score_to_str(line.score), BoundStr[line.bound & 3],
        line.nodes, nodes_per_second(line.nodes, line.time_ms), line.hashfull));
    if (line.show_tbhits)
        used += size_t(std::snprintf(out + used, room - used, " tbhits %" PRIu64, line.tbhits));
    used += size_t(std::snprintf(out + used, room - used, " time %" PRIu64 " pv", line.time_ms));
    for (const move_t *m = line.pv; *m != NO_MOVE && used + 8 < room; ++m)
        used += size_t(std::snprintf(out + used, room - used, " %s", move_to_str(*m, chess960)));
    out[used++] = '\n';
    return used;
}

// A long MultiPV report goes out in pieces of whole lines. Only the main
// worker reports lines.
void report_lines(const pv_report_t *lines, int count, bool chess960)
{
    static char buffer[65536];
    size_t used = 0;

    for (int k = 0; k < count; ++k) {
        if (used + 4096 > sizeof buffer) {
            out_write(std::string_view(buffer, used));
            used = 0;
        }
        used += format_line(buffer + used, sizeof buffer - used, lines[k], chess960);
    }
    if (used) out_write(std::string_view(buffer, used));
}

// Written from a stack buffer: the main worker answers while its search
// still counts as running, when it allocates nothing.
void report_bestmove(move_t move, move_t ponder, bool chess960)
{
    char line[64];
    int length = std::snprintf(line, sizeof line, "bestmove %s",
                               move == NO_MOVE ? "0000" : move_to_str(move, chess960));
    if (move != NO_MOVE && ponder != NO_MOVE)
        length += std::snprintf(line + length, sizeof line - size_t(length), " ponder %s",
                                move_to_str(ponder, chess960));
    line[length++] = '\n';
    out_write(std::string_view(line, size_t(length)));
}

void report_no_legal_move(bool mated)
{
    out_write(mated ? "info depth 0 score mate 0\n" : "info depth 0 score cp 0\n");
}

void report_message(std::string_view text)
{
    out_printf("info string %.*s\n", int(text.size()), text.data());
}

} // namespace

reporter_t Reporter = {report_perft,    report_currmove,      report_lines,
                       report_bestmove, report_no_legal_move, report_message};
