// SPDX-License-Identifier: GPL-3.0-or-later
// Making and taking back moves: every legal move of varied positions restores
// the board exactly and yields the record a fresh FEN read gives; special moves,
// castling rights, material, repetition distances and null moves.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "position_support.h"

namespace {

// Positions are read from FEN into a TestPosition, moved forward and taken back, and judged
// against two references: the board saved before the move and a second board read from the
// resulting FEN. check_make_unmake does this recursively, with the expect_same helpers split by
// what each reference can know. The later tests instead play short hand-picked lines and check
// single fields against values worked out by hand. Each played move links a new boardstack_t to
// the previous one through prev, so a record has to stay alive until its move is undone.
const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Castling both ways, en passant (legal and pinned), promotions with capture,
// checks, discovered checks and Chess960 castling with overlapping squares.
const std::vector<std::pair<std::string, bool>> VariedPositions = {
    {StartFen, false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", false},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", false},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", false},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", false},
    {"6r1/5P2/8/8/8/8/1p6/R3K1k1 b Q - 0 1", false},
    {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true},
    {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", true},
    {"1r4kr/8/8/8/8/8/8/1R4KR b HBhb - 0 1", true},
    {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", true},
    {"rkr5/8/8/8/8/8/8/RKR5 w CAca - 0 1", true},
};

// Holds what must agree both after an undo and against a separate read of the FEN. The castling
// tables and the stack pointer are left out, because a freshly read board has a record of its own
// and does not know rights already lost.
void expect_same_pieces(const board_t &a, const board_t &b, const std::string &where)
{
    EXPECT_EQ(0, std::memcmp(a.mailbox, b.mailbox, sizeof a.mailbox)) << where;
    EXPECT_EQ(0, std::memcmp(a.piecetype_bb, b.piecetype_bb, sizeof a.piecetype_bb)) << where;
    EXPECT_EQ(0, std::memcmp(a.color_bb, b.color_bb, sizeof a.color_bb)) << where;
    EXPECT_EQ(0, std::memcmp(a.piece_count, b.piece_count, sizeof a.piece_count)) << where;
    EXPECT_EQ(a.ply, b.ply) << where;
    EXPECT_EQ(a.side_to_move, b.side_to_move) << where;
    EXPECT_EQ(a.psq_score, b.psq_score) << where;
    EXPECT_EQ(a.chess960, b.chess960) << where;
}

// Suited to one board before and after an undo, not to two boards read separately: those hold
// different record addresses and would fail on stack even in the same position.
void expect_same_board(const board_t &a, const board_t &b, const std::string &where)
{
    expect_same_pieces(a, b, where);
    EXPECT_EQ(0, std::memcmp(a.castling_mask, b.castling_mask, sizeof a.castling_mask)) << where;
    EXPECT_EQ(0, std::memcmp(a.castling_rook_square, b.castling_rook_square, sizeof a.castling_rook_square))
        << where;
    EXPECT_EQ(0, std::memcmp(a.castling_path, b.castling_path, sizeof a.castling_path)) << where;
    // Compares addresses, not contents: undo has to return to the very record that was current
    // before the move.
    EXPECT_EQ(a.stack, b.stack) << where;
}

// A fresh read knows only the rights still held, so only their geometry compares.
void expect_same_castling(const board_t &played, const board_t &fresh, const std::string &where)
{
    for (const int right : {WHITE_OO, WHITE_OOO, BLACK_OO, BLACK_OOO}) {
        if (!(fresh.stack->castlings & right)) continue;
        EXPECT_EQ(played.castling_rook_square[right], fresh.castling_rook_square[right]) << where;
        EXPECT_EQ(played.castling_path[right], fresh.castling_path[right]) << where;
    }
}

// Every field a fresh read of the FEN computes, that is all but repetition,
// plies_since_nullmove, captured_piece and prev.
void expect_same_record(const boardstack_t &a, const boardstack_t &b, const std::string &where)
{
    EXPECT_EQ(a.castlings, b.castlings) << where;
    EXPECT_EQ(a.rule50, b.rule50) << where;
    EXPECT_EQ(a.ep_square, b.ep_square) << where;
    EXPECT_EQ(a.pawn_key, b.pawn_key) << where;
    EXPECT_EQ(a.material[WHITE], b.material[WHITE]) << where;
    EXPECT_EQ(a.material[BLACK], b.material[BLACK]) << where;
    EXPECT_EQ(a.material_key, b.material_key) << where;
    EXPECT_EQ(a.board_key, b.board_key) << where;
    EXPECT_EQ(a.checkers, b.checkers) << where;
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(a.king_blockers[c], b.king_blockers[c]) << where;
        EXPECT_EQ(a.pinners[c], b.pinners[c]) << where;
    }
    // Relies on the piece types running without gaps from PAWN to KING.
    for (int t = PAWN; t <= KING; ++t) EXPECT_EQ(a.check_squares[t], b.check_squares[t]) << where;
}

// Plays every legal move to the given depth, comparing each new position with
// a fresh read of its FEN and the board after each undo with the board before.
void check_make_unmake(TestPosition &pos, int depth)
{
    // Depth counts the plies still to play, so depth 2 checks the position after each root move
    // and after each reply to it.
    if (depth == 0) return;

    // The list belongs to the position on entry, so every pass must end with the board restored or
    // the next move would be played in the wrong position.
    for (move_t move : legal_moves(&pos.board)) {
        // This copies the board but not its record: before.stack still points to the record the
        // live board uses, which is what the later pointer comparisons need.
        const board_t before = pos.board;
        // Built before the move is made, since both the notation and the FEN describe the position
        // it is played from.
        const std::string where =
            std::string(move_to_str(move, pos.board.chess960)) + " in " + board_fen(&pos.board);
        // The board points into this local record until undo_move, and deeper calls link to it
        // through prev, so no path may leave the loop body between the two calls.
        boardstack_t next;
        const hashkey_t predicted = key_after(&pos.board, move);

        // Arguments are evaluated before the call, so move_gives_check still sees the position
        // before the move.
        do_move_gc(&pos.board, move, &next, move_gives_check(&pos.board, move));
        EXPECT_TRUE(board_is_ok(&pos.board)) << where;
        // The prefetch key is exact but for special moves and double steps that open en passant.
        if (move_type(move) == NORMAL_MOVE && next.ep_square == SQ_NONE) {
            // A double step such as e2e4 from the start position is compared too: no black pawn
            // can capture, so ep_square stays empty.
            EXPECT_EQ(predicted, next.board_key) << where;
        }
        EXPECT_EQ(next.prev, before.stack) << where;

        // The FEN text does not carry the chess960 flag, so it is passed on; expect_same_pieces
        // compares it as well.
        TestPosition fresh(pos.fen(), pos.board.chess960);
        expect_same_pieces(pos.board, fresh.board, where);
        expect_same_castling(pos.board, fresh.board, where);
        expect_same_record(next, fresh.st(), where);

        check_make_unmake(pos, depth - 1);

        undo_move(&pos.board, move);
        // Because this runs after the recursion, it also shows that the whole subtree below the
        // move left nothing behind.
        expect_same_board(pos.board, before, where + " (undone)");
        // Stops a flood of follow-on messages. The check comes after the undo, so the board no
        // longer points to the local record. HasFailure covers the whole test, so after one
        // failure later positions try just the first move at each level.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(MoveTest, MakeUnmakeRestoresTheBoardAndMatchesAFreshRead)
{
    for (const auto &[fen, chess960] : VariedPositions) {
        TestPosition pos(fen, chess960);
        // A failed ASSERT ends the test here, before moves are played from a malformed root.
        ASSERT_TRUE(board_is_ok(&pos.board)) << fen;
        check_make_unmake(pos, 2);
    }
}

TEST(MoveTest, DeepMakeUnmakeRestoresTheBoardAndMatchesAFreshRead)
{
    for (const auto &[fen, chess960] : VariedPositions) {
        TestPosition pos(fen, chess960);
        // A third ply lets the side that moved first move again, on top of records left by its own
        // move and the reply.
        check_make_unmake(pos, 3);
    }
}

TEST(MoveTest, EnPassantSquareOnlyWhenACaptureIsPossible)
{
    TestPosition pos(StartFen);

    pos.play("e2e4");
    // No black pawn stands on d4 or f4, so the square passed over, e3, is not recorded.
    EXPECT_EQ(pos.st().ep_square, SQ_NONE);
    EXPECT_EQ(pos.st().board_key, TestPosition(pos.fen()).st().board_key);

    pos.play("a7a6");
    pos.play("e4e5");
    pos.play("d7d5");
    // The white pawn on e5 attacks d6, the square just passed over, so this time it is recorded.
    EXPECT_EQ(pos.st().ep_square, SQ_D6);
    EXPECT_EQ(pos.fen(), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");

    // The same position without the en passant square differs by exactly its key.
    TestPosition without("rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3");
    EXPECT_EQ(pos.st().board_key ^ without.st().board_key, ZobristEnPassant[FILE_D]);

    const hashkey_t pawn_key = pos.st().pawn_key;
    const board_t before = pos.board;
    const move_t ep = pos.play("e5d6");

    ASSERT_EQ(move_type(ep), EN_PASSANT);
    // The captured pawn stood on d5, behind the destination square, so it has to be cleared
    // separately from the move to d6.
    EXPECT_EQ(pos.board.mailbox[SQ_D5], NO_PIECE);
    EXPECT_EQ(pos.board.mailbox[SQ_D6], WHITE_PAWN);
    EXPECT_EQ(pos.st().captured_piece, BLACK_PAWN);
    // Three pawn terms change: white leaves e5 and arrives on d6, and the black pawn goes from d5,
    // not from d6.
    EXPECT_EQ(pos.st().pawn_key, pawn_key ^ ZobristPsq[WHITE_PAWN][SQ_E5] ^ ZobristPsq[WHITE_PAWN][SQ_D6] ^
                                     ZobristPsq[BLACK_PAWN][SQ_D5]);
    EXPECT_EQ(pos.st().rule50, 0);

    undo_move(&pos.board, ep);
    EXPECT_EQ(pos.board.mailbox[SQ_D5], BLACK_PAWN);
    EXPECT_EQ(pos.board.mailbox[SQ_D6], NO_PIECE);
    expect_same_board(pos.board, before, "e5d6 undone");
}

TEST(MoveTest, Chess960CastlingWithKingAndRookSwappingSquares)
{
    // King f1, king-side rook g1: after castling the king stands on g1 and the rook on f1.
    TestPosition pos("4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", true);
    const hashkey_t key = pos.st().board_key;
    const move_t castle = pos.play("f1g1");

    // The move is encoded as the king's square and the rook's own square, not the king's
    // destination. Here the two happen to be the same, g1.
    ASSERT_EQ(castle, create_castling(SQ_F1, SQ_G1));
    EXPECT_EQ(pos.board.mailbox[SQ_G1], WHITE_KING);
    EXPECT_EQ(pos.board.mailbox[SQ_F1], WHITE_ROOK);
    // The king has moved, so the queen-side right with the a1 rook goes along with the one used.
    EXPECT_EQ(pos.st().castlings, 0);
    // Each piece lands on the other's starting square, so both must be lifted before either is put
    // down. The rights are hashed as one term for the whole set, and the empty set left afterwards
    // adds none.
    EXPECT_EQ(pos.st().board_key, key ^ ZobristPsq[WHITE_KING][SQ_F1] ^ ZobristPsq[WHITE_KING][SQ_G1] ^
                                      ZobristPsq[WHITE_ROOK][SQ_G1] ^ ZobristPsq[WHITE_ROOK][SQ_F1] ^
                                      ZobristCastling[WHITE_OO | WHITE_OOO] ^ ZobristBlackToMove);
    // The target square held a piece, but it was white's own rook, which does not count as a
    // capture.
    EXPECT_EQ(pos.st().captured_piece, NO_PIECE);
    EXPECT_TRUE(board_is_ok(&pos.board));

    undo_move(&pos.board, castle);
    EXPECT_EQ(pos.board.mailbox[SQ_F1], WHITE_KING);
    EXPECT_EQ(pos.board.mailbox[SQ_G1], WHITE_ROOK);
    EXPECT_TRUE(board_is_ok(&pos.board));
}

TEST(MoveTest, RookMovesAndCapturesRemoveOnlyTheirRights)
{
    TestPosition pos("r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1");

    pos.play("a8a7");
    EXPECT_EQ(pos.st().castlings, WHITE_OO | WHITE_OOO | BLACK_OO);
    pos.play("a1a7");
    // The a1 rook leaving its square costs white the queen-side right; the black rook taken on a7
    // had already lost its own by moving.
    EXPECT_EQ(pos.st().castlings, WHITE_OO | BLACK_OO) << "capturing a non-castling rook loses nothing";
    pos.play("g2h1q");
    EXPECT_EQ(pos.st().castlings, BLACK_OO) << "the captured rook's right goes";
    EXPECT_EQ(pos.st().board_key, TestPosition(pos.fen()).st().board_key);
}

TEST(MoveTest, PromotionWithCaptureUpdatesMaterialAndKeys)
{
    TestPosition pos("4k2r/6P1/8/8/8/8/8/4K3 w k - 0 1");
    // A copy, because the values must outlast the move to a new current record.
    const boardstack_t before = pos.st();

    pos.play("g7h8n");
    // Black loses its only rook, and below white gains the difference between a knight and the
    // pawn it replaces.
    EXPECT_EQ(pos.st().material[BLACK], before.material[BLACK] - 490);
    EXPECT_EQ(pos.st().material[WHITE], before.material[WHITE] + 348);
    // The pawn leaves g7 and the new knight adds nothing to the pawn key.
    EXPECT_EQ(pos.st().pawn_key, before.pawn_key ^ ZobristPsq[WHITE_PAWN][SQ_G7]);
    // The second index is not a square here: pawn, knight and rook each change between none and
    // one of their kind, which is index 0.
    EXPECT_EQ(pos.st().material_key, before.material_key ^ ZobristPsq[WHITE_PAWN][0] ^
                                         ZobristPsq[WHITE_KNIGHT][0] ^ ZobristPsq[BLACK_ROOK][0]);
    EXPECT_EQ(pos.st().castlings, 0);
    EXPECT_EQ(pos.st().captured_piece, BLACK_ROOK);
    // From h8 the knight attacks f7 and g6, not the king on e8.
    EXPECT_EQ(pos.st().checkers, 0u);
    EXPECT_TRUE(board_is_ok(&pos.board));
}

TEST(MoveTest, RepetitionDistances)
{
    TestPosition pos(StartFen);
    std::vector<int> reps;

    for (int round = 0; round < 2; ++round)
        for (const char *m : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
            pos.play(m);
            reps.push_back(pos.st().repetition);
        }
    // The fourth ply brings back the start position, four plies after it first stood. Plies five
    // to seven repeat plies one to three, which were new, so they give 4 as well. The eighth
    // repeats ply four, itself a repetition, and the minus sign marks that.
    EXPECT_EQ(reps, (std::vector<int>{0, 0, 0, 4, 4, 4, 4, -4}));
}

TEST(MoveTest, NullMovePassesTheTurnAndCutsTheRepetitionWindow)
{
    TestPosition pos("rnbqkbnr/ppp1pppp/8/8/3pP3/5N2/PPPP1PPP/RNBQKB1R b KQkq e3 0 3");
    const boardstack_t before = pos.st();
    const int ply = pos.board.ply;

    pos.play_null();
    EXPECT_EQ(pos.board.ply, ply);
    EXPECT_EQ(pos.board.side_to_move, WHITE);
    EXPECT_EQ(pos.st().ep_square, SQ_NONE);
    EXPECT_EQ(pos.st().plies_since_nullmove, 0);
    // A pass counts towards the fifty-move counter although ply stays unchanged.
    EXPECT_EQ(pos.st().rule50, before.rule50 + 1);
    // Black's pawn on d4 made e3 a real en passant square, so its term was in the key and must go
    // when the turn passes.
    EXPECT_EQ(pos.st().board_key, before.board_key ^ ZobristEnPassant[FILE_E] ^ ZobristBlackToMove);
    EXPECT_EQ(pos.st().material_key, before.material_key);
    EXPECT_EQ(pos.st().prev, &pos.states.front());
    EXPECT_TRUE(board_is_ok(&pos.board));

    undo_null_move(&pos.board);
    EXPECT_EQ(pos.board.side_to_move, BLACK);
    EXPECT_EQ(pos.board.stack->board_key, before.board_key);

    // Nf3, pass, Ng1, pass brings back the start position; Nf3 then repeats the
    // record four plies back, but that record lies before a null move.
    TestPosition game(StartFen);
    game.play("g1f3");
    const hashkey_t after_nf3 = game.st().board_key;
    game.play_null();
    game.play("f3g1");
    game.play_null();
    game.play("g1f3");
    // Equal keys show that the position really does recur, so the zero below comes from the null
    // move between the two records and not from a difference in position.
    EXPECT_EQ(game.st().board_key, after_nf3);
    EXPECT_EQ(game.st().repetition, 0);
}

TEST(MoveTest, GivesCheckMatchesTheCheckersAfterTheMove)
{
    // Every legal move of positions rich in direct, discovered, en passant,
    // castling and promotion checks.
    const char *const fens[] = {
        "8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1",
        "5k2/8/8/8/8/8/8/4K2R w K - 0 1",
        "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",
        "8/1P1k4/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "1k6/8/3N4/8/8/8/R6B/4K2R w K - 0 1",
        "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1",
    };
    for (const char *fen : fens) {
        TestPosition pos(fen);

        for (move_t move : legal_moves(&pos.board)) {
            const bool gives_check = move_gives_check(&pos.board, move);
            boardstack_t next;

            // The flag is true for every move instead of the prediction, so that a wrong
            // prediction cannot influence the checkers it is compared with.
            do_move_gc(&pos.board, move, &next, true);
            EXPECT_EQ(gives_check, next.checkers != 0) << move_to_str(move, false) << " in " << fen;
            undo_move(&pos.board, move);
        }
    }
}

} // namespace
