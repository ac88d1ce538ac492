#pragma once

/// A board cell: x is the row (0 at the bottom), y the column (0 at the left), with a status
/// that a placed square passes on as its cell's status.
struct BPoint {
    /// Row index i; not the horizontal coordinate.
    int x = 0;
    /// Column index j.
    int y = 0;
    /// 1 for every point made by the geometry or by a piece.
    int status = 0;

    /// The point (0, 0) with status 0.
    BPoint() = default;
    /// The point (x, y) with the given status.
    BPoint(int x, int y, int status);

    bool operator==(const BPoint&) const = default;
};
