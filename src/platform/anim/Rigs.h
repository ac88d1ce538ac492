#pragma once
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

class GameObject;
class SkeletonComponent;

/// Ready-made procedural rigs: each makes the bone objects under `root` from the given sprites,
/// builds the animation data and adds a SkeletonGraphic (`ui`) or SkeletonAnimation to `root`.
/// Each returns that component, or nullptr (logged) when `root` already carries a rig. Missing
/// sprites are logged and skipped; the animations exist anyway, so playing them is always safe.
namespace Rigs {

/// The animation name of the floating cluster (looping) and of the celebration (played once).
inline const std::string ANIMATION = "animation";
/// Seconds of one loop of the floating cluster.
constexpr float CLUSTER_LOOP = 2.4f;
/// Seconds of the celebration burst.
constexpr float CELEBRATION_LENGTH = 1.5f;
/// Seconds each crack frame shows.
constexpr float CRACK_FRAME_TIME = 0.1f;

/// Parts side by side ("part0", "part1", ...) that bob, sway and twinkle out of phase in a
/// seamless CLUSTER_LOOP-second loop named ANIMATION, which starts playing by itself.
SkeletonComponent* MakeFloatingCluster(GameObject& root, const std::vector<SpritePtr>& parts, bool ui);

/// The frames of one colour of crack.
struct CrackColor {
    std::string name;               ///< Animation name, e.g. "skyblue".
    std::vector<SpritePtr> frames;  ///< Shown in order then back (ping-pong), CRACK_FRAME_TIME each.
};
/// One bone "crack" with one looping animation per colour: its frames ping-pong while its alpha
/// shimmers and it breathes slightly. Shows the first frame until an animation is set. In the
/// world the bone is the only part of a SpritePartsRenderer added to `root` (nullptr, logged,
/// when `root` already has one); in UI it is a child object with an Image.
SkeletonComponent* MakeCrack(GameObject& root, const std::vector<CrackColor>& colors, bool ui);

/// `count` pieces ("piece0", ...), cycling through `pieces`, that burst out from the centre,
/// spin, flutter, fall a little and fade out over CELEBRATION_LENGTH seconds in ANIMATION, meant
/// to play once. Rests on its faded last pose and keeps its state while disabled.
SkeletonComponent* MakeCelebration(GameObject& root, const std::vector<SpritePtr>& pieces, bool ui, int count = 18);

}  // namespace Rigs
