#pragma once

class Manager;

/// The tutorial's guide hand in the play scene: hidden until a tutorial step shows it.
namespace GuideHand {
/// Makes the hand and hands it to the play controller.
void Build(Manager& manager);
}  // namespace GuideHand
