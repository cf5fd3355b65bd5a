// SPDX-License-Identifier: GPL-3.0-or-later
// Move notation: special values, promotions, both castling forms, and reading
// moves back against the legal moves of a position.
#include <gtest/gtest.h>

#include "position_support.h"

namespace {

// Checks that moves turn into text and back without changing. Moves built from squares are
// compared with what move_to_str writes, then texts go through str_to_move, which looks for a
// legal move of the position and yields NO_MOVE when none fits. Castling ties both directions to
// the mode: the writer is told it by a flag, while the reader has only the board to take it from,
// so the two must agree for a move to read back.
const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(NotationTest, WritesMoves)
{
    EXPECT_STREQ(move_to_str(NO_MOVE, false), "none");
    EXPECT_STREQ(move_to_str(NULL_MOVE, true), "0000");
    EXPECT_STREQ(move_to_str(create_move(SQ_E2, SQ_E4), false), "e2e4");
    EXPECT_STREQ(move_to_str(create_promotion(SQ_B7, SQ_A8, KNIGHT), false), "b7a8n");
    EXPECT_STREQ(move_to_str(create_promotion(SQ_E2, SQ_E1, QUEEN), true), "e2e1q");
    EXPECT_STREQ(move_to_str(create_en_passant(SQ_D5, SQ_E6), false), "d5e6");

    // A castling move holds the king's square and the rook's own square. For a king on e1 and a
    // rook on b1, the standard text names the square where the king lands, c1, and the Chess960
    // text names the rook's, b1.
    const struct {
        move_t move;
        const char *standard, *chess960;
    } castlings[] = {
        {create_castling(SQ_E1, SQ_H1), "e1g1", "e1h1"},
        {create_castling(SQ_E8, SQ_A8), "e8c8", "e8a8"},
        {create_castling(SQ_E1, SQ_B1), "e1c1", "e1b1"},
        // A king off the e-file would step one square or none: it takes its rook.
        {create_castling(SQ_G1, SQ_H1), "g1h1", "g1h1"},
        {create_castling(SQ_B1, SQ_A1), "b1a1", "b1a1"},
        {create_castling(SQ_G1, SQ_B1), "g1b1", "g1b1"},
        {create_castling(SQ_D8, SQ_H8), "d8h8", "d8h8"},
    };
    for (const auto &c : castlings) {
        EXPECT_STREQ(move_to_str(c.move, false), c.standard);
        EXPECT_STREQ(move_to_str(c.move, true), c.chess960);
    }
}

TEST(NotationTest, ReadsOnlyTheExactTextOfALegalMove)
{
    TestPosition pos(StartFen);
    const board_t *b = &pos.board;

    // The raw value pins the encoding: the origin sits above six bits of destination, so e2 (12)
    // to e4 (28) is 12 * 64 + 28 = 796.
    EXPECT_EQ(str_to_move(b, "e2e4"), 796u);
    // The castling e1g1 is refused here because f1 and g1 are still occupied. The writer's own
    // "none" and "0000" do not read back as moves either.
    for (const char *text : {"E2E4", "e2e5", "e1g1", " e2e4", "e2e4 ", "e2", "", "none", "0000", "e2e4qq"})
        EXPECT_EQ(str_to_move(b, text), NO_MOVE) << '"' << text << '"';

    TestPosition promo("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(str_to_move(&promo.board, "b7b8q"), create_promotion(SQ_B7, SQ_B8, QUEEN));
    // The promotion letter may be upper case, unlike the squares in E2E4 above.
    EXPECT_EQ(str_to_move(&promo.board, "b7b8N"), create_promotion(SQ_B7, SQ_B8, KNIGHT));
    // No queen is assumed when the letter is left out.
    EXPECT_EQ(str_to_move(&promo.board, "b7b8"), NO_MOVE);

    TestPosition ep(StartFen);
    // Black's e7e5 has to come last: it passes e6 beside the pawn on d5, and the right to take en
    // passant lasts for one move only.
    for (const char *m : {"e2e4", "d7d5", "e4d5", "e7e5"}) ep.play(m);
    const move_t capture = str_to_move(&ep.board, "d5e6");
    EXPECT_EQ(move_type(capture), EN_PASSANT);
    EXPECT_EQ(capture, create_en_passant(SQ_D5, SQ_E6));
}

TEST(NotationTest, CastlingFormFollowsTheMode)
{
    const char *const fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    TestPosition standard(fen, false);
    TestPosition chess960(fen, true);

    EXPECT_EQ(str_to_move(&standard.board, "e1g1"), create_castling(SQ_E1, SQ_H1));
    EXPECT_EQ(str_to_move(&standard.board, "e1h1"), NO_MOVE);
    EXPECT_EQ(str_to_move(&chess960.board, "e1h1"), create_castling(SQ_E1, SQ_H1));
    EXPECT_EQ(str_to_move(&chess960.board, "e1g1"), NO_MOVE);

    // King b1, rook a1: b1c1 is the king's step, b1a1 the castling, in both modes.
    for (const bool mode : {false, true}) {
        TestPosition pos("4k3/8/8/8/8/8/8/RK6 w Q - 0 1", mode);
        EXPECT_EQ(str_to_move(&pos.board, "b1c1"), create_move(SQ_B1, SQ_C1)) << mode;
        EXPECT_EQ(str_to_move(&pos.board, "b1a1"), create_castling(SQ_B1, SQ_A1)) << mode;
    }

    // Every legal move of varied positions reads back from its own text, in both modes.
    const std::pair<const char *, bool> positions[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true},
        {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", true},
        // Chess960 squares in standard chess: castling must not read as a king step.
        {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", false},
        {"rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", false},
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false},
    };
    // Two legal moves sharing one text would fail here, since the reader can return only one of
    // them. With the king on d1, castling with the a1 rook lands on c1, so d1c1 would fit both
    // that and the king's plain step.
    for (const auto &[pfen, mode] : positions) {
        TestPosition pos(pfen, mode);
        for (move_t m : legal_moves(&pos.board))
            EXPECT_EQ(str_to_move(&pos.board, move_to_str(m, mode)), m)
                << move_to_str(m, mode) << " in " << pfen;
    }
}

TEST(NotationTest, GlobalBoardOverload)
{
    test_tables_init();
    char fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    boardstack_t stack;
    // Board is global, so its old value is copied and put back for later tests. The checks in
    // between are EXPECT, not ASSERT, which would return early and skip the restore.
    const board_t saved = Board;

    set_board(&Board, fen, false, &stack);
    EXPECT_EQ(str_to_move("g1f3"), create_move(SQ_G1, SQ_F3));
    EXPECT_EQ(str_to_move("g1g3"), NO_MOVE);
    Board = saved;
}

} // namespace
