// SPDX-License-Identifier: GPL-3.0-or-later
// The position record: FEN reading and writing (standard, Shredder and X-FEN
// castling, Chess960 geometry, en passant), keys and material, attackers and
// pins, state-chain copies, the tokenizer, and malformed FEN that must be safe.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/psq.h"
#include "core/zobrist.h"

namespace {

const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bitboard_t squares(std::initializer_list<square_t> list)
{
    bitboard_t b = 0;
    for (square_t sq : list) b |= square_bb(sq);
    return b;
}

// Each test gets its own board and stack, but many call set() repeatedly on the same pair. Every
// set_board must therefore replace all that the previous position left, or the checks of a later
// FEN fail.
class BoardTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // The four initialisers fill global tables and run in this order, once for the process.
        // They must be done before the first set(), as the tests compare boards with the score and
        // key tables.
        static const bool done = (bitboard_init(), psq_score_init(), zobrist_init(), cyclic_init(), true);
        (void)done;
    }

    void set(const std::string &fen, bool chess960 = false)
    {
        std::vector<char> text(fen.begin(), fen.end());
        // The heap copy ends right at its terminator, so a parser that reads on past it leaves the
        // block, which a memory checker can report. The copy is gone when set() returns.
        text.push_back('\0');
        set_board(&board, text.data(), chess960, &stack);
    }

    // Everything a FEN can break: the bitboards, counts and sums against the mailbox.
    void expect_consistent() const
    {
        // Everything is counted again from the mailbox alone, so a piece that the parser put into
        // one representation but not into another shows up as a difference.
        bitboard_t all = 0, by_type[8] = {}, by_color[2] = {};
        int counts[16] = {};
        uint32_t psq = 0;
        for (square_t sq = 0; sq < 64; ++sq) {
            const piece_t p = board.mailbox[sq];
            if (p == NO_PIECE) continue;
            // A blank in PieceIndexes marks a code that is no piece. A failed ASSERT leaves only
            // this helper; the calling test goes on.
            ASSERT_NE(PieceIndexes[p], ' ');
            all |= square_bb(sq);
            by_type[piece_type(p)] |= square_bb(sq);
            by_color[piece_color(p)] |= square_bb(sq);
            counts[p]++;
            // Slots 0 and 8 belong to no piece and hold the number of all pieces of White and of
            // Black, 16 each at the start.
            counts[piece_color(p) * 8]++;
            // Unsigned arithmetic wraps without undefined behaviour, which matters for malformed
            // boards with as many as 64 queens.
            psq += uint32_t(PsqScore[p][sq]);
        }
        EXPECT_EQ(board.piecetype_bb[ALL_PIECES], all);
        for (piecetype_t t = PAWN; t <= KING; ++t) EXPECT_EQ(board.piecetype_bb[t], by_type[t]);
        // 7 lies beyond KING and is no piece type, so its bitboard must stay empty.
        EXPECT_EQ(board.piecetype_bb[7], 0u);
        EXPECT_EQ(board.color_bb[WHITE], by_color[WHITE]);
        EXPECT_EQ(board.color_bb[BLACK], by_color[BLACK]);
        for (int p = 0; p < 16; ++p) EXPECT_EQ(board.piece_count[p], counts[p]);
        EXPECT_EQ(uint32_t(board.psq_score), psq);
        EXPECT_EQ(board.stack, &stack);
        EXPECT_EQ(board.pawn_cache, nullptr);
        // The square is later used as an index, so besides SQ_NONE only 0 to 63 may come out, even
        // from a field such as i6 or h9.
        EXPECT_TRUE(stack.ep_square == SQ_NONE || (stack.ep_square >= 0 && stack.ep_square < 64));
        EXPECT_GE(stack.castlings, 0);
        EXPECT_LT(stack.castlings, 16);
        // A bound for the written text in the worst case. 64 pieces and 7 slashes take 71
        // characters; side, castling and en passant add 10, and two counters of ten digits with
        // their spaces 22, which makes 103.
        EXPECT_LT(strlen(board_fen(&board)), 128u);
    }

    std::string fen() const { return board_fen(&board); }

    board_t board;
    // set() hands this record to set_board, and board.stack then points to it, so it has to live
    // as long as the board is used.
    boardstack_t stack;
};

TEST_F(BoardTest, StartPosition)
{
    set(StartFen);
    expect_consistent();
    EXPECT_EQ(stack.castlings, 15);
    EXPECT_EQ(board.castling_rook_square[WHITE_OO], SQ_H1);
    EXPECT_EQ(board.castling_rook_square[WHITE_OOO], SQ_A1);
    EXPECT_EQ(board.castling_rook_square[BLACK_OO], SQ_H8);
    EXPECT_EQ(board.castling_rook_square[BLACK_OOO], SQ_A8);
    // The path lists the squares that must be empty, without those of the king and the rook
    // themselves.
    EXPECT_EQ(board.castling_path[WHITE_OO], squares({SQ_F1, SQ_G1}));
    // b1 is included although the king doesn't cross it: the rook does on its way from a1 to d1.
    EXPECT_EQ(board.castling_path[WHITE_OOO], squares({SQ_B1, SQ_C1, SQ_D1}));
    EXPECT_EQ(board.castling_path[BLACK_OO], squares({SQ_F8, SQ_G8}));
    // A square's mask names the rights tied to the piece on it: both of its side for a king, one
    // for a castling rook, none for d1.
    EXPECT_EQ(board.castling_mask[SQ_E1], WHITE_CASTLING);
    EXPECT_EQ(board.castling_mask[SQ_H1], WHITE_OO);
    EXPECT_EQ(board.castling_mask[SQ_A8], BLACK_OOO);
    EXPECT_EQ(board.castling_mask[SQ_E8], BLACK_CASTLING);
    EXPECT_EQ(board.castling_mask[SQ_D1], 0);
    EXPECT_EQ(board.ply, 0);
    EXPECT_EQ(board.side_to_move, WHITE);
    EXPECT_EQ(stack.material[WHITE], 3486);
    EXPECT_EQ(stack.material[BLACK], 3486);
    // A fixed number, unlike the keys computed further down from the tables themselves. It
    // therefore also catches a change in the random numbers or in the order in which they are
    // drawn.
    EXPECT_EQ(stack.board_key, 0x0C440BF9E01F2466ull);
    EXPECT_EQ(stack.ep_square, SQ_NONE);
    EXPECT_EQ(stack.checkers, 0u);
    EXPECT_EQ(stack.prev, nullptr);
    // Both sides stand as mirror images, so their scores cancel out.
    EXPECT_EQ(board.psq_score, 0);
    EXPECT_EQ(board.piece_count[0], 16);
    EXPECT_EQ(board.piece_count[WHITE_PAWN], 8);
    EXPECT_EQ(fen(), StartFen);

    // The pawn key is made of pawns only, without kings or the side to move. Adding 40 moves a
    // square up five ranks: a2 is 8, and 48 is a7.
    hashkey_t pawns = 0, material = 0;
    for (square_t sq = SQ_A2; sq <= SQ_H2; ++sq)
        pawns ^= ZobristPsq[WHITE_PAWN][sq] ^ ZobristPsq[BLACK_PAWN][sq + 40];
    EXPECT_EQ(stack.pawn_key, pawns);
    // The material key uses the square index as a running number: the first pawn of a colour adds
    // entry 0, the eighth entry 7. It thus depends on how many pieces there are and not on where
    // they stand.
    for (piece_t p : {WHITE_PAWN, BLACK_PAWN})
        for (int k = 0; k < 8; ++k) material ^= ZobristPsq[p][k];
    for (piece_t p : {WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK})
        material ^= ZobristPsq[p][0] ^ ZobristPsq[p][1];
    for (piece_t p : {WHITE_QUEEN, WHITE_KING, BLACK_QUEEN, BLACK_KING}) material ^= ZobristPsq[p][0];
    EXPECT_EQ(stack.material_key, material);
}

TEST_F(BoardTest, SideAndCounters)
{
    struct Case {
        const char *fen;
        color_t side;
        int rule50;
        int ply;
        // What board_fen must return, or null when it has to give back the input unchanged.
        const char *written;
    };
    // The ply is twice the move number less one, plus one for Black: move 40 gives 78 with White
    // to move and 79 with Black. A missing or zero move number counts as move 1. Only a lone
    // lower-case w means White; W and white are read as Black. Any white space separates fields,
    // and fields after the sixth are ignored.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", BLACK, 0, 1, nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 5 40", WHITE, 5, 78, nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 7 40", BLACK, 7, 79, nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1", BLACK, 0, 1,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white KQkq - 0 1", BLACK, 0, 1,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", WHITE, 0, 0,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3 0", WHITE, 3, 0,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3 1"},
        {"  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tw\r\nKQkq  -  12   30 extra fields", WHITE, 12, 58,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 12 30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        set(c.fen);
        expect_consistent();
        EXPECT_EQ(board.side_to_move, c.side);
        EXPECT_EQ(stack.rule50, c.rule50);
        EXPECT_EQ(board.ply, c.ply);
        EXPECT_EQ(fen(), c.written ? c.written : c.fen);
    }

    set(StartFen);
    const hashkey_t white = stack.board_key;
    set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    // Castling rights and pieces are the same, so the side to move must be the only difference
    // between the keys.
    EXPECT_EQ(stack.board_key, white ^ ZobristBlackToMove);
}

TEST_F(BoardTest, EnPassantOnlyWhenCapturable)
{
    set("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // No black pawn attacks e3, so the square is dropped.
    EXPECT_EQ(stack.ep_square, SQ_NONE);
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    const hashkey_t key = stack.board_key;
    set("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // The dropped square must leave no trace in the key either, or the same position would have
    // two keys and a repetition could go unseen.
    EXPECT_EQ(stack.board_key, key);

    // A black pawn on d4 can take e3 en passant.
    const char *capturable = "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3";
    set(capturable);
    EXPECT_EQ(stack.ep_square, SQ_E3);
    EXPECT_EQ(fen(), capturable);
    const hashkey_t with_ep = stack.board_key;
    set("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");
    // Only the file enters the key; the rank follows from the side to move.
    EXPECT_EQ(with_ep, stack.board_key ^ ZobristEnPassant[FILE_E]);

    const char *white = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
    set(white);
    EXPECT_EQ(stack.ep_square, SQ_F6);
    EXPECT_EQ(fen(), white);

    struct Case {
        const char *fen;
        // More than a message: the loop below also reads the expected result from this text.
        const char *why;
    };
    const Case refused[] = {
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
         "the d-pawn is not beside e5? it is"},
        {"rnbqkbnr/ppp1p1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "no pawn passed d6"},
        {"rnbqkbnr/ppp1p1pp/3n4/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "d6 is occupied"},
        {"rnbqkbnr/pppnp1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "d7 is occupied"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d5 0 3", "wrong rank"},
        {"4k3/8/8/8/8/8/3Pp3/4K3 w - e3 0 1", "rank 3 with White to move"},
        {"4k3/3Pp3/8/8/8/8/8/4K3 b - d6 0 1", "rank 6 with Black to move"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq i6 0 3", "no such file"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq d 0 3", "no rank"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.fen);
        set(c.fen);
        expect_consistent();
        // The phrase "it is" marks the one case that is accepted: the pawn on e5 can take on d6,
        // since Black's pawn stands on d5 and both d6 and d7 are empty. The wording of a new case
        // must keep clear of this phrase unless its square is to be accepted as d6.
        if (std::string(c.why).find("it is") != std::string::npos)
            EXPECT_EQ(stack.ep_square, SQ_D6);
        else
            EXPECT_EQ(stack.ep_square, SQ_NONE) << c.why;
    }
}

TEST_F(BoardTest, CastlingLettersShredderAndXFen)
{
    set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
    EXPECT_EQ(stack.castlings, 15);
    // The key depends on the rights and not on the letters that granted them, so HAha and KQkq
    // give the same one.
    EXPECT_EQ(stack.board_key, 0x0C440BF9E01F2466ull);
    EXPECT_EQ(fen(), StartFen);
    set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true);
    // The chess960 flag alone decides how rights are written: by rook files when set, as KQkq when
    // not, whatever letters the input had.
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
    set(StartFen, true);
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");

    // Two rooks on one side: K takes the outer one, a file letter names the inner one.
    set("4k3/8/8/8/8/8/8/4KR1R w K - 0 1", true);
    EXPECT_EQ(board.castling_rook_square[WHITE_OO], SQ_H1);
    // Written back by file, because K in the output would not tell which of the two rooks is
    // meant.
    EXPECT_EQ(fen(), "4k3/8/8/8/8/8/8/4KR1R w H - 0 1");
    set("4k3/8/8/8/8/8/8/4KR1R w F - 0 1", true);
    EXPECT_EQ(board.castling_rook_square[WHITE_OO], SQ_F1);
    EXPECT_EQ(board.castling_path[WHITE_OO], squares({SQ_G1}));
    EXPECT_EQ(fen(), "4k3/8/8/8/8/8/8/4KR1R w F - 0 1");

    // The scan decides the side: 'K' finding only the a-rook grants the queen side.
    set("r3k3/8/8/8/8/8/8/R3K3 w Kk - 0 1");
    EXPECT_EQ(stack.castlings, WHITE_OOO | BLACK_OOO);
    EXPECT_EQ(board.castling_rook_square[WHITE_OOO], SQ_A1);
    EXPECT_EQ(board.castling_rook_square[BLACK_OOO], SQ_A8);
}

TEST_F(BoardTest, Chess960Geometry)
{
    set("1k5r/8/8/8/8/8/8/RK5R w QKk - 0 1", true);
    EXPECT_EQ(stack.castlings, WHITE_OO | WHITE_OOO | BLACK_OO);
    EXPECT_EQ(board.castling_rook_square[WHITE_OOO], SQ_A1);
    // The king goes from b1 to c1 and the rook from a1 to d1. Their own squares don't block them,
    // so only the two targets have to be empty.
    EXPECT_EQ(board.castling_path[WHITE_OOO], squares({SQ_C1, SQ_D1}));
    EXPECT_EQ(board.castling_rook_square[WHITE_OO], SQ_H1);
    EXPECT_EQ(board.castling_path[WHITE_OO], squares({SQ_C1, SQ_D1, SQ_E1, SQ_F1, SQ_G1}));
    EXPECT_EQ(board.castling_mask[SQ_B1], WHITE_CASTLING);
    EXPECT_EQ(fen(), "1k5r/8/8/8/8/8/8/RK5R w HAh - 0 1");

    // King and rook already on or next to their destinations.
    // The f-rook stands on the king's queen side, whichever letter names it.
    for (const char *f : {"6k1/8/8/8/8/8/8/5RK1 w K - 0 1", "6k1/8/8/8/8/8/8/5RK1 w Q - 0 1",
                          "6k1/8/8/8/8/8/8/5RK1 w F - 0 1"}) {
        set(f, true);
        EXPECT_EQ(stack.castlings, WHITE_OOO);
        EXPECT_EQ(board.castling_rook_square[WHITE_OOO], SQ_F1);
        // The king travels from g1 to c1 and the rook from f1 to d1. f1 is on the king's way but
        // holds the castling rook, so it is left out.
        EXPECT_EQ(board.castling_path[WHITE_OOO], squares({SQ_C1, SQ_D1, SQ_E1}));
        EXPECT_EQ(fen(), "6k1/8/8/8/8/8/8/5RK1 w F - 0 1");
    }
    set("5k2/8/8/8/8/8/8/2RK4 w Q - 0 1", true);
    // King d1 and rook c1 just change places, so no other square has to be empty.
    EXPECT_EQ(board.castling_path[WHITE_OOO], 0u);
    set("5k2/8/8/8/8/8/8/1K2R3 w K - 0 1", true);
    // e1 is missing from the king's way to g1 since the castling rook stands there.
    EXPECT_EQ(board.castling_path[WHITE_OO], squares({SQ_C1, SQ_D1, SQ_F1, SQ_G1}));
}

TEST_F(BoardTest, CastlingLetterNeedsKingAndRookOnTheBackRank)
{
    struct Case {
        const char *fen;
        int castlings;
    };
    // The rights are added up: 1 and 2 are White's king and queen side, 12 is both of Black's. In
    // the fifth case B names the knight on b1 and grants nothing, while A grants the queen side: 2
    // + 12 = 14.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", 0},          // no rooks at all
        {"r3k2r/8/8/8/8/8/8/R6R w KQkq - 0 1", 12},       // no white king
        {"r3k2r/8/8/8/8/8/4K3/R6R w KQkq - 0 1", 12},     // white king off its back rank
        {"r3k2r/8/8/8/8/8/8/R3K2R w EDkq - 0 1", 12},     // letters naming king and empty square
        {"r3k2r/8/8/8/8/8/8/RN2K2R w BAkq - 0 1", 14},    // b1 is a knight
        {"r3k2r/8/8/8/8/8/8/r3K2R w KQkq - 0 1", 13},     // a1 holds a black rook
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kx-9Q/kq - 0 1", 15}, // junk among the letters
        {"r3k2r/8/8/8/8/8/8/R3K2R w KKKK - 0 1", 1},
        {"4k3/8/8/8/8/8/8/R3K2R w kq - 0 1", 0}, // black has no rook
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        set(c.fen);
        expect_consistent();
        EXPECT_EQ(stack.castlings, c.castlings);
        for (int right : {WHITE_OO, WHITE_OOO, BLACK_OO, BLACK_OOO}) {
            if (!(stack.castlings & right)) continue;
            const square_t rsq = board.castling_rook_square[right];
            // Relies on White's two rights having lower values than Black's.
            const color_t c2 = right <= WHITE_OOO ? WHITE : BLACK;
            // A right may never stand without a rook of its own colour on the recorded square,
            // since castling moves whatever is there.
            EXPECT_EQ(board.mailbox[rsq], create_piece(c2, ROOK));
        }
    }
}

TEST_F(BoardTest, RoundTrips)
{
    // Each of these must be in the exact form that board_fen writes, because input and output are
    // compared as text.
    const char *const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/8/8/8/8/8/8/K6k b - - 99 200",
    };
    for (const char *f : fens) {
        SCOPED_TRACE(f);
        set(f);
        expect_consistent();
        EXPECT_EQ(fen(), f);
    }
    // Rights are given by rook file here, the form written in Chess960 mode. The last one has none
    // for White, whose king has left the back rank.
    const char *const fens960[] = {
        "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
        "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
        "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9",
    };
    for (const char *f : fens960) {
        SCOPED_TRACE(f);
        set(f, true);
        expect_consistent();
        EXPECT_EQ(fen(), f);
    }
}

TEST_F(BoardTest, MaterialAndPsqFollowThePieces)
{
    set("4k3/8/8/8/8/8/8/QR2K3 w - - 0 1");
    // One queen at 1078 and one rook at 490; kings add nothing, as Black's 0 shows.
    EXPECT_EQ(stack.material[WHITE], 1078 + 490);
    EXPECT_EQ(stack.material[BLACK], 0);
    EXPECT_EQ(board.psq_score, PsqScore[WHITE_QUEEN][SQ_A1] + PsqScore[WHITE_ROOK][SQ_B1] +
                                   PsqScore[WHITE_KING][SQ_E1] + PsqScore[BLACK_KING][SQ_E8]);
    // Colour-flipped positions have equal keys' material signature mirrored and negated scores.
    set("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    const scorepair_t psq = board.psq_score;
    set("rnbqkb1r/pppp1ppp/5n2/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2");
    EXPECT_EQ(board.psq_score, -psq);
}

TEST_F(BoardTest, AttackersPinsAndCheckSquares)
{
    set("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // Blockers are indexed by the colour of the king they shield, pinners by the colour of the
    // pinning slider, so one pin sets an entry for each side.
    EXPECT_EQ(stack.king_blockers[WHITE], squares({SQ_E2}));
    EXPECT_EQ(stack.pinners[BLACK], squares({SQ_E8}));
    EXPECT_EQ(stack.king_blockers[BLACK], 0u);
    EXPECT_EQ(stack.pinners[WHITE], 0u);
    EXPECT_EQ(stack.checkers, 0u);
    // The squares from which a piece of the side to move would give check, here to the king on g8.
    EXPECT_EQ(stack.check_squares[KNIGHT], squares({SQ_E7, SQ_F6, SQ_H6}));
    EXPECT_EQ(stack.check_squares[PAWN], squares({SQ_F7, SQ_H7}));
    EXPECT_EQ(stack.check_squares[ROOK], rook_moves(SQ_G8, board.piecetype_bb[ALL_PIECES]));
    EXPECT_EQ(stack.check_squares[QUEEN], stack.check_squares[ROOK] | stack.check_squares[BISHOP]);
    // A king can't give check itself, so its entry stays empty.
    EXPECT_EQ(stack.check_squares[KING], 0u);

    // A black blocker is a discovered-check candidate of Black, not a pinned piece.
    set("4r1k1/8/8/8/8/8/4n3/4K3 w - - 0 1");
    EXPECT_EQ(stack.king_blockers[WHITE], squares({SQ_E2}));
    // The rook pins nothing here: a slider counts as a pinner only if the blocker has the colour
    // of the king behind it.
    EXPECT_EQ(stack.pinners[BLACK], 0u);

    // Two pieces in between: no blocker; a second slider behind the first is no blocker either.
    set("4r1k1/8/8/8/4n3/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(stack.king_blockers[WHITE], 0u);
    set("4r1k1/8/8/8/8/4q3/4N3/4K3 w - - 0 1");
    EXPECT_EQ(stack.king_blockers[WHITE], squares({SQ_E2}));
    // Snipers are taken off the board together, so the rook behind the queen pins as well.
    EXPECT_EQ(stack.pinners[BLACK], squares({SQ_E3, SQ_E8}));

    // Checks by slider, knight and pawn.
    set("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_EQ(stack.checkers, squares({SQ_A1}));
    set("4k3/8/8/8/8/3n4/5p2/4K3 w - - 0 1");
    EXPECT_EQ(stack.checkers, squares({SQ_D3, SQ_F2}));
    set("4k3/3P4/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(stack.checkers, squares({SQ_D7}));

    set("4k3/8/8/8/8/2b5/3P4/4K1N1 w - - 0 1");
    const bitboard_t occ = board.piecetype_bb[ALL_PIECES];
    EXPECT_EQ(attackers_list(&board, SQ_E3, occ), squares({SQ_D2}));
    EXPECT_EQ(attackers_list(&board, SQ_F3, occ), squares({SQ_G1}));
    EXPECT_EQ(attackers_list(&board, SQ_E2, occ), squares({SQ_E1, SQ_G1}));
    // Attackers of both colours come back in one set: Black's bishop on c3 and White's king on e1.
    EXPECT_EQ(attackers_list(&board, SQ_D2, occ), squares({SQ_C3, SQ_E1}));
    EXPECT_EQ(attackers_list(&board, SQ_E1, occ), 0u);
    // The occupancy is the caller's and need not match the board. With d2 taken out, the diagonal
    // from c3 to e1 opens and the bishop attacks the king's square.
    EXPECT_EQ(attackers_list(&board, SQ_E1, occ ^ squares({SQ_D2})), squares({SQ_C3}));
}

// A search gets the states it can look back to: the position and those since
// the last irreversible or null move, in records of its own.
TEST_F(BoardTest, RecentStatesAreCopiedAsFarAsALookBackReaches)
{
    set(StartFen);
    // The records point at each other inside this vector, so it must keep its size from here on: a
    // reallocation would leave the prev pointers dangling.
    std::vector<boardstack_t> game(300, stack);
    for (size_t i = 0; i < game.size(); ++i) {
        game[i].prev = i ? &game[i - 1] : nullptr;
        game[i].rule50 = int(i);
        game[i].plies_since_nullmove = int(i);
        // A number of its own for each state, by which the copies are recognised below.
        game[i].board_key = 1000 + i;
    }
    // Counts up to the null prev. A copy whose last record still pointed into the game would come
    // out too long.
    const auto chain_length = [](const boardstack_t *st) {
        int length = 0;
        for (; st; st = st->prev) ++length;
        return length;
    };
    std::vector<boardstack_t> records(128);

    struct Case {
        size_t last;   // the position: game[last]
        int rule50;    // its fifty-move counter
        // One more than look_back, as the position itself is copied too: with rule50 7 there are 8
        // records.
        int copied;    // records in the copy
        int look_back; // the copy's own reach, min(rule50, plies since null move)
    };
    const Case cases[] = {
        {0, 0, 1, 0},        // a FEN of its own
        {40, 40, 41, 40},    // every state since the FEN
        {40, 7, 8, 7},       // since the last capture or pawn move only
        {200, 99, 100, 99},  // at the fifty-move limit, all of it
        {200, 150, 128, 127} // past it, as many as there is room for
    };
    for (const Case &c : cases) {
        // A copy, so that the changed counter doesn't touch the game. Its prev still leads into
        // the chain at game[last - 1].
        boardstack_t position = game[c.last];
        position.rule50 = c.rule50;
        const boardstack_t *copy = copy_recent_states(&position, records.data(), int(records.size()));
        // The position itself must be in the first record, with the older states behind it.
        ASSERT_EQ(copy, records.data());
        EXPECT_EQ(chain_length(copy), c.copied) << c.last;
        // The counters have to fit the copied chain. In the last case 150 states back would need
        // 151 records; with 128 the reach must drop to 127, or a look back would run off the end.
        EXPECT_EQ(std::min(copy->rule50, copy->plies_since_nullmove), c.look_back) << c.last;
        // The copy is the same states, newest first, and no longer the originals.
        const boardstack_t *original = &position;
        for (const boardstack_t *st = copy; st; st = st->prev, original = original->prev) {
            EXPECT_EQ(st->board_key, original->board_key) << c.last;
            // Each record must lie in the caller's buffer; a pointer to an original would carry
            // the right key as well.
            EXPECT_GE(st, records.data());
            EXPECT_LT(st, records.data() + records.size());
        }
    }
    // The source chain has to keep its links.
    EXPECT_EQ(game[40].prev, &game[39]);
}

TEST_F(BoardTest, MalformedFenIsSafe)
{
    const std::string junk(10240, 'Q');
    std::string mixed;
    // The pattern has 22 characters, so the modulo uses all of them and never the terminating
    // null, which would cut the text short.
    for (int i = 0; i < 10240; ++i) mixed += "pK8/1 -e3wbKQkqHAha9\x01\xff"[i % 22];
    // No particular position is expected of these, only one whose parts agree. They cover missing
    // fields, too many files and ranks, absent or surplus kings, counters at and beyond the
    // integer limits, and fields thousands of characters long.
    const std::string fens[] = {
        "",
        "   \t ",
        "rnbqkbnr",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
        "rnbqkbnrrnbqk/pppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRNB w KQkq - 0 1",
        "8/8/8/8/8/8/8/8/8/8/rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/KKKKKKKK/qqqqqqqq w KQkq - 0 1",
        "////////////////////////////////////////k w - - 0 1",
        "99999999/8888/k7K w - - 0 1",
        "8/8/8/8/8/8/8/8 w KQkq e3 0 1",
        "8/8/8/8/8/8/8/8 b KQkq - 0 1",
        "K7/8/8/8/8/8/8/8 w KQkq - 0 1",
        "k7/8/8/8/8/8/8/8 b KQkq - 0 1",
        "KKKKKKKK/KKKKKKKK/kkkkkkkk/kkkkkkkk/8/8/8/8 w KQkqABCDEFGH a6 0 1",
        "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 99999999999999999999",
        "4k3/8/8/8/8/8/8/4K3 b - - -99999999999999999999 -99999999999999999999",
        "4k3/8/8/8/8/8/8/4K3 w - - 2147483647 2147483647",
        "4k3/8/8/8/8/8/8/4K3 w - - 2147483648 -2147483648",
        "PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1",
        "pppppppp/PPPPPPPP/8/8/8/8/pppppppp/PPPPPPPP w - a3 0 1",
        "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1",
        "qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/kqqqqqqq b - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq h9 x y",
        "r3k2r/8/8/8/8/8/8/R3K2R w " + std::string(300, 'K') + " - 0 1",
        "0/9/x/./* w ? ? ? ?",
        "8/8/8/8/8/8/8/8 w",
        junk,
        junk + " w KQkq - 0 1",
        "rnbqkbnr/" + junk + " w KQkq - 0 1",
        mixed,
        "4k3/8/8/8/8/8/8/4K3 " + junk + " " + junk + " " + junk + " " + junk + " " + junk,
    };
    for (const std::string &f : fens) {
        // Cut to 80 characters, because the longest text here has more than 50000.
        SCOPED_TRACE(f.substr(0, 80));
        for (bool chess960 : {false, true}) {
            set(f, chess960);
            // This also writes the FEN back, so board_fen is tried on every malformed board as
            // well.
            expect_consistent();
        }
    }

    // Excess files and ranks are dropped, never wrapped onto other squares.
    set("rnbqkbnrrnbqk/pppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRNB w KQkq - 0 1");
    EXPECT_EQ(fen(), StartFen);
    set("4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 99999999999999999999");
    // Counters are capped at 1000000000. The ply made from such a move number is 1999999998, still
    // below the 32-bit limit of 2147483647.
    EXPECT_EQ(stack.rule50, 1000000000);
    EXPECT_EQ(fen(), "4k3/8/8/8/8/8/8/4K3 w - - 1000000000 1000000000");
}

} // namespace
