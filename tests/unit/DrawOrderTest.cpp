// The world's draw order: renderers and the parts of a renderer of several sprites sorted
// together by depth, sorting order and creation, and a part drawn where a child would be.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Renderer.h"
#include "support/DrawRecorder.h"

namespace {

class DrawOrderTest : public ::testing::Test {
protected:
    void SetUp() override { World::Get().Reset(); }
    void TearDown() override { World::Get().Reset(); }

    /// A sprite of a bitmap of its own, so the recorder tells it apart.
    static SpritePtr Tile(const std::string& name) {
        return Sprites::Make(name, std::make_shared<Bitmap>(4, 4, std::vector<std::uint8_t>(64, 255)), 4);
    }
    static std::uint64_t Id(const SpritePtr& s) { return s->bitmap->id; }
    static SpriteRenderer* Single(const SpritePtr& sprite, Vec3 at, int order = 0) {
        GameObject* o = GameObject::Create(sprite->name);
        o->transform.localPosition = at;
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        return r;
    }
    /// Every quad of one frame, first drawn first.
    static std::vector<DrawRecorder::Quad> Frame() {
        World::Get().FlushDestroyed();
        DrawRecorder g(360, 640);  // portrait, so no bars beside the design
        DrawPass::DrawFrame(g);
        return g.quads;
    }
    static std::vector<std::uint64_t> Order() {
        std::vector<std::uint64_t> ids;
        for (const auto& q : Frame()) ids.push_back(q.bitmap);
        return ids;
    }
};

TEST_F(DrawOrderTest, PartsSortOneByOneAmongOtherRenderersAndFollowTheirObject) {
    const SpritePtr a = Tile("a"), b = Tile("b"), back = Tile("back"), tie = Tile("tie"), tie2 = Tile("tie2"),
                    above = Tile("above"), front = Tile("front"), faded = Tile("faded");
    Single(a, {0, 0, 0});
    GameObject* holder = GameObject::Create("parts");
    auto* parts = holder->AddComponent<SpritePartsRenderer>();
    auto part = [](const SpritePtr& s, float z, int order, float alpha = 1) {
        SpritePartsRenderer::Part p;
        p.sprite = s;
        p.localPosition = {0, 0, z};
        p.sortingOrder = order;
        p.color.a = alpha;
        return p;
    };
    parts->parts = {part(front, -1, 0), part(tie, 0, 0), part(back, 0.5f, 0), part(faded, 0, 0, 0), part(above, 0, 1),
                    part(tie2, 0, 0)};
    Single(b, {0, 0, 0});

    // Equal keys: the renderer made earlier first, the parts of one renderer in list order.
    EXPECT_EQ(Order(), (std::vector{Id(back), Id(a), Id(tie), Id(tie2), Id(b), Id(above), Id(front)}));
    // The object's depth carries its parts: now all of them are in front of a and b.
    holder->transform.localPosition = {0, 0, -2};
    EXPECT_EQ(Order(), (std::vector{Id(a), Id(b), Id(back), Id(tie), Id(tie2), Id(above), Id(front)}));
    // A disabled or destroyed renderer draws none of its parts.
    parts->SetEnabled(false);
    EXPECT_EQ(Order(), (std::vector{Id(a), Id(b)}));
    parts->SetEnabled(true);
    Destroy(holder);
    EXPECT_EQ(Order(), (std::vector{Id(a), Id(b)}));
}

TEST_F(DrawOrderTest, APartLandsWhereAChildWithTheSamePlacementDraws) {
    const SpritePtr child = Tile("child"), part = Tile("part");
    GameObject* holder = GameObject::Create("holder");
    holder->transform.localPosition = {0.3f, -0.2f, 0};
    holder->transform.localRotation = 30;
    holder->transform.localScale = {2, 1.5f, 1};
    GameObject* c = GameObject::Create("child", holder);
    c->transform.localPosition = {0.4f, 0.1f, -1};
    c->transform.localRotation = 45;
    c->transform.localScale = Vec3::One() * 0.5f;
    c->AddComponent<SpriteRenderer>()->sprite = child;
    auto* parts = holder->AddComponent<SpritePartsRenderer>();
    SpritePartsRenderer::Part p;
    p.sprite = part;
    p.localPosition = c->transform.localPosition;
    p.localRotation = c->transform.localRotation;
    p.localScale = c->transform.localScale;
    parts->parts = {p};

    const std::vector<DrawRecorder::Quad> quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].bounds, quads[1].bounds);
    EXPECT_GT(quads[0].bounds.width, 20.0f) << "drawn at a visible size";
}

}  // namespace
