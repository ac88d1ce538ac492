/*
 * Stores the three values as given, without checking them against the board.
 */
#include "board/BPoint.h"

BPoint::BPoint(int x_, int y_, int status_) : x(x_), y(y_), status(status_) {}
