// SPDX-License-Identifier: GPL-3.0-or-later
// Many threads probing the tables at once, right after the path is set, so
// that they race for the first mapping of each file: every answer equals the
// one-thread answer (and the thread sanitizer build sees no race).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "syzygy/tb_support.h"

namespace {

struct answer_t {
    bool ok_wdl, ok_dtz;
    int wdl, dtz;
    bool operator==(const answer_t &o) const
    {
        return ok_wdl == o.ok_wdl && ok_dtz == o.ok_dtz && wdl == o.wdl && dtz == o.dtz;
    }
};

answer_t probe(const std::string &fen)
{
    Position pos(fen);
    answer_t a{};
    a.wdl = tb_probe_wdl(&pos.board, &a.ok_wdl);
    a.dtz = tb_probe_dtz(&pos.board, &a.ok_dtz);
    return a;
}

TEST(SyzygyThreads, ThreadsProbingAtOnceAgreeWithOne)
{
#ifdef ZELVO_SANITIZED
    constexpr int PerMaterial = 6, Threads = 6;
#else
    constexpr int PerMaterial = 40, Threads = 8;
#endif
    use_committed_tables();
    uint64_t seed = 0x7EADull;
    std::vector<std::string> fens;
    for (const std::string &material : committed_materials())
        for (int i = 0; i < PerMaterial;) {
            const std::string fen = random_fen(material, &seed);
            if (!fen.empty()) fens.push_back(fen), ++i;
        }
    std::vector<answer_t> expected;
    for (const std::string &fen : fens) expected.push_back(probe(fen));

    for (int round = 0; round < 3; ++round) {
        // A fresh set: every file unmapped again.
        forget_committed_tables();
        use_committed_tables();
        std::atomic<int> wrong{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
                // Each thread walks the list from its own start, both ways.
                for (size_t k = 0; k < fens.size(); ++k) {
                    const size_t i =
                        t % 2 ? (k + t * 37) % fens.size() : fens.size() - 1 - (k + t * 37) % fens.size();
                    if (!(probe(fens[i]) == expected[i])) wrong.fetch_add(1);
                }
            });
        go.store(true, std::memory_order_release);
        for (std::thread &thread : threads) thread.join();
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
    }
}

} // namespace
