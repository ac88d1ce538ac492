#include "screens/ClockPause.h"

#include "board/Data.h"

namespace ClockPause {
void Set(bool paused) {
    if (Data::idTypeGame != 9) return;
    // The timed mode's clock (TimeCount) is paused and resumed here once it is part of the game.
    static_cast<void>(paused);
}
}  // namespace ClockPause
