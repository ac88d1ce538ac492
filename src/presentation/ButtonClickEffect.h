#pragma once
#include "platform/core/Component.h"

/// A bounce and a click sound when its button is pressed.
class ButtonClickEffect : public Component {
public:
    /// A bounce is running (or, with oneClick, the button has been pressed).
    bool isClick = false;
    /// The button reacts once only.
    bool oneClick = false;
    /// Copied, inverted, into Data::isAllowShowVideo on every bounce.
    bool isDeniAds = false;

    /// Plays "btn" and bounces the button to 1.1 and back over 0.4 s; ignored while bouncing.
    void ClickEffect();
};
