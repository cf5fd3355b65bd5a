// SPDX-License-Identifier: GPL-3.0-or-later
// No allocation in a probe: this program counts every operator new (and,
// where the C library lets a program replace it, every malloc) that the
// probing thread makes while armed, first probes of each file included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/counting_allocator.h"
#include "syzygy/tb_support.h"

namespace {

thread_local bool Armed = false;
std::atomic<uint64_t> Allocations{0};

} // namespace

void count_allocation(size_t)
{
    if (Armed) Allocations.fetch_add(1, std::memory_order_relaxed);
}

namespace {

TEST(SyzygyAllocation, ProbesAllocateNothing)
{
    // A fresh set, so that the probes below map every file they need.
    forget_committed_tables();
    use_committed_tables();

    uint64_t seed = 0xA110Cull;
    std::vector<std::string> fens;
    for (const std::string &material : committed_materials())
        for (int i = 0; i < 8;) {
            const std::string fen = random_fen(material, &seed);
            if (!fen.empty()) fens.push_back(fen), ++i;
        }
    fens.push_back("8/8/4k3/Pp6/K7/8/8/8 w - b6 0 1");
    std::vector<Position *> positions;
    for (const std::string &fen : fens) positions.push_back(new Position(fen));
    std::vector<tb_root_move_t> moves(MAX_MOVES);

    // Checking the counter: an allocation while armed is seen.
    Armed = true;
    ::operator delete(::operator new(16));
    Armed = false;
    ASSERT_GE(Allocations.exchange(0), 1u);

    int answered = 0;
    Armed = true;
    for (Position *pos : positions) {
        bool ok_wdl, ok_dtz, by_dtz;
        tb_probe_wdl(&pos->board, &ok_wdl);
        tb_probe_dtz(&pos->board, &ok_dtz);
        movelist_t list;
        int count = 0;
        for (extmove_t *m = list.moves, *end = generate_all(list.moves, pos->get()); m < end; ++m)
            moves[count++] = {m->move, 0, 0, 0};
        tb_rank_root_moves(&pos->board, moves.data(), count, true, &by_dtz);
        answered += ok_wdl && ok_dtz;
    }
    Armed = false;
    EXPECT_EQ(Allocations.load(), 0u);
    EXPECT_EQ(answered, int(positions.size()));
    for (Position *pos : positions) delete pos;
}

} // namespace
