#pragma once
#include <array>
#include <vector>

/// The piece shapes by shape id: each square's (column, row) on the template grid, anchor first.
/// Ids 0–13 are the deal's set (12 and 13, the biggest, unlock with the score); the ids above
/// follow the rotation families the rotation helpers assume (0–19 in fours {k, k+5, k+10, k+15},
/// 20–27 in pairs {k, k+4}) where a staple shape allows it; 28 and up are the tutorial's.
namespace BlockShapes {

struct Square {
    int column, row;
};

inline const std::vector<std::vector<Square>>& All() {
    static const std::vector<std::vector<Square>> shapes = {
        /* 0 single          */ {{0, 0}},
        /* 1 bar 2, across   */ {{0, 0}, {1, 0}},
        /* 2 bar 2, up       */ {{0, 0}, {0, 1}},
        /* 3 bar 3, across   */ {{0, 0}, {1, 0}, {2, 0}},
        /* 4 bar 3, up       */ {{0, 0}, {0, 1}, {0, 2}},
        /* 5 bar 4, across   */ {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
        /* 6 bar 4, up       */ {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
        /* 7 bar 5, across   */ {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
        /* 8 bar 5, up       */ {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},
        /* 9 square 2 x 2    */ {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        /* 10 small corner   */ {{0, 0}, {1, 0}, {0, 1}},
        /* 11 small corner   */ {{0, 0}, {1, 0}, {1, 1}},
        /* 12 square 3 x 3   */ {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
        /* 13 large corner   */ {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}},
        /* 14 small corner   */ {{0, 0}, {0, 1}, {1, 1}},
        /* 15 small corner   */ {{1, 0}, {0, 1}, {1, 1}},
        /* 16 large corner   */ {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}},
        /* 17 large corner   */ {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
        /* 18 large corner   */ {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},
        /* 19 T              */ {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
        /* 20 S, across      */ {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
        /* 21 Z, across      */ {{1, 0}, {2, 0}, {0, 1}, {1, 1}},
        /* 22 diagonal 2     */ {{0, 0}, {1, 1}},
        /* 23 diagonal 3     */ {{0, 0}, {1, 1}, {2, 2}},
        /* 24 S, up          */ {{1, 0}, {0, 1}, {1, 1}, {0, 2}},
        /* 25 Z, up          */ {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
        /* 26 diagonal 2     */ {{1, 0}, {0, 1}},
        /* 27 diagonal 3     */ {{2, 0}, {1, 1}, {0, 2}},
        // The tutorial's pieces, never dealt. Their anchor squares are chosen so that a finger
        // on the guide hand's target point puts the anchor on the step's prescribed cell.
        /* 28 T, pointing right, anchor at the foot   */ {{0, 0}, {0, 1}, {1, 1}, {0, 2}},
        /* 29 bar 3, across, anchor at the right end  */ {{2, 0}, {1, 0}, {0, 0}},
        /* 30 L, anchor at the toe                    */ {{1, 0}, {0, 0}, {0, 1}, {0, 2}},
    };
    return shapes;
}

/// Ids the deal draws from (0 … DEAL_COUNT − 1).
constexpr int DEAL_COUNT = 14;

}  // namespace BlockShapes
