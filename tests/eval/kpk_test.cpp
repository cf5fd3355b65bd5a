// SPDX-License-Identifier: GPL-3.0-or-later
// KPK bitbase: known positions, the positions that cannot occur, and a check
// of the whole table against a plain record-by-record retrograde analysis.
#include <gtest/gtest.h>

#include <vector>

#include "core/bitboard.h"
#include "eval/kpk.h"

namespace {

class KpkTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        bitboard_init();
        init_kpk_bitbase();
    }
};

struct kpk_case_t {
    square_t wk, bk, pawn;
    bool win_white_to_move, win_black_to_move;
};

TEST_F(KpkTest, KnownPositions)
{
    const kpk_case_t cases[] = {
        {SQ_D6, SQ_D8, SQ_D5, true, true},   // king in front of the pawn, opposition either way
        {SQ_D5, SQ_D7, SQ_D4, false, true},  // only Black to move loses the opposition
        {SQ_B6, SQ_A8, SQ_A6, false, false}, // rook pawn, defender in the corner
        {SQ_H3, SQ_A1, SQ_C7, true, true},   // the pawn queens before the king gets near
        {SQ_A1, SQ_G7, SQ_C4, true, false},  // Black to move steps into the square of the pawn
        {SQ_E1, SQ_E3, SQ_E2, false, false}, // the defender blocks in front of the pawn
        {SQ_A6, SQ_B8, SQ_A5, false, false}, // rook pawn, defender reaches the corner
    };
    for (const kpk_case_t &c : cases) {
        SCOPED_TRACE(testing::Message() << "wk " << c.wk << " bk " << c.bk << " pawn " << c.pawn);
        // The table holds pawns on files a-d; mirror the others.
        const int flip = file_of(c.pawn) >= FILE_E ? 7 : 0;
        EXPECT_EQ(kpk_is_winning(kpk_index(c.wk ^ flip, c.bk ^ flip, WHITE, c.pawn ^ flip)),
                  c.win_white_to_move);
        EXPECT_EQ(kpk_is_winning(kpk_index(c.wk ^ flip, c.bk ^ flip, BLACK, c.pawn ^ flip)),
                  c.win_black_to_move);
    }
}

TEST_F(KpkTest, ImpossiblePositionsAreNotWins)
{
    for (unsigned i = 0; i < KpkIndexCount; ++i) {
        const square_t wk = square_t(i & 63), bk = square_t((i >> 6) & 63);
        const square_t pawn = create_sq(int((i >> 13) & 3), 6 - int(i >> 15));
        const bool white_to_move = ((i >> 12) & 1) == 0;
        if (SquareDistance[wk][bk] <= 1 || wk == pawn || bk == pawn ||
            (white_to_move && (PawnMoves[WHITE][pawn] & square_bb(bk)))) {
            ASSERT_FALSE(kpk_is_winning(i)) << "index " << i;
        }
    }
}

// The straightforward form of the analysis: classify every position, then
// sweep over all of them until a sweep decides nothing new.
std::vector<bool> reference_wins()
{
    enum : uint8_t { INVALID = 0, UNKNOWN = 1, DRAW = 2, WIN = 4 };
    std::vector<uint8_t> result(KpkIndexCount);
    auto decode = [](unsigned i, square_t &wk, square_t &bk, square_t &pawn) {
        wk = square_t(i & 63), bk = square_t((i >> 6) & 63);
        pawn = create_sq(int((i >> 13) & 3), 6 - int(i >> 15));
    };

    for (unsigned i = 0; i < KpkIndexCount; ++i) {
        square_t wk, bk, p;
        decode(i, wk, bk, p);
        const bool white_to_move = ((i >> 12) & 1) == 0;
        uint8_t r = UNKNOWN;
        if (SquareDistance[wk][bk] <= 1 || wk == p || bk == p) {
            r = INVALID;
        } else if (white_to_move) {
            if (PawnMoves[WHITE][p] & square_bb(bk))
                r = INVALID;
            else if (rank_of(p) == RANK_7 && wk != p + 8 &&
                     (SquareDistance[bk][p + 8] > 1 || SquareDistance[wk][p + 8] == 1))
                r = WIN;
        } else {
            const bitboard_t covered = PawnMoves[WHITE][p] | PseudoMoves[KING][wk];
            if (!(PseudoMoves[KING][bk] & ~covered) ||
                ((PseudoMoves[KING][bk] & square_bb(p)) && !(PseudoMoves[KING][wk] & square_bb(p))))
                r = DRAW;
        }
        result[i] = r;
    }

    for (bool changed = true; changed;) {
        changed = false;
        for (unsigned i = 0; i < KpkIndexCount; ++i) {
            if (result[i] != UNKNOWN) continue;
            square_t wk, bk, p;
            decode(i, wk, bk, p);
            uint8_t r = 0;
            if (((i >> 12) & 1) == 0) {
                for (bitboard_t b = PseudoMoves[KING][wk]; b;)
                    r |= result[kpk_index(bb_pop_first_sq(&b), bk, BLACK, p)];
                if (rank_of(p) < RANK_7) r |= result[kpk_index(wk, bk, BLACK, p + 8)];
                if (rank_of(p) == RANK_2 && p + 8 != wk && p + 8 != bk)
                    r |= result[kpk_index(wk, bk, BLACK, p + 16)];
                result[i] = (r & WIN) ? WIN : (r & UNKNOWN) ? UNKNOWN : DRAW;
            } else {
                for (bitboard_t b = PseudoMoves[KING][bk]; b;)
                    r |= result[kpk_index(wk, bb_pop_first_sq(&b), WHITE, p)];
                result[i] = (r & DRAW) ? DRAW : (r & UNKNOWN) ? UNKNOWN : WIN;
            }
            changed |= result[i] != UNKNOWN;
        }
    }

    std::vector<bool> wins(KpkIndexCount);
    for (unsigned i = 0; i < KpkIndexCount; ++i) wins[i] = result[i] == WIN;
    return wins;
}

TEST_F(KpkTest, MatchesPlainRetrogradeAnalysis)
{
    const std::vector<bool> expected = reference_wins();
    int wins = 0;
    for (unsigned i = 0; i < KpkIndexCount; ++i) {
        ASSERT_EQ(kpk_is_winning(i), expected[i]) << "index " << i;
        wins += expected[i];
    }
    EXPECT_EQ(wins, 111282);
}

} // namespace
