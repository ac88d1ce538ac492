#include "scenes/PieceTemplates.h"

#include <algorithm>
#include <string>

#include "board/Block.h"
#include "board/BlockShapes.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Renderer.h"

namespace PieceTemplates {

std::vector<Prefab> Make() {
    std::vector<Prefab> prefabs;
    const auto& shapes = BlockShapes::All();
    for (size_t id = 0; id < shapes.size(); ++id) {
        const auto& squares = shapes[id];
        prefabs.push_back(Prefab{"Block" + std::to_string(id), [squares](GameObject& root) {
            root.layer = LAYER_BLOCK;
            const float pitch = Data::DISTANCE_BLOCK_ROOT;
            int minC = squares[0].column, maxC = minC, minR = squares[0].row, maxR = minR;
            for (const auto& s : squares) {
                minC = std::min(minC, s.column);
                maxC = std::max(maxC, s.column);
                minR = std::min(minR, s.row);
                maxR = std::max(maxR, s.row);
            }
            // The shape is centred on the root, so the piece sits centred in its slot.
            const float cx = (minC + maxC) * pitch / 2, cy = (minR + maxR) * pitch / 2;
            for (size_t k = 0; k < squares.size(); ++k) {
                GameObject* sq = GameObject::Create("square" + std::to_string(k), &root);
                sq->transform.localPosition = {squares[k].column * pitch - cx, squares[k].row * pitch - cy, 0};
                sq->AddComponent<SpriteRenderer>();
            }
            // A generous touch area: the shape's bounds plus half a cell all round, at least 2.6
            // units wide and 3 tall, so that it reaches down to where the tutorial's guide hand
            // starts under the tray.
            auto* box = root.AddComponent<BoxCollider2D>();
            // Never wider than a slot, so neighbouring pieces' areas do not overlap in the tray.
            const float widest = Data::SCALE_BOT > 0 ? 2.1f / Data::SCALE_BOT : 5.0f;
            box->size = {std::min(widest, std::max(2.6f, (maxC - minC + 2) * pitch)),
                         std::max(3.0f, (maxR - minR + 2) * pitch)};
            root.AddComponent<Block>();
        }});
    }
    return prefabs;
}

}  // namespace PieceTemplates
