// SPDX-License-Identifier: GPL-3.0-or-later
// The tables against themselves and the engine's own knowledge: the KPK
// bitbase agrees with KPvK on every position, and a position's value is the
// best of its children's (WDL exactly, DTZ within the one ply the files round).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "eval/kpk.h"
#include "syzygy/tb_support.h"

namespace {

class SyzygyConsistency : public ::testing::Test {
  protected:
    void SetUp() override { use_committed_tables(); }
};

std::string fen_of(square_t wk, square_t bk, square_t pawn, color_t pawn_side, color_t stm)
{
    char squares[SQUARE_NB] = {};
    squares[wk] = 'K';
    squares[bk] = 'k';
    squares[pawn] = pawn_side == WHITE ? 'P' : 'p';
    return placement_fen(squares, stm);
}

// Every legal placement, the pawn with either colour (the bitbase holds it
// as White's; a black pawn is the same position seen from the other side).
TEST_F(SyzygyConsistency, KpkBitbaseAgreesWithKPvK)
{
#ifdef ZELVO_SANITIZED
    constexpr int Step = 5; // the sanitizer builds check a sample
#else
    constexpr int Step = 1;
#endif
    int checked = 0, step = 0;
    for (square_t pawn = SQ_A2; pawn <= SQ_H7; ++pawn)
        for (square_t wk = 0; wk < SQUARE_NB; ++wk)
            for (square_t bk = 0; bk < SQUARE_NB; ++bk)
                for (color_t stm : {WHITE, BLACK}) {
                    if (wk == bk || wk == pawn || bk == pawn || SquareDistance[wk][bk] <= 1) continue;
                    // The defender may not stand in check with White to move.
                    if (stm == WHITE && (PawnMoves[WHITE][pawn] & square_bb(bk))) continue;
                    if (++step % Step) continue;
                    const int flip = file_of(pawn) >= FILE_E ? 7 : 0;
                    const bool wins = kpk_is_winning(kpk_index(wk ^ flip, bk ^ flip, stm, pawn ^ flip));
                    const int expected = wins ? (stm == WHITE ? TB_WIN : TB_LOSS) : TB_DRAW;

                    Position white(fen_of(wk, bk, pawn, WHITE, stm));
                    ASSERT_EQ(probe_wdl(white), expected) << white.fen();
                    Position black(fen_of(bk ^ 56, wk ^ 56, pawn ^ 56, BLACK, color_t(stm ^ 1)));
                    ASSERT_EQ(probe_wdl(black), expected) << black.fen();
                    ++checked;
                }
    EXPECT_GT(checked, 300000 / Step);
}

int sign_of_dtz(int v) { return (v > 0) - (v < 0); }

// The game value without the fifty-move rule: cursed wins are wins.
int game_value(int wdl) { return wdl > 0 ? 1 : wdl < 0 ? -1 : 0; }

TEST_F(SyzygyConsistency, ValueIsTheBestOfTheChildren)
{
#ifdef ZELVO_SANITIZED
    constexpr int PerMaterial = 6;
#else
    constexpr int PerMaterial = 40;
#endif
    uint64_t seed = 0xD1CE5EEDull;
    int dtz_checked = 0;
    for (const std::string &material : committed_materials())
        for (int done = 0; done < PerMaterial;) {
            const std::string fen = random_fen(material, &seed);
            if (fen.empty()) continue;
            Position pos(fen);
            const std::vector<move_t> moves = all_moves(pos.get());
            if (moves.empty()) continue;
            ++done;
            const int wdl = probe_wdl(pos);
            const int dtz = probe_dtz(pos);
            EXPECT_EQ(sign_of_dtz(dtz), game_value(wdl)) << fen;
            EXPECT_EQ(std::abs(dtz) > 100, wdl == TB_CURSED_WIN || wdl == TB_BLESSED_LOSS)
                << fen << " dtz " << dtz;

            // Each move as the root's ranking counts it: a capture or pawn
            // move by its WDL, any other by the child's DTZ one ply on.
            int best_value = -2, best_win = INT_MAX, best_loss = 0;
            for (move_t m : moves) {
                const bool zeroing = pos->mailbox[to_sq(m)] != NO_PIECE || move_type(m) == EN_PASSANT ||
                                     piece_type(pos->mailbox[from_sq(m)]) == PAWN;
                pos.play(m);
                const int child_wdl = -probe_wdl(pos);
                int child_dtz;
                if (zeroing)
                    child_dtz = child_wdl == TB_WIN            ? 1
                                : child_wdl == TB_LOSS         ? -1
                                : child_wdl == TB_CURSED_WIN   ? 101
                                : child_wdl == TB_BLESSED_LOSS ? -101
                                                               : 0;
                else {
                    const int d = -probe_dtz(pos);
                    child_dtz = d == 1 && count_legal_moves(pos.get()) == 0 ? 1 : d + sign_of_dtz(d);
                }
                pos.undo(m);
                best_value = std::max(best_value, game_value(child_wdl));
                if (child_dtz > 0) best_win = std::min(best_win, child_dtz);
                if (child_dtz < 0) best_loss = std::min(best_loss, child_dtz);
            }
            EXPECT_EQ(game_value(wdl), best_value) << fen;
            EXPECT_EQ(pos.fen(), fen);
            if (dtz > 0) {
                EXPECT_LE(std::abs(dtz - best_win), 1) << fen << " dtz " << dtz << ", best move " << best_win;
                ++dtz_checked;
            } else if (dtz < 0 && best_win == INT_MAX) {
                EXPECT_LE(std::abs(dtz - best_loss), 1) << fen << " dtz " << dtz << ", longest " << best_loss;
                ++dtz_checked;
            }
        }
    EXPECT_GT(dtz_checked, PerMaterial * 10);
}

} // namespace
