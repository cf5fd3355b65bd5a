// SPDX-License-Identifier: GPL-3.0-or-later
// Making and taking back moves and null moves; the state record of every move
// is filled incrementally, so taking a move back only relinks to the previous one.
#include "core/move.h"

#include <initializer_list>

#include "core/tt.h"
#include "core/zobrist.h"

// All removals before all placements, so that Chess960 castlings whose squares
// overlap (king onto the rook's square, a piece staying put) come out right.
// Returns the king's destination.
static inline square_t do_castling(board_t *board, color_t us, square_t king_from, square_t rook_from)
{
    const bool king_side = king_from < rook_from;
    const square_t kdest = castling_king_dest(us, king_side);
    const square_t rdest = castling_rook_dest(us, king_side);
    const piece_t king = board->mailbox[king_from];
    const piece_t rook = board->mailbox[rook_from];

    remove_piece(board, king, king_from);
    remove_piece(board, rook, rook_from);
    // Both origin squares are emptied before either piece is placed. With the king on g1 and the
    // rook on h1 the king's destination is g1 again, and clearing afterwards would wipe it.
    board->mailbox[king_from] = board->mailbox[rook_from] = NO_PIECE;
    put_piece(board, king, kdest);
    put_piece(board, rook, rdest);
    return kdest;
}

// The move holds only the two origin squares, so the destinations are derived again with the same
// king-side test. Removals again precede placements, because the squares may overlap.
static inline void undo_castling(board_t *board, color_t us, square_t king_from, square_t rook_from)
{
    const bool king_side = king_from < rook_from;
    const square_t kdest = castling_king_dest(us, king_side);
    const square_t rdest = castling_rook_dest(us, king_side);
    const piece_t king = board->mailbox[kdest];
    const piece_t rook = board->mailbox[rdest];

    remove_piece(board, king, kdest);
    remove_piece(board, rook, rdest);
    board->mailbox[kdest] = board->mailbox[rdest] = NO_PIECE;
    put_piece(board, king, king_from);
    put_piece(board, rook, rook_from);
}

// The caller supplies next, which is linked into the state chain and must stay alive until the
// move is undone. gives_check must be right: when false, checkers is set to 0 without looking.
void do_move_gc(board_t *board, move_t move, boardstack_t *next, bool gives_check)
{
    const color_t us = board->side_to_move;
    const color_t them = color_t(us ^ 1);
    const square_t from = from_sq(move);
    square_t to = to_sq(move);
    const piece_t piece = board->mailbox[from];
    boardstack_t *const prev = board->stack;
    // XOR undoes itself, so the key is carried forward by XORing out what leaves a square and
    // XORing in what arrives.
    hashkey_t key = prev->board_key ^ ZobristBlackToMove;

    next->castlings = prev->castlings;
    next->rule50 = prev->rule50 + 1;
    next->plies_since_nullmove = prev->plies_since_nullmove + 1;
    next->ep_square = SQ_NONE;
    next->pawn_key = prev->pawn_key;
    next->material[WHITE] = prev->material[WHITE];
    next->material[BLACK] = prev->material[BLACK];
    next->material_key = prev->material_key;
    next->prev = prev;
    board->ply++;
    board->stack = next;

    // An en passant target square is empty, so the pawn is named outright. A castling move has the
    // rook's square as its target, so this briefly holds the mover's own rook.
    piece_t captured = move_type(move) == EN_PASSANT ? create_piece(them, PAWN) : board->mailbox[to];

    if (move_type(move) == CASTLING) {
        const piece_t rook = captured;
        const square_t rdest = castling_rook_dest(us, from < to);

        // From here on, to is the king's destination, as the king's key update below needs. The
        // rook's origin must therefore be read from the move again.
        to = do_castling(board, us, from, to);
        key ^= ZobristPsq[rook][to_sq(move)] ^ ZobristPsq[rook][rdest];
        captured = NO_PIECE;
    } else if (captured != NO_PIECE) {
        square_t capsq = to;

        if (move_type(move) == EN_PASSANT) {
            // White e5xd6 en passant has to = 43, and the captured pawn stands on 43 - 8 = 35
            // (d5). No piece lands there, so its mailbox entry is cleared by hand.
            capsq = us == WHITE ? to - 8 : to + 8;
            board->mailbox[capsq] = NO_PIECE;
        }
        if (piece_type(captured) == PAWN)
            next->pawn_key ^= ZobristPsq[captured][capsq];
        else
            next->material[them] -= PieceScores[0][captured];
        remove_piece(board, captured, capsq);
        next->rule50 = 0;
        key ^= ZobristPsq[captured][capsq];
        // The material key holds one term per piece, indexed 0 to count - 1. Capturing one of two
        // knights leaves a count of 1, so term 1 drops out; this must follow remove_piece.
        next->material_key ^= ZobristPsq[captured][board->piece_count[captured]];
    }

    key ^= ZobristPsq[piece][from] ^ ZobristPsq[piece][to];

    if (prev->ep_square != SQ_NONE) key ^= ZobristEnPassant[file_of(prev->ep_square)];

    if (next->castlings) {
        // The origin covers king and rook moves, the target a rook captured at home: Rh1xh8 can
        // cost both sides their king-side right.
        const int lost = board->castling_mask[from] | board->castling_mask[to];

        if (lost) {
            // XORing just the lost subset relies on the entry for a set of rights being the XOR of
            // its single rights' entries, and zero for the empty set.
            key ^= ZobristCastling[next->castlings & lost];
            next->castlings &= ~lost;
        }
    }

    if (move_type(move) != CASTLING) move_piece(board, piece, from, to);

    if (piece_type(piece) == PAWN) {
        // Only a double step gives 16: e2-e4 is 12 ^ 28 = 16, while e2-e3 is 12 ^ 20 = 24.
        if ((from ^ to) == 16) {
            const square_t epsq = us == WHITE ? to - 8 : to + 8;

            // The squares our pawn would attack from epsq are those from which an enemy pawn
            // attacks it. Without such a pawn no square is recorded, so otherwise equal positions
            // keep equal keys.
            if (PawnMoves[us][epsq] & piece_bb(board, them, PAWN)) {
                next->ep_square = int16_t(epsq);
                key ^= ZobristEnPassant[file_of(epsq)];
            }
        } else if (move_type(move) == PROMOTION) {
            const piece_t promoted = create_piece(us, promotion_type(move));

            // The pawn has already moved to the last rank and is exchanged there. The extra pawn
            // terms for that square cancel those XORed in by the general code, leaving only the
            // pawn's removal from its origin.
            remove_piece(board, piece, to);
            put_piece(board, promoted, to);
            key ^= ZobristPsq[promoted][to] ^ ZobristPsq[piece][to];
            next->pawn_key ^= ZobristPsq[piece][to];
            next->material[us] += PieceScores[0][promoted];
            next->material_key ^= ZobristPsq[promoted][board->piece_count[promoted] - 1] ^
                                  ZobristPsq[piece][board->piece_count[piece]];
        }
        next->rule50 = 0;
        next->pawn_key ^= ZobristPsq[piece][from] ^ ZobristPsq[piece][to];
    }

    // No prefetch here: the search asks for the child's cluster from key_after
    // as soon as it has chosen the move, long before this point.
    next->board_key = key;
    next->captured_piece = captured;

    next->checkers = gives_check ? attackers_list(board, get_king_square(board, them), occupancy_bb(board)) &
                                       board->color_bb[us]
                                 : 0;

    board->side_to_move = them;
    set_check(board, next);

    // Only positions with the same side to move, inside the reversible window
    // and after the last null move, can repeat this one.
    next->repetition = 0;
    // The smaller counter also keeps the walk inside the chain: a FEN may start with rule50 at 30
    // and no earlier records, but plies_since_nullmove starts at 0.
    const int end = next->rule50 < next->plies_since_nullmove ? next->rule50 : next->plies_since_nullmove;

    if (end >= 4) {
        // This is two plies back; the loop steps two more before its first comparison, at distance
        // 4.
        const boardstack_t *st = prev->prev;

        for (int d = 4; d <= end; d += 2) {
            st = st->prev->prev;
            if (st->board_key == key) {
                // The distance is negative when the earlier position was itself a repetition,
                // which marks at least a third occurrence.
                next->repetition = st->repetition ? -d : d;
                break;
            }
        }
    }
}

void undo_move(board_t *board, move_t move)
{
    const color_t us = color_t(board->side_to_move ^ 1);
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);
    const boardstack_t *st = board->stack;

    board->side_to_move = us;

    // The promoted piece turns back into a pawn first, so that the ordinary move back below
    // carries a pawn.
    if (move_type(move) == PROMOTION) {
        remove_piece(board, board->mailbox[to], to);
        put_piece(board, create_piece(us, PAWN), to);
    }

    if (move_type(move) == CASTLING)
        undo_castling(board, us, from, to);
    else {
        // The mover must leave the target before the captured piece returns to that same square.
        move_piece(board, board->mailbox[to], to, from);
        if (st->captured_piece != NO_PIECE) {
            const square_t capsq = move_type(move) != EN_PASSANT ? to : us == WHITE ? to - 8 : to + 8;

            put_piece(board, st->captured_piece, capsq);
        }
    }

    board->ply--;
    board->stack = st->prev;
}

// The checkers are copied, not recomputed, so the side to move must not be in check. The ply
// counter stays unchanged, here and in the undo.
void do_null_move(board_t *board, boardstack_t *next)
{
    boardstack_t *const prev = board->stack;

    *next = *prev;
    next->prev = prev;
    board->stack = next;

    if (next->ep_square != SQ_NONE) {
        next->board_key ^= ZobristEnPassant[file_of(next->ep_square)];
        next->ep_square = SQ_NONE;
    }
    next->board_key ^= ZobristBlackToMove;
    tt_prefetch(next->board_key);

    next->rule50++;
    // Zero stops later repetition scans from crossing the null move, although rule50 keeps
    // counting.
    next->plies_since_nullmove = 0;
    board->side_to_move ^= 1;
    set_check(board, next);
    next->repetition = 0;
}

void undo_null_move(board_t *board)
{
    board->stack = board->stack->prev;
    board->side_to_move ^= 1;
}

// Rebuilds sets, counts, scores and keys from the mailbox alone and compares them with the
// incrementally kept values; the first mismatch returns false.
bool board_is_ok(const board_t *board)
{
    bitboard_t type_bb[PIECETYPE_NB] = {};
    bitboard_t color_bb[2] = {};
    int count[PIECE_NB] = {};
    scorepair_t psq = 0;
    hashkey_t key = 0;
    hashkey_t pawn_key = 0;
    hashkey_t material_key = 0;
    int material[2] = {};
    const boardstack_t *st = board->stack;

    for (square_t sq = 0; sq < SQUARE_NB; ++sq) {
        const piece_t piece = board->mailbox[sq];

        if (piece == NO_PIECE) continue;
        if (piece_type(piece) < PAWN || piece_type(piece) > KING) return false;
        type_bb[ALL_PIECES] |= square_bb(sq);
        type_bb[piece_type(piece)] |= square_bb(sq);
        color_bb[piece_color(piece)] |= square_bb(sq);
        count[piece]++;
        // Slots 0 and 8 hold the total number of pieces of White and Black, and are compared with
        // piece_count like the rest.
        count[piece_color(piece) * 8]++;
        psq += PsqScore[piece][sq];
        key ^= ZobristPsq[piece][sq];
        if (piece_type(piece) == PAWN) pawn_key ^= ZobristPsq[piece][sq];
        if (piece_type(piece) != PAWN && piece_type(piece) != KING)
            material[piece_color(piece)] += PieceScores[0][piece];
    }
    for (const color_t c : {WHITE, BLACK})
        for (piecetype_t t = PAWN; t <= KING; ++t)
            for (int k = 0; k < count[create_piece(c, t)]; ++k)
                material_key ^= ZobristPsq[create_piece(c, t)][k];

    for (int t = 0; t < PIECETYPE_NB; ++t)
        if (type_bb[t] != board->piecetype_bb[t]) return false;
    for (int c = 0; c < 2; ++c)
        if (color_bb[c] != board->color_bb[c] || material[c] != st->material[c]) return false;
    for (int p = 0; p < PIECE_NB; ++p)
        if (count[p] != board->piece_count[p]) return false;
    // The king counts must be settled before the king square is looked up for the checkers below.
    if (count[WHITE_KING] != 1 || count[BLACK_KING] != 1 || psq != board->psq_score) return false;

    if (st->ep_square != SQ_NONE) {
        if (st->ep_square < 0 || st->ep_square >= SQUARE_NB) return false;
        key ^= ZobristEnPassant[file_of(st->ep_square)];
    }
    if (board->side_to_move == BLACK) key ^= ZobristBlackToMove;
    key ^= ZobristCastling[st->castlings & ANY_CASTLING];

    const color_t us = board->side_to_move;
    const bitboard_t checkers =
        attackers_list(board, get_king_square(board, us), type_bb[ALL_PIECES]) & color_bb[us ^ 1];

    return key == st->board_key && pawn_key == st->pawn_key && material_key == st->material_key &&
           checkers == st->checkers;
}
