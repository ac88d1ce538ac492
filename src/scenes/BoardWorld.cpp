#include "scenes/BoardWorld.h"
#include "scenes/ClockDisplay.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Cell.h"
#include "board/Cells.h"
#include "play/Manager.h"
#include "board/Data.h"
#include "items/BlockEndGame.h"
#include "items/Bomb.h"
#include "items/BurstEffect.h"
#include "items/CellShadown.h"
#include "items/CrackController.h"
#include "items/FlashLight.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/Pools.h"
#include "items/PoolsBlockEnd.h"
#include "items/PoolsBomb.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/RocketFly.h"
#include "items/ScoreAndEffect.h"
#include "items/TimeAdd.h"
#include "platform/anim/Rigs.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "presentation/MyResources.h"

namespace BoardWorld {
namespace {

/// Colour names by jewel sprite id, as the sprite assets are named.
constexpr std::array<const char*, 6> COLORS = {"skyblue", "green", "pink", "red", "purple", "orange"};
/// A bright tint of each jewel colour, for text.
constexpr std::array<Color, 6> TINTS = {Color{0.45f, 0.85f, 1.0f}, Color{0.55f, 0.95f, 0.4f}, Color{1.0f, 0.55f, 0.85f},
                                        Color{1.0f, 0.42f, 0.4f},  Color{0.78f, 0.55f, 1.0f}, Color{1.0f, 0.72f, 0.25f}};

/// Line height of a score label, world units.
constexpr float SCORE_SIZE = 0.7f;
/// Width of a score label's outline, world units.
constexpr float OUTLINE = 0.035f;
/// Colour of the outline: the night sky of the background, darker.
constexpr Color OUTLINE_COLOR{0.12f, 0.06f, 0.22f, 1};

std::string Named(const char* prefix, size_t id) { return std::string(prefix) + COLORS[id]; }

// By reference: a template holds its sprite and each object it makes takes one copy.
SpriteRenderer* AddSprite(GameObject& o, const SpritePtr& sprite, int sortingOrder = 0) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = sortingOrder;
    return r;
}

SpriteRenderer* AddSprite(GameObject& o, const std::string& sprite, int sortingOrder = 0) {
    return AddSprite(o, Sprites::Get(sprite), sortingOrder);
}

/// A child with bold world text, a little in front of its parent.
TextMesh* AddText(GameObject& parent, const std::string& name, float size, Color color, Vec3 at = {0, 0, -0.01f}) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform.localPosition = at;
    auto* t = o->AddComponent<TextMesh>();
    t->size = size;
    t->color = color;
    return t;
}

template <class Pool>
Pool* MakePool(const char* name) {
    GameObject* o = GameObject::Create(name);
    return o->AddComponent<Pool>();
}

void MakeResources() {
    auto* res = GameObject::Create("MyResources")->AddComponent<MyResources>();
    for (size_t id = 0; id < COLORS.size(); ++id) res->spriteCellFront.push_back(Sprites::Get(Named("jewel_", id)));
    res->spriteNet = Sprites::Get("cell_empty");
    res->spriteCellBomb = Sprites::Get("cover_bomb");
    res->spriteCellTime = Sprites::Get("cover_time");
    res->endsName = {Sprites::Get("end_nomove"), Sprites::Get("end_timeup"), Sprites::Get("end_bomb")};
}

void MakeBoard(Transform* board) {
    GameObject* o = GameObject::Create("Cells", board ? &board->gameObject : nullptr);
    // At the world origin once the board has come to rest; it flies in and out with the board.
    o->transform.localPosition = board ? Vec3{0, -Manager::BOARD_Y, -board->localPosition.z} : Vec3{0, 0, 0};
    auto* cells = o->AddComponent<Cells>();
    cells->cellPrefab = Prefab{"Cell", [](GameObject& cell) {
                                   auto* face = AddSprite(cell, "cell_empty");
                                   auto* mask = cell.AddComponent<SpriteMask>();
                                   mask->sprite = face->sprite;
                                   mask->SetEnabled(false);
                                   auto* c = cell.AddComponent<Cell>();
                                   c->sprFront = face;
                                   c->spriteMask = mask;
                               }};
}

/// The break effect of a cleared cell of colour `id`: a glow that swells and fades, shards
/// flying out and a spark. Its sprites are looked up once, with the template.
Prefab BreakEffect(size_t id) {
    return Prefab{std::to_string(id), [glow = Sprites::Get(Named("burst_", id)), shard = Sprites::Get(Named("shard_", id)),
                                       spark = Sprites::Get("spark")](GameObject& o) {
                      auto* fx = o.AddComponent<BurstEffect>();
                      fx->glowSprite = glow;
                      fx->pieceSprite = shard;
                      fx->sparkSprite = spark;
                      fx->glowFrom = 0.35f;
                      fx->glowTo = 1.0f;
                  }};
}

/// A bomb's explosion: a big flash and sparks.
Prefab Explosive() {
    return Prefab{"Explosive", [flash = Sprites::Get("explosion"), spark = Sprites::Get("spark")](GameObject& o) {
                      auto* fx = o.AddComponent<BurstEffect>();
                      fx->glowSprite = flash;
                      fx->pieceSprite = spark;
                      fx->pieceCount = 10;
                      fx->glowFrom = 0.3f;
                      fx->glowTo = 1.3f;
                      fx->glowSeconds = 0.6f;
                      fx->reach = 1.4f;
                      fx->pieceSeconds = 0.6f;
                  }};
}

/// The only-move hint marker; it breathes softly while shown.
Prefab Suggest() {
    return Prefab{"Suggest", [](GameObject& o) {
                      auto* r = AddSprite(o, "hint_marker");
                      DOFade(r, 0.55f, 0.6f)->SetEase(Ease::InOutQuad)->SetLoops(-1, LoopType::Yoyo);
                  }};
}

void MakePools() {
    auto* pools = MakePool<Pools>("Pools");
    for (size_t id = 0; id < COLORS.size(); ++id) pools->objectPrefabs.push_back(BreakEffect(id));
    pools->objectPrefabs.push_back(Explosive());
    pools->objectPrefabs.push_back(Suggest());

    MakePool<PoolsBomb>("PoolsBomb")->objectPrefab = Prefab{"Bomb", [](GameObject& o) {
        auto* bomb = o.AddComponent<Bomb>();
        // A red halo that throbs behind the bomb once few placements are left.
        GameObject* warning = GameObject::Create("warning", &o);
        warning->transform.localPosition = {0, 0, 0.02f};
        auto* halo = AddSprite(*warning, "burst_red");
        DOFade(halo, 0.3f, 0.35f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
        DOScale(warning->transform, 1.2f, 0.35f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
        warning->SetActive(false);
        bomb->warning = warning;
        // The bomb's own idle animation: the body breathes and the fuse sparkles.
        GameObject* body = GameObject::Create("body", &o);
        AddSprite(*body, "bomb");
        DOScale(body->transform, 1.05f, 0.7f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
        GameObject* fuse = GameObject::Create("fuse", body);
        fuse->transform.localPosition = {0.29f, 0.15f, -0.01f};
        fuse->transform.localScale = Vec3::One() * 0.5f;
        AddSprite(*fuse, "spark", 1);
        DOScale(fuse->transform, 0.25f, 0.11f)->SetLoops(-1, LoopType::Yoyo);
        DOLocalRotate(fuse->transform, 90, 0.3f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Incremental);
        bomb->txtCount = AddText(o, "txtCount", 0.36f, Color::White(), {-0.04f, -0.06f, -0.02f});
    }};

    MakePool<PoolAddTime>("PoolAddTime")->objectPrefab = Prefab{"TimeAdd", [](GameObject& o) {
        AddSprite(o, "time_bonus");
        auto* bonus = o.AddComponent<TimeAdd>();
        bonus->txtCount = AddText(o, "txtCount", 0.3f, Color::White(), {0, -0.03f, -0.01f});
    }};

    auto* rockets = MakePool<PoolsRocket>("PoolsRocket");
    rockets->objectPrefab = Prefab{"Rocket", [](GameObject& o) {
        o.transform.localScale = Vec3::One() * 0.1f;  // grows in when placed
        AddSprite(o, "rocket_h");
        o.AddComponent<Rocket>();
    }};
    rockets->rocketFlyPrefabs = Prefab{"RocketFly", [](GameObject& o) {
        // A trail of flickering sparks behind the flame, smaller and fainter further back.
        for (int k = 0; k < 4; ++k) {
            const float f = static_cast<float>(k);
            GameObject* spark = GameObject::Create("trail" + std::to_string(k), &o);
            spark->transform.localPosition = {0, -0.95f - 0.38f * f, 0.01f};
            const float size = 0.6f - 0.11f * f;
            spark->transform.localScale = Vec3::One() * size;
            AddSprite(*spark, "spark")->color = {1, 0.78f, 0.42f, 0.85f - 0.18f * f};
            DOScale(spark->transform, size * 0.55f, 0.07f + 0.02f * f)->SetLoops(-1, LoopType::Yoyo);
        }
        AddSprite(o, "rocket_fly", 1);
        o.AddComponent<RocketFly>();
    }};

    MakePool<PoolsBlockEnd>("PoolsBlockEnd")->objectPrefab = Prefab{"BlockEndGame", [](GameObject& o) {
        auto* cover = o.AddComponent<BlockEndGame>();
        cover->spriteRenderer = AddSprite(o, "cover_plain");
    }};

    MakePool<PoolsCellShadown>("PoolsCellShadown")->objectPrefab = Prefab{"CellShadown", [jewel = Sprites::Get("jewel_skyblue")](GameObject& o) {
        // Made for every square of a preview and every cleared cell: the sprite is looked up once.
        auto* shadow = o.AddComponent<CellShadown>();
        shadow->spr = AddSprite(o, jewel);
        shadow->mTransform = &o.transform;
    }};

    // Every crack shows the same frames: they are looked up once, not for each crack made.
    auto colors = std::make_shared<std::vector<Rigs::CrackColor>>();
    for (size_t id = 0; id < COLORS.size(); ++id) {
        Rigs::CrackColor c{COLORS[id], {}};
        for (int f = 0; f < 4; ++f) c.frames.push_back(Sprites::Get(Named("crack_", id) + "_" + std::to_string(f)));
        colors->push_back(std::move(c));
    }
    MakePool<PoolCrack>("PoolCrack")->objectPrefab = Prefab{"CrackController", [colors](GameObject& o) {
        auto* rig = static_cast<SkeletonAnimation*>(Rigs::MakeCrack(o, *colors, false));
        auto* crack = o.AddComponent<CrackController>();
        crack->mSkeletonGraphic = rig;
        crack->mTransform = &o.transform;
    }};
}

void MakeScorePopUp() {
    GameObject* o = GameObject::Create("ScoreAndEffect");
    auto* popUp = o->AddComponent<ScoreAndEffect>();
    for (size_t id = 0; id < COLORS.size(); ++id) {
        GameObject* label = GameObject::Create("Score" + std::to_string(id), o);
        popUp->scores.emplace_back(label);
        // A dark outline: eight copies of the number just behind it, then the number in its colour.
        for (int k = 0; k < 8; ++k) {
            const float angle = static_cast<float>(k) * Mathf::PI / 4;
            const Vec3 at{std::cos(angle) * OUTLINE, std::sin(angle) * OUTLINE - 0.01f, 0.01f};
            AddText(*label, "outline" + std::to_string(k), SCORE_SIZE, OUTLINE_COLOR, at);
        }
        popUp->txtScores.emplace_back(AddText(*label, "txtScore", SCORE_SIZE, TINTS[id], {0, 0, 0}));
    }
    GameObject* praise = GameObject::Create("Effect", o);
    popUp->effect = praise;
    popUp->sprEffect = AddSprite(*praise, "praise_good");
    // One banner per line count from 2 to 6, the most one piece can complete.
    popUp->effects = {Sprites::Get("praise_good"), Sprites::Get("praise_great"), Sprites::Get("praise_amazing"),
                      Sprites::Get("praise_excellent"), Sprites::Get("praise_excellent")};
}

void MakeLight() {
    GameObject* o = GameObject::Create("FlashLight");
    o->transform.SetPosition(FlashLight::REST_POINT);
    o->transform.localScale = Vec3::One() * 1.6f;  // a broad glint
    auto* r = AddSprite(*o, "light");
    r->maskInteraction = MaskInteraction::VisibleInsideMask;
    o->AddComponent<FlashLight>();
}

nlohmann::ordered_json DumpBoard() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const Cells* board = Cells::instance;
    if (!board || !board->IsBuilt()) return rows;
    for (const auto& row : board->cells) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Ref<Cell>& cell : row) {
            nlohmann::ordered_json c;
            c["status"] = cell ? cell->Status() : 0;
            c["idSprite"] = cell ? cell->IdSprite : 0;
            c["alpha"] = cell && cell->sprFront ? cell->sprFront->color.a : 0.0f;
            out.push_back(std::move(c));
        }
        rows.push_back(std::move(out));
    }
    return rows;
}

/// Where each cell is drawn, screen pixels [x, y], by row and column as "board" lists them: what a
/// screenshot is measured against. Apart from "board", which stays the same at any window size.
nlohmann::ordered_json DumpBoardScreen() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const Cells* board = Cells::instance;
    const Camera* camera = Camera::main();
    if (!board || !board->IsBuilt() || !camera) return rows;
    for (const auto& row : board->cells) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Ref<Cell>& cell : row) {
            const Vec2 at = cell ? camera->WorldToScreenPoint(cell->transform().position()) : Vec2{};
            out.push_back({at.x, at.y});
        }
        rows.push_back(std::move(out));
    }
    return rows;
}

template <class Pool>
int Live(const Pool* pool) {
    return pool ? pool->LiveCount() : 0;
}

nlohmann::ordered_json DumpPools() {
    nlohmann::ordered_json out;
    int effects = 0;
    if (const Pools* pools = Pools::instance)
        for (const auto& child : pools->gameObject().children()) effects += child->isDestroying() ? 0 : 1;
    out["Pools"] = effects;
    out["PoolsBomb"] = Live(PoolsBomb::instance);
    out["PoolAddTime"] = Live(PoolAddTime::instance);
    out["PoolsRocket"] = Live(PoolsRocket::instance);
    out["PoolsBlockEnd"] = Live(PoolsBlockEnd::instance);
    out["PoolsCellShadown"] = Live(PoolsCellShadown::instance);
    out["PoolCrack"] = Live(PoolCrack::instance);
    return out;
}

}  // namespace

void Build(Transform* board) {
    MakeResources();
    MakeBoard(board);
    MakePools();
    MakeScorePopUp();
    MakeLight();
    ClockDisplay::Build(board);
    StateDump::Register("board", &DumpBoard);
    StateDump::Register("boardScreen", &DumpBoardScreen);
    StateDump::Register("pools", &DumpPools);
}

}  // namespace BoardWorld
