// SPDX-License-Identifier: GPL-3.0-or-later
// Endgame table keyed by material, and the specialised evaluators: fixed
// draws, mating formulas that drive the lone king to the edge, and scalers
// that shrink the ordinary score of drawish material.
#include "eval/endgame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/output.h"
#include "eval/kpk.h"
#include "eval/pawns.h"

endgame_entry_t EndgameTable[ENDGAME_TABLE_SIZE];
int EndgameMaxMaterial;

namespace {

constexpr color_t opponent(color_t c) { return color_t(c ^ 1); }

constexpr int relrank(color_t c, square_t sq) { return relative_rank(c, rank_of(sq)); }

// 25 in a corner, 7 on the four centre squares.
constexpr int edge_bonus(square_t sq)
{
    const int rd = rank_of(sq) < 7 - rank_of(sq) ? rank_of(sq) : 7 - rank_of(sq);
    const int fd = file_of(sq) < 7 - file_of(sq) ? file_of(sq) : 7 - file_of(sq);
    return 25 - rd * rd - fd * fd;
}

constexpr bool is_dark(square_t sq) { return (DARK_SQUARES_BB & square_bb(sq)) != 0; }

inline score_t from_strong_view(const board_t *board, color_t strong, int v)
{
    return score_t(board->side_to_move == strong ? v : -v);
}

inline square_t lone_square(const board_t *board, color_t c, piecetype_t t)
{
    return bb_first_sq(piece_bb(board, c, t));
}

// Endgame half of the ordinary score (material, placement and pawn structure)
// from the side to move's point of view.
int eg_mover(const board_t *board)
{
    uint32_t total = uint32_t(board->psq_score) + uint32_t(pawn_probe(board)->value);
    if (board->side_to_move == BLACK) total = 0u - total;
    return endgame_score(scorepair_t(total));
}

// The squares of the file of sq that a pawn of side c on sq has still to cross.
inline bitboard_t file_ahead(color_t c, square_t sq)
{
    const bitboard_t file = FILE_A_BB << file_of(sq);
    return c == WHITE ? file & (~bitboard_t(0) << sq << 1) : file & ((bitboard_t(1) << sq) - 1);
}

// Squares of the files of sq and its neighbours ahead of a pawn of side c on sq.
inline bitboard_t front_span(color_t c, square_t sq)
{
    const bitboard_t path = file_ahead(c, sq);
    return path | shift_left(path) | shift_right(path);
}

// Bitbase verdict for strong's pawn on psq, the three squares brought to the
// normal form (pawn side White, pawn on files a-d).
bool kpk_strong_wins(const board_t *board, color_t strong, square_t psq)
{
    square_t sk = get_king_square(board, strong);
    square_t wk = get_king_square(board, opponent(strong));

    if (strong == BLACK) sk ^= 56, wk ^= 56, psq ^= 56;
    if (file_of(psq) >= FILE_E) sk ^= 7, wk ^= 7, psq ^= 7;

    const color_t stm = board->side_to_move == strong ? WHITE : BLACK;
    return kpk_is_winning(kpk_index(sk, wk, stm, psq));
}

// The most advanced of strong's pawns, all of which stand on one file.
square_t leading_pawn(const board_t *board, color_t strong)
{
    const bitboard_t pawns = piece_bb(board, strong, PAWN);
    return strong == WHITE ? square_t(63 - __builtin_clzll(pawns)) : bb_first_sq(pawns);
}

// The ordinary score, or a draw when all strong's pawns stand on the given
// rook file and the king and pawn ending of the leading one is not won.
score_t scale_rook_file_pawns(const board_t *board, color_t strong, bitboard_t rook_file)
{
    const bitboard_t pawns = piece_bb(board, strong, PAWN);

    if ((pawns & ~rook_file) == 0 && !kpk_strong_wins(board, strong, leading_pawn(board, strong))) return 0;
    return score_t(eg_mover(board));
}

} // namespace

// ---------------------------------------------------------------- table

void add_colored_entry(color_t winningColor, const char *whitePieces, const char *blackPieces,
                       endgame_evaluator_t evaluator)
{
    char lower[16] = {};
    const int black_count = int(strlen(blackPieces));
    const int white_count = int(strlen(whitePieces));

    for (int i = 0; i < black_count && i < 15; ++i) lower[i] = char(blackPieces[i] - 'A' + 'a');

    char fen[128];
    snprintf(fen, sizeof(fen), "8/%s%d/8/8/8/8/%s%d/8 w - - 0 1", lower, 8 - black_count, whitePieces,
             8 - white_count);

    board_t board;
    boardstack_t stack;
    set_board(&board, fen, false, &stack);

    const hashkey_t key = stack.material_key;
    endgame_entry_t *entry = &EndgameTable[key & (ENDGAME_TABLE_SIZE - 1)];

    if (entry->key != 0) fatal_error("Error: key conflicts in endgame table", 0);
    entry->key = key;
    entry->evaluator = evaluator;
    if (stack.material[WHITE] + stack.material[BLACK] > EndgameMaxMaterial)
        EndgameMaxMaterial = stack.material[WHITE] + stack.material[BLACK];
    entry->winningColor = winningColor;
}

void add_endgame_entry(const char *name, endgame_evaluator_t evaluator)
{
    char stronger[16] = {};
    const char *split = strchr(name, 'v');
    const size_t length = size_t(split - name);

    memcpy(stronger, name, length < 15 ? length : 15);
    add_colored_entry(WHITE, stronger, split + 1, evaluator);
    add_colored_entry(BLACK, split + 1, stronger, evaluator);
}

void init_endgame_table(void)
{
    memset(EndgameTable, 0, sizeof(EndgameTable));
    EndgameMaxMaterial = 0;

    add_colored_entry(WHITE, "K", "K", eval_draw);
    add_endgame_entry("KPvK", eval_kpk);
    add_endgame_entry("KNvK", eval_draw);
    add_endgame_entry("KBvK", eval_draw);
    add_endgame_entry("KNNvK", eval_draw);
    add_endgame_entry("KBvKN", eval_draw);
    add_endgame_entry("KRvKP", eval_krkp);
    add_endgame_entry("KRvKN", eval_krkn);
    add_endgame_entry("KRvKB", eval_krkb);
    add_colored_entry(WHITE, "KN", "KN", eval_draw);
    add_colored_entry(WHITE, "KB", "KB", eval_draw);
    add_endgame_entry("KQvKR", eval_kqkr);
    add_endgame_entry("KQvKP", eval_kqkp);
    add_endgame_entry("KBBvKB", eval_draw);
    add_endgame_entry("KNNvKP", eval_knnkp);
    add_endgame_entry("KRPvKR", eval_krpkr);
    add_endgame_entry("KNPvKN", eval_kmpkn);
    add_endgame_entry("KBPvKN", eval_kmpkn);
    add_endgame_entry("KNPvKB", eval_kmpkb);
    add_endgame_entry("KBPvKB", eval_kmpkb);
    add_endgame_entry("KPPvK", eval_kpsk);
    add_endgame_entry("KPPPvK", eval_kpsk);
    add_endgame_entry("KPPPPvK", eval_kpsk);
    add_endgame_entry("KPPPPPvK", eval_kpsk);
    add_endgame_entry("KBPvK", eval_kbpsk);
    add_endgame_entry("KBPPvK", eval_kbpsk);
    add_endgame_entry("KBPPPvK", eval_kbpsk);
    add_endgame_entry("KBPPPPvK", eval_kbpsk);
    add_endgame_entry("KBPPPPPvK", eval_kbpsk);
    add_endgame_entry("KBNvK", eval_kbnk);
}

// ---------------------------------------------------------------- evaluators

score_t eval_draw(const board_t *, color_t) { return 0; }

score_t eval_kxk(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t sk = get_king_square(board, strong);
    const square_t wk = get_king_square(board, weak);

    // The weak side has a bare king, so its only moves are king steps to
    // unattacked squares (seen through the king, which moves away).
    if (board->side_to_move == weak && !board->stack->checkers) {
        const bitboard_t occupancy = occupancy_bb(board) ^ square_bb(wk);
        bool can_move = false;

        for (bitboard_t b = PseudoMoves[KING][wk] & ~board->color_bb[weak]; b && !can_move;)
            can_move = !(attackers_list(board, bb_pop_first_sq(&b), occupancy) & board->color_bb[strong]);
        if (!can_move) return 0;
    }

    int v = board->stack->material[strong] + PawnMgScore * popcount(board->piecetype_bb[PAWN]) + 70 -
            10 * SquareDistance[sk][wk] + 2 * edge_bonus(wk);

    const bitboard_t bishops = piece_bb(board, strong, BISHOP);
    const bitboard_t knights = piece_bb(board, strong, KNIGHT);

    if (piece_bb(board, strong, QUEEN) || piece_bb(board, strong, ROOK) || (knights && bishops) ||
        ((bishops & DARK_SQUARES_BB) && (bishops & ~DARK_SQUARES_BB)) || popcount(knights) >= 3)
        v += 10000;

    return from_strong_view(board, strong, v);
}

score_t eval_kpk(const board_t *board, color_t strong)
{
    const square_t psq = lone_square(board, strong, PAWN);

    if (!kpk_strong_wins(board, strong, psq)) return 0;

    // Normalised rank: the pawn's rank as seen from its own side.
    return from_strong_view(board, strong, 10162 + 3 * relrank(strong, psq));
}

score_t eval_kqkp(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t sk = get_king_square(board, strong);
    const square_t wk = get_king_square(board, weak);
    const square_t psq = lone_square(board, weak, PAWN);
    const int file = file_of(psq);

    int v = -10 * SquareDistance[sk][wk];

    // A rook or bishop pawn on its seventh rank with its king beside it holds
    // the draw (stalemate tricks); any other pawn falls.
    if (relrank(weak, psq) == RANK_7 && SquareDistance[wk][psq] == 1 &&
        (file == FILE_A || file == FILE_C || file == FILE_F || file == FILE_H))
        v += 70;
    else
        v += 1731;

    return from_strong_view(board, strong, v);
}

score_t eval_kqkr(const board_t *board, color_t strong)
{
    const square_t sk = get_king_square(board, strong);
    const square_t wk = get_king_square(board, opponent(strong));

    return from_strong_view(board, strong, 919 + 2 * edge_bonus(wk) - 10 * SquareDistance[sk][wk]);
}

score_t eval_kbnk(const board_t *board, color_t strong)
{
    const square_t sk = get_king_square(board, strong);
    const square_t wk = get_king_square(board, opponent(strong));

    // Mirror the ranks for a dark bishop so that its mating corners (a1, h8)
    // score like the light bishop's (a8, h1).
    const square_t t = is_dark(lone_square(board, strong, BISHOP)) ? wk ^ 56 : wk;
    const int corner_distance = abs(file_of(t) - rank_of(t));

    return from_strong_view(board, strong, 10784 + 100 * corner_distance - 10 * SquareDistance[sk][wk]);
}

score_t eval_krkb(const board_t *board, color_t strong)
{
    return from_strong_view(board, strong, 2 * edge_bonus(get_king_square(board, opponent(strong))));
}

score_t eval_krkn(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t wk = get_king_square(board, weak);
    const square_t knight = lone_square(board, weak, KNIGHT);

    return from_strong_view(board, strong, 10 + 2 * edge_bonus(wk) + 10 * SquareDistance[wk][knight]);
}

score_t eval_knnkp(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t wk = get_king_square(board, weak);
    const square_t psq = lone_square(board, weak, PAWN);

    return from_strong_view(board, strong, PawnEgScore + 2 * edge_bonus(wk) - 5 * relrank(weak, psq));
}

score_t eval_krkp(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t sk = get_king_square(board, strong);
    const square_t wk = get_king_square(board, weak);
    const square_t rook = lone_square(board, strong, ROOK);
    const square_t psq = lone_square(board, weak, PAWN);
    const square_t push = weak == WHITE ? psq + 8 : psq - 8;
    const square_t queening = create_sq(file_of(psq), weak == WHITE ? RANK_8 : RANK_1);
    const int weakToMove = board->side_to_move == weak;
    const int strongToMove = 1 - weakToMove;
    const int strong_to_pawn = SquareDistance[sk][psq];
    const int weak_to_pawn = SquareDistance[wk][psq];

    // The strong king stands in front of the pawn: it falls.
    if (file_ahead(weak, psq) & square_bb(sk))
        return from_strong_view(board, strong, RookEgScore - strong_to_pawn);

    if (weak_to_pawn >= 3 + weakToMove) {
        // The pawn is too far from its king and the rook is safe: it falls.
        if (SquareDistance[wk][rook] > 2)
            return from_strong_view(board, strong, RookEgScore - strong_to_pawn);
    }
    // Ranks from strong's side: the weak king escorts its pawn near the
    // queening rank while the strong king is far behind: nearly a draw.
    else if (weak_to_pawn == 1 && strong_to_pawn >= 3 + strongToMove && relrank(strong, wk) <= 2 &&
             relrank(strong, sk) > 2)
        return from_strong_view(board, strong, 4 * (10 - strong_to_pawn));

    const int v =
        4 * (25 + SquareDistance[wk][push] + SquareDistance[psq][queening] - SquareDistance[sk][push]);
    return from_strong_view(board, strong, v);
}

score_t eval_krpkr(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t psq = lone_square(board, strong, PAWN);
    const square_t wk = get_king_square(board, weak);
    const int u = relrank(strong, psq);
    const int w = relrank(strong, wk);
    const int a = relrank(strong, get_king_square(board, strong));
    const int b = relrank(strong, lone_square(board, weak, ROOK));
    const int file = file_of(psq);
    const int weakToMove = board->side_to_move == weak;
    const int eg = eg_mover(board);

    // Unless the weak king blocks the pawn's path, the position is a normal one.
    if (abs(file_of(wk) - file) > 1 || w <= u) return score_t(eg);

    if (w == 5 || w == 6) {
        if (b == 4 && a <= 3) return score_t(u > 3 ? eg / 2 : eg / 64);
        if (b == 0 && u == 4) return score_t(eg / 64);
    }
    if (w <= 5) return score_t(eg / 2);
    if (b == 5 && a <= 4) return score_t(u <= 4 ? eg / 64 : eg / 2);
    if (b <= 1 && u == 5) return score_t(eg / 64);
    if (w == 7 && b == 7) {
        const bool knight_file = file <= FILE_B || file >= FILE_G;
        return score_t(knight_file || a + weakToMove <= 4 ? eg / 16 : eg / 2);
    }
    return score_t(eg / 2);
}

// Minor piece and pawn against a minor piece: drawish when the weak side
// controls the pawn's path.
template <piecetype_t Defender> score_t eval_minor_pawn_vs_minor(const board_t *board, color_t strong)
{
    const color_t weak = opponent(strong);
    const square_t psq = lone_square(board, strong, PAWN);
    const square_t wk = get_king_square(board, weak);
    const square_t defender = lone_square(board, weak, Defender);
    const bitboard_t path = file_ahead(strong, psq);
    const bitboard_t front = front_span(strong, psq);
    const int eg = eg_mover(board);

    if (path & square_bb(wk)) return score_t(eg / 16);

    const bitboard_t covered =
        Defender == BISHOP ? bishop_moves(defender, occupancy_bb(board)) : PseudoMoves[KNIGHT][defender];
    if (covered & path) return score_t(eg / 8);

    if ((front & square_bb(wk)) && !(front & square_bb(get_king_square(board, strong))) &&
        board->side_to_move == weak)
        return score_t(eg / 4);

    return score_t(eg);
}

score_t eval_kmpkb(const board_t *board, color_t strong)
{
    return eval_minor_pawn_vs_minor<BISHOP>(board, strong);
}

score_t eval_kmpkn(const board_t *board, color_t strong)
{
    return eval_minor_pawn_vs_minor<KNIGHT>(board, strong);
}

score_t eval_kpsk(const board_t *board, color_t strong)
{
    const bitboard_t pawns = piece_bb(board, strong, PAWN);

    if ((pawns & ~FILE_A_BB) == 0) return scale_rook_file_pawns(board, strong, FILE_A_BB);
    if ((pawns & ~FILE_H_BB) == 0) return scale_rook_file_pawns(board, strong, FILE_H_BB);
    return score_t(eg_mover(board));
}

score_t eval_kbpsk(const board_t *board, color_t strong)
{
    // Rook pawns draw when the bishop cannot cover the queening square.
    const square_t a_queening = strong == WHITE ? SQ_A8 : SQ_A1;
    const bool bishop_dark = is_dark(lone_square(board, strong, BISHOP));
    const bitboard_t rook_file = is_dark(a_queening) != bishop_dark ? FILE_A_BB : FILE_H_BB;

    return scale_rook_file_pawns(board, strong, rook_file);
}
