// SPDX-License-Identifier: GPL-3.0-or-later
// FEN reading, checking and writing, the first state record of a position
// (checkers, pins, keys, material) and the copies of its recent states.
#include "core/board.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/move.h"
#include "core/psq.h"
#include "core/text.h"
#include "core/zobrist.h"

board_t Board;

static char fenBuffer[128];

// A FEN counter, saturated far below the int limits so that later ply
// arithmetic cannot overflow; 0 for anything that is no number.
static int read_counter(std::string_view field)
{
    constexpr int64_t Limit = 1000000000;
    integer_t number;
    return parse_integer(field, &number) ? int(clamp_integer(number, -Limit, Limit)) : 0;
}

// Ranks and files are tracked apart, so that a rank with too many files or a
// surplus '/' can only drop pieces, never place them off the board.
static void read_placement(board_t *board, std::string_view placement)
{
    int rank = RANK_8;
    int file = FILE_A;

    for (const char c : placement) {
        if (c >= '1' && c <= '8')
            file = file + (c - '0') > 8 ? 8 : file + (c - '0');
        else if (c == '/') {
            --rank;
            file = FILE_A;
        } else if (c != ' ' && c != '\0' && strchr(PieceIndexes, c)) {
            if (rank >= RANK_1 && file <= FILE_H)
                put_piece(board, piece_t(strchr(PieceIndexes, c) - PieceIndexes), create_sq(file, rank));
            if (file < 8) ++file;
        }
        if (rank < RANK_1) break;
    }
}

static std::string placement_problem(std::string_view placement)
{
    char problem[64] = "";
    int rank = RANK_8;
    int squares = 0;

    for (const char c : placement) {
        if (c == '/') {
            if (squares != 8) break;
            if (--rank < RANK_1) return "the placement has more than 8 ranks";
            squares = 0;
        } else if (c >= '1' && c <= '9')
            squares += c - '0';
        else if (c != ' ' && c != '\0' && strchr(PieceIndexes, c))
            ++squares;
        else {
            snprintf(problem, sizeof problem, "unknown piece letter %c", c);
            return problem;
        }
    }
    if (squares != 8)
        snprintf(problem, sizeof problem, "rank %d has %d squares", rank + 1, squares);
    else if (rank != RANK_1)
        snprintf(problem, sizeof problem, "the placement has %d ranks", 8 - rank);
    return problem;
}

static bool is_counter(std::string_view field)
{
    integer_t number;
    return parse_integer(field, &number) && field[0] >= '0' && field[0] <= '9';
}

std::string fen_syntax_problem(std::string_view fen)
{
    std::string_view fields[6];
    int count = 0;

    while (count < 6 && !(fields[count] = next_token(&fen)).empty()) ++count;
    if (count == 0) return "no placement";

    if (std::string problem = placement_problem(fields[0]); !problem.empty()) return problem;
    if (count > 1 && fields[1] != "w" && fields[1] != "b")
        return "side to move " + std::string(fields[1]) + " is neither w nor b";
    if (count > 2 && fields[2] != "-" &&
        fields[2].find_first_not_of("KQkqABCDEFGHabcdefgh") != std::string_view::npos)
        return "castling field " + std::string(fields[2]) + " is not one";
    if (count > 3 && fields[3] != "-" &&
        (fields[3].size() != 2 || fields[3][0] < 'a' || fields[3][0] > 'h' || fields[3][1] < '1' ||
         fields[3][1] > '8'))
        return "en passant field " + std::string(fields[3]) + " is no square";
    if (count > 4 && !is_counter(fields[4]))
        return "halfmove clock " + std::string(fields[4]) + " is no number";
    if (count > 5 && !is_counter(fields[5])) return "move number " + std::string(fields[5]) + " is no number";
    return "";
}

void set_castling(board_t *board, color_t c, square_t rsq)
{
    const bitboard_t kings = piece_bb(board, c, KING);

    if (!kings) return;

    const square_t ksq = bb_first_sq(kings);
    const int right = ksq < rsq ? WHITE_OO << (2 * c) : WHITE_OOO << (2 * c);
    const square_t kdest = castling_king_dest(c, ksq < rsq);
    const square_t rdest = castling_rook_dest(c, ksq < rsq);

    board->stack->castlings |= right;
    board->castling_mask[ksq] |= right;
    board->castling_mask[rsq] |= right;
    board->castling_rook_square[right] = int16_t(rsq);
    board->castling_path[right] =
        (between_bb(ksq, kdest) | between_bb(rsq, rdest) | square_bb(kdest) | square_bb(rdest)) &
        ~(square_bb(ksq) | square_bb(rsq));
}

// A letter grants a right only with the king on its back rank and a rook of
// the side on the square the letter designates; anything else is skipped.
static void read_castling(board_t *board, std::string_view field)
{
    for (const char letter : field) {
        const color_t c = islower((unsigned char)letter) ? BLACK : WHITE;
        const char upper = char(toupper((unsigned char)letter));

        const bitboard_t kings = piece_bb(board, c, KING);
        const square_t back_rank = c * 56;
        const piece_t rook = create_piece(c, ROOK);
        square_t rsq = SQ_NONE;

        if (!kings || rank_of(bb_first_sq(kings)) != rank_of(back_rank)) continue;

        if (upper == 'K') {
            for (int file = FILE_H; file >= FILE_A && rsq == SQ_NONE; --file)
                if (board->mailbox[back_rank + file] == rook) rsq = back_rank + file;
        } else if (upper == 'Q') {
            for (int file = FILE_A; file <= FILE_H && rsq == SQ_NONE; ++file)
                if (board->mailbox[back_rank + file] == rook) rsq = back_rank + file;
        } else if (upper >= 'A' && upper <= 'H') {
            if (board->mailbox[back_rank + (upper - 'A')] == rook) rsq = back_rank + (upper - 'A');
        }

        if (rsq != SQ_NONE) set_castling(board, c, rsq);
    }
}

// The square stays only if an en passant capture onto it is pseudo-legal: a
// pawn of the side to move attacks it, the pawn that just passed it stands in
// front of it, and the square and the pawn's origin are empty.
static int16_t read_en_passant(const board_t *board, std::string_view field)
{
    if (field.size() < 2 || field[0] < 'a' || field[0] > 'h' || (field[1] != '3' && field[1] != '6'))
        return SQ_NONE;

    const color_t us = board->side_to_move;
    // Rank 6 follows a black double step (White to move), rank 3 a white one.
    if (field[1] != (us == WHITE ? '6' : '3')) return SQ_NONE;
    const square_t sq = create_sq(field[0] - 'a', field[1] - '1');
    const square_t pawn_sq = us == WHITE ? sq - 8 : sq + 8;
    const square_t origin_sq = us == WHITE ? sq + 8 : sq - 8;
    const bitboard_t attackers = attackers_list(board, sq, occupancy_bb(board)) & piece_bb(board, us, PAWN);

    if (!attackers || board->mailbox[pawn_sq] != create_piece(color_t(us ^ 1), PAWN)) return SQ_NONE;
    if (board->mailbox[sq] != NO_PIECE || board->mailbox[origin_sq] != NO_PIECE) return SQ_NONE;
    return int16_t(sq);
}

void set_boardstack(board_t *board, boardstack_t *stack)
{
    const color_t us = board->side_to_move;
    const bitboard_t occupancy = occupancy_bb(board);

    // Kingless positions are refused before play; here they only must not crash.
    if (piece_bb(board, WHITE, KING) && piece_bb(board, BLACK, KING)) {
        stack->checkers =
            attackers_list(board, get_king_square(board, us), occupancy) & board->color_bb[us ^ 1];
        set_check(board, stack);
    }

    for (bitboard_t b = occupancy; b;) {
        const square_t sq = bb_pop_first_sq(&b);
        const piece_t piece = board->mailbox[sq];

        stack->board_key ^= ZobristPsq[piece][sq];
        if (piece_type(piece) == PAWN)
            stack->pawn_key ^= ZobristPsq[piece][sq];
        else if (piece_type(piece) != KING)
            stack->material[piece_color(piece)] =
                int16_t(stack->material[piece_color(piece)] + PieceScores[0][piece]);
    }

    if (stack->ep_square != SQ_NONE) stack->board_key ^= ZobristEnPassant[file_of(stack->ep_square)];
    if (us == BLACK) stack->board_key ^= ZobristBlackToMove;

    for (color_t c : {WHITE, BLACK})
        for (piecetype_t t = PAWN; t <= KING; ++t) {
            const piece_t piece = create_piece(c, t);
            for (int k = 0; k < board->piece_count[piece]; ++k) stack->material_key ^= ZobristPsq[piece][k];
        }

    stack->board_key ^= ZobristCastling[stack->castlings];
}

void set_board(board_t *board, std::string_view fen, bool chess960, boardstack_t *stack)
{
    std::string_view fields[6];

    memset(board, 0, sizeof(board_t));
    memset(stack, 0, sizeof(boardstack_t));
    board->stack = stack;

    // Missing fields read as empty ones.
    for (std::string_view &field : fields) field = next_token(&fen);

    read_placement(board, fields[0]);

    // A missing side field reads as "w"; any other text means Black.
    board->side_to_move = fields[1].empty() || fields[1] == "w" ? WHITE : BLACK;

    read_castling(board, fields[2]);

    stack->ep_square = read_en_passant(board, fields[3]);
    stack->rule50 = read_counter(fields[4]);

    const int move_number = read_counter(fields[5]);
    board->ply = (move_number > 1 ? 2 * move_number - 2 : 0) + (board->side_to_move == BLACK);
    board->chess960 = chess960;

    set_boardstack(board, stack);
}

const char *board_fen(const board_t *board)
{
    const boardstack_t *stack = board->stack;
    char *s = fenBuffer;

    for (int rank = RANK_8; rank >= RANK_1; --rank) {
        int empty = 0;

        for (int file = FILE_A; file <= FILE_H; ++file) {
            const piece_t piece = board->mailbox[create_sq(file, rank)];

            if (piece == NO_PIECE) {
                ++empty;
                continue;
            }
            if (empty) *s++ = char('0' + empty);
            empty = 0;
            *s++ = PieceIndexes[piece];
        }
        if (empty) *s++ = char('0' + empty);
        if (rank != RANK_1) *s++ = '/';
    }

    *s++ = ' ';
    *s++ = board->side_to_move == WHITE ? 'w' : 'b';
    *s++ = ' ';

    static constexpr int Rights[4] = {WHITE_OO, WHITE_OOO, BLACK_OO, BLACK_OOO};
    static constexpr char Letters[4] = {'K', 'Q', 'k', 'q'};

    if (!stack->castlings) *s++ = '-';
    for (int i = 0; i < 4; ++i) {
        if (!(stack->castlings & Rights[i])) continue;
        if (board->chess960)
            *s++ = char((i < 2 ? 'A' : 'a') + file_of(board->castling_rook_square[Rights[i]]));
        else
            *s++ = Letters[i];
    }

    *s++ = ' ';
    if (stack->ep_square == SQ_NONE)
        *s++ = '-';
    else {
        *s++ = char('a' + file_of(stack->ep_square));
        *s++ = char('1' + rank_of(stack->ep_square));
    }

    // At most 82 bytes come before this point; the counters get the rest.
    const size_t used = size_t(s - fenBuffer);
    snprintf(s, sizeof(fenBuffer) - used, " %d %d", stack->rule50,
             (board->ply - (board->side_to_move == BLACK)) / 2 + 1);
    return fenBuffer;
}

boardstack_t *copy_recent_states(const boardstack_t *stack, boardstack_t *records, int count)
{
    // Repetitions are looked for no further back than the last irreversible
    // move or null move, from the root and from every node below it alike.
    const int reach = std::min(stack->rule50, stack->plies_since_nullmove);
    int copied = 0;

    // The position itself is always copied.
    for (const boardstack_t *src = stack; src && (copied == 0 || (copied <= reach && copied < count));
         src = src->prev) {
        records[copied] = *src;
        records[copied].prev = nullptr;
        if (copied > 0) records[copied - 1].prev = &records[copied];
        ++copied;
    }
    if (copied <= reach) records[0].plies_since_nullmove = copied - 1;
    return records;
}
