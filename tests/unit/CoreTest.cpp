// The object model: lifetime, Ref handles, life-cycle order, timers, scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/GameObject.h"
#include "platform/core/InstanceList.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Slab.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Renderer.h"

namespace {
// Log shared by every test in this namespace: Probe and several test-local components append to it
// and the tests compare it whole. Most tests clear it midway, so that setup lines do not mix with
// the ones under check.
std::vector<std::string> events;

// Writes one "tag.Method" line for each life-cycle call, so a test can check order across several
// objects by comparing strings. As it overrides Update, it also counts among the updaters of the
// World.
struct Probe : Component {
    std::string tag;
    int setBeforeAwake = 0;
    // Starts at -1 so that a missing Awake can be told apart from an Awake that ran before
    // setBeforeAwake was written, which would leave 0 here.
    int seenInAwake = -1;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override {
        seenInAwake = setBeforeAwake;
        events.push_back(tag + ".Awake");
    }
    void OnEnable() override { events.push_back(tag + ".OnEnable"); }
    void OnDisable() override { events.push_back(tag + ".OnDisable"); }
    void Start() override { events.push_back(tag + ".Start"); }
    void Update() override { events.push_back(tag + ".Update"); }
    ~Probe() override { events.push_back(tag + ".Destroyed"); }
};

// Classes that let their freeing wait; their destructors count or log only to show when they run.
int lateFreed = 0;
// Inherits the destructor of Probe, so its "Destroyed" line marks the moment the storage is freed,
// which can be frames after the object has left the game.
struct LateProbe final : Probe {
    using Probe::Probe;
    bool ReclaimLater() const override { return true; }
};
struct LateSprite final : Renderer {
    void Draw(DrawContext&, const DrawItem&) override {}
    bool ReclaimLater() const override { return true; }
    ~LateSprite() override { ++lateFreed; }
};
struct LateCollider final : BoxCollider2D {
    bool ReclaimLater() const override { return true; }
    ~LateCollider() override { ++lateFreed; }
};

class CoreTest : public ::testing::Test {
protected:
    // The World is reset before the log is cleared, because destroying leftover Probes writes
    // "Destroyed" lines that would otherwise show up in the next test.
    void SetUp() override {
        World::Get().Reset();
        Time::Reset();
        events.clear();
    }
    void TearDown() override { World::Get().Reset(); }
    /// Runs frames until every retired item is freed, no more than one frame's worth each.
    void FrameUntilAllFreed() {
        size_t left = World::Get().RetiredCount();
        while (left > 0) {
            Frame();
            const size_t now = World::Get().RetiredCount();
            // Bounds how much one frame may free. Written as a sum because the counts are unsigned
            // and left - now would wrap if the count ever grew.
            EXPECT_GE(now + World::RECLAIM_PER_FRAME, left);
            // Ends the loop when a frame frees nothing, which would otherwise spin forever. A
            // failed ASSERT returns from this helper only, so the calling test goes on.
            ASSERT_LT(now, left);
            left = now;
        }
    }
    // One whole frame in a fixed order. Starts come before updates, so a new component gets Start
    // and its first Update in the same frame. The flush follows updates and timers, so what they
    // destroy stays reachable until then, and a pending scene load comes last.
    void Frame() {
        Time::BeginFrame(1.0f / 60);
        World::Get().RunStarts();
        World::Get().RunUpdates();
        World::Get().RunTimers(Time::time());
        World::Get().FlushDestroyed();
        SceneManager::ApplyPendingLoad();
    }
};

TEST_F(CoreTest, RefReadsEmptyOnlyAfterTheFrameOfDestroy) {
    GameObject* o = GameObject::Create("a");
    Probe* p = o->AddComponent<Probe>();
    Ref<GameObject> ro(o);
    Ref<Probe> rp(p);
    Destroy(o);
    EXPECT_TRUE(ro) << "destruction waits for the end of the frame";
    EXPECT_TRUE(o->isDestroying());
    // Flushes directly instead of calling Frame, so that nothing but the flush can be what empties
    // the handles.
    World::Get().FlushDestroyed();
    EXPECT_FALSE(ro);
    // Only the object was destroyed by name; the handle to its component empties along with it.
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.Get(), nullptr);
}

TEST_F(CoreTest, RefsCopiedMovedAndAssignedAllReadEmptyAfterDestroyAndFreeTheirRecordLast) {
    // Taken before anything is made, so the final comparison covers the objects, their components
    // and the records behind the Refs.
    const std::size_t baseUse = Slab::BlocksInUse();
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    {
        Ref<GameObject> first(a);
        Ref<GameObject> copy = first;
        // From here copy is a moved-from handle, and it is left out of the checks below; the same
        // goes for moved after the move assignment.
        Ref<GameObject> moved = std::move(copy);
        Ref<GameObject> assigned(b);
        assigned = first;                   // lets go of b's record, holds a's
        Ref<GameObject> self(a);
        self = *&self;                      // assigning a Ref to itself keeps it
        Ref<GameObject> moveAssigned(b);
        moveAssigned = std::move(moved);
        Ref<GameObject> reset(a);
        reset.Reset();
        EXPECT_EQ(first.Get(), a);
        EXPECT_EQ(assigned.Get(), a);
        EXPECT_EQ(self.Get(), a);
        EXPECT_EQ(moveAssigned.Get(), a);
        EXPECT_EQ(reset.Get(), nullptr);
        Destroy(a);
        Frame();
        // Four handles that came to the same object by construction, copy assignment,
        // self-assignment and move assignment. All must empty together when it is destroyed.
        for (const Ref<GameObject>* r : {&first, &assigned, &self, &moveAssigned}) EXPECT_FALSE(*r);
        const Ref<GameObject> other(b);
        EXPECT_EQ(other.Get(), b) << "b's record lives on with b";
        // Destroys b while other still points at it, so its record has to outlive the object until
        // the scope closes.
        World::Get().Reset();
        EXPECT_FALSE(other);
    }
    // Meaningful only after the closing brace above: while one of the Refs is alive it can still
    // hold a record, and the count would stay above the baseline.
    EXPECT_EQ(Slab::BlocksInUse(), baseUse) << "each record goes with its last holder";
}

TEST_F(CoreTest, PauseReachesActiveComponentsWithAnOnApplicationPauseInCreationOrder) {
    struct Pausing : Component {
        std::string tag;
        explicit Pausing(std::string t) : tag(std::move(t)) {}
        void OnApplicationPause(bool paused) override { events.push_back(tag + (paused ? ".paused" : ".resumed")); }
    };
    struct Plain : Component {};
    GameObject* one = GameObject::Create("one");
    one->AddComponent<Plain>();
    one->AddComponent<Pausing>("one");
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Pausing>("gone");
    // Deactivated right after it is made, so it stays in the scene but must be passed over by the
    // broadcast.
    GameObject::Create("hidden")->AddComponent<Pausing>("hidden")->gameObject().SetActive(false);
    GameObject::Create("two")->AddComponent<Pausing>("two");
    Destroy(gone);
    // The flush in this frame is what really removes "gone"; Destroy on its own only marks it.
    // None of these components logs anything but pauses, so the list below needs no clearing
    // first.
    Frame();
    World::Get().BroadcastPause(true);
    World::Get().BroadcastPause(false);
    EXPECT_EQ(events, (std::vector<std::string>{"one.paused", "two.paused", "one.resumed", "two.resumed"}));
}

TEST_F(CoreTest, LifeCycleOrderAndAwakeAfterTemplateBuilder) {
    // The builder writes 7 after AddComponent has returned. Had Awake run inside AddComponent,
    // seenInAwake would hold 0.
    Prefab prefab{"thing", [](GameObject& o) { o.AddComponent<Probe>("t")->setBeforeAwake = 7; }};
    GameObject* made = Instantiate(prefab);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "thing");
    EXPECT_EQ(made->GetComponent<Probe>()->seenInAwake, 7) << "Awake runs after the builder set fields";
    // The first frame gives Start and Update, the second only Update. Deactivating then logs
    // OnDisable at once, so the third frame adds nothing, and the final Destroy logs "Destroyed"
    // without a second OnDisable.
    Frame();
    Frame();
    made->SetActive(false);
    Frame();
    Destroy(made);
    Frame();
    const std::vector<std::string> expected = {"t.Awake", "t.OnEnable", "t.Start", "t.Update", "t.Update",
                                               "t.OnDisable", "t.Destroyed"};
    EXPECT_EQ(events, expected);
}

TEST_F(CoreTest, GetComponentFindsAnExactClassASubclassAndABaseAlike) {
    struct LoudProbe : Probe {
        LoudProbe() : Probe("loud") {}
    };
    GameObject* o = GameObject::Create("o");
    // The order of these two calls matters: the sprite is added first, which is why the lookup of
    // plain Component below must return it and not the probe.
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto* loud = o->AddComponent<LoudProbe>();
    GameObject* child = GameObject::Create("child", o);
    auto* childSprite = child->AddComponent<SpriteRenderer>();
    EXPECT_EQ(o->GetComponent<LoudProbe>(), loud) << "its own class";
    EXPECT_EQ(o->GetComponent<Probe>(), loud) << "a base of its class";
    EXPECT_EQ(o->GetComponent<SpriteRenderer>(), sprite);
    EXPECT_EQ(o->GetComponent<Renderer>(), sprite) << "an abstract base";
    EXPECT_EQ(o->GetComponent<Component>(), sprite) << "the first of all";
    EXPECT_EQ(o->GetComponent<TextMesh>(), nullptr);
    // The lookup stays on the object itself; the probe on the parent must not be found from the
    // child.
    EXPECT_EQ(child->GetComponent<Probe>(), nullptr);
    std::vector<Renderer*> renderers;
    o->GetComponentsInChildren<Renderer>(renderers);
    // The search includes the object it starts from, and its own renderer comes before the one of
    // the child.
    EXPECT_EQ(renderers, (std::vector<Renderer*>{sprite, childSprite}));
}

TEST_F(CoreTest, AComponentThatGoesBeforeItsBuildEndsIsNeverWoken) {
    // The scene is replaced inside an open build: what was made in it goes at once, and the
    // end of the build wakes only what is still there.
    {
        // Holds back Awake and OnEnable for what is made while it is open; they run when it is
        // destroyed at the closing brace.
        BuildScope scope;
        GameObject::Create("early")->AddComponent<Probe>("early");
        World::Get().ReplaceActiveScene("next");
        GameObject::Create("late")->AddComponent<Probe>("late");
    }
    // "early" logs no OnDisable since it was never enabled. "late" was made after the replacement,
    // so it belongs to the new scene and wakes normally.
    EXPECT_EQ(events, (std::vector<std::string>{"early.Destroyed", "late.Awake", "late.OnEnable"}));
    Frame();
    EXPECT_EQ(events.back(), "late.Update");
}

TEST_F(CoreTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    // Adding a component under an inactive parent must call nothing, not even Awake.
    EXPECT_TRUE(events.empty());
    // Awake and OnEnable happen inside this call; Start and Update wait for the frame that
    // follows.
    parent->SetActive(true);
    Frame();
    const std::vector<std::string> expected = {"c.Awake", "c.OnEnable", "c.Start", "c.Update"};
    EXPECT_EQ(events, expected);
}

TEST_F(CoreTest, TimersRepeatAndStopWithTheirComponent) {
    GameObject* o = GameObject::Create("timer");
    Probe* p = o->AddComponent<Probe>();
    int once = 0, repeats = 0;
    p->Invoke([&] { ++once; }, 0.5f);
    p->InvokeRepeating([&] { ++repeats; }, 2.0f, 1.0f);
    // 241 frames of 1/60 s. The one beyond 240 leaves room for rounding in the summed time, so the
    // repeat due at 4 s is reached while the one at 5 s is still far off.
    for (int i = 0; i < 60 * 4 + 1; ++i) Frame();  // 4 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 3) << "at 2, 3 and 4 s";
    Destroy(o);
    // Three more seconds bring the clock to about 7 s, past the moments at 5, 6 and 7 s when the
    // repeating timer would have fired had it survived.
    for (int i = 0; i < 60 * 3; ++i) Frame();
    EXPECT_EQ(repeats, 3) << "a destroyed component's timer never fires";
}

TEST_F(CoreTest, SetParentKeepsWorldPlacement) {
    GameObject* parent = GameObject::Create("parent");
    // Moved, turned and scaled at once, so keeping the world placement of the child needs all
    // three undone in its local values.
    parent->transform.localPosition = {1, 2, 3};
    parent->transform.localScale = {2, 2, 1};
    parent->transform.localRotation = 90;
    GameObject* o = GameObject::Create("o");
    o->transform.localPosition = {4, 5, 0};
    o->SetParent(parent);
    const Vec3 w = o->transform.position();
    EXPECT_NEAR(w.x, 4, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
    // The world scale stays 1 although the parent scales by 2, so the local scale must have become
    // 0.5.
    EXPECT_NEAR(o->transform.lossyScale().x, 1, 1e-5);
    EXPECT_EQ(o->transform.parent(), &parent->transform);
    o->SetParent(nullptr, false);
    // After the second call only the parent link and the place in the scene are checked, not the
    // position.
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().Find("o"), o);

    // Between parents at the origin (unturned, unscaled) the local values are the world ones and
    // stay exactly as they were; once such a parent moves, the world placement is carried over.
    GameObject* pool = GameObject::Create("pool");
    GameObject* inner = GameObject::Create("inner", pool);
    GameObject* item = GameObject::Create("item");
    item->transform.localPosition = {0.3f, -1.7f, -0.1f};
    item->transform.localRotation = 33;
    item->transform.localScale = {0.7f, 0.7f, 1};
    item->SetParent(inner);
    // Compared exactly, not with a tolerance: a round trip through the parent's transform could
    // change the last bits of values such as 0.3f.
    EXPECT_EQ(item->transform.localPosition, Vec3(0.3f, -1.7f, -0.1f));
    EXPECT_EQ(item->transform.localRotation, 33.0f);
    EXPECT_EQ(item->transform.localScale, Vec3(0.7f, 0.7f, 1));
    // Moves the grandparent, not the direct parent, so the next step works only if the whole chain
    // is taken into account.
    pool->transform.localPosition = {1, 0, 0};
    item->SetParent(nullptr);
    // The pool's shift of 1 plus the local 0.3 gives 1.3; y had no shift and keeps -1.7.
    EXPECT_NEAR(item->transform.localPosition.x, 1.3f, 1e-5);
    EXPECT_NEAR(item->transform.localPosition.y, -1.7f, 1e-5);
}

// Reference answer: the object and every parent active.
bool WalkedActive(const GameObject* o) {
    // Starts with the object's own flag and climbs to the root, without relying on any stored
    // state. A null pointer gives true, as there is nothing inactive on the way.
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

TEST_F(CoreTest, ActiveStateFollowsEveryChangeOfTheHierarchy) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    GameObject* other = GameObject::Create("other");
    // The only Probe in the tree, so each logged line tells of a change in the active state of c.
    c->AddComponent<Probe>("c");
    const std::vector<GameObject*> all{a, b, c, other};
    // One change of the hierarchy with the exact log it must produce. The events member is the
    // expected list and is compared with the log of the same name outside.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> events;
    };
    // The steps build on each other and cannot be reordered. For example, the third turns a back
    // on while b is still off, so c stays inactive and logs nothing; only the fourth, turning b
    // on, enables it.
    const std::vector<Step> steps{
        {"parent off", [&] { a->SetActive(false); }, {"c.OnDisable"}},
        {"child off under an inactive parent", [&] { b->SetActive(false); }, {}},
        {"parent on, child still off", [&] { a->SetActive(true); }, {}},
        {"child on", [&] { b->SetActive(true); }, {"c.OnEnable"}},
        {"moved under an inactive object", [&] { other->SetActive(false), c->SetParent(other); }, {"c.OnDisable"}},
        {"moved back to the root", [&] { c->SetParent(nullptr); }, {"c.OnEnable"}},
        {"moved under an active object", [&] { c->SetParent(b); }, {}},
        {"made under an inactive object", [&] { GameObject::Create("d", other); }, {}},
    };
    events.clear();
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(events, step.events) << step.what;
        events.clear();
        // Compares the reported state with a fresh walk for every object after every step, so one
        // that went stale shows up at the step that caused it.
        for (const GameObject* o : all) EXPECT_EQ(o->activeInHierarchy(), WalkedActive(o)) << step.what << ": " << o->name;
        // "d" exists only after the last step, so before that Find returns null and the check
        // passes. Its parent was switched off in the fifth step and never on again, so it must
        // read inactive.
        EXPECT_FALSE(other->Find("d") && other->Find("d")->activeInHierarchy()) << step.what;
    }
}

TEST_F(CoreTest, UpdatesReachOnlyComponentsWithAnUpdateInCreationOrder) {
    struct Plain : Component {};
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            events.push_back("k.Update");
            Destroy(victim);
            // Emptied so that later frames call Destroy with an empty handle and not with the
            // object already gone.
            victim.Reset();
        }
    };
    std::vector<GameObject*> plain;
    // A large number of components without an Update, placed ahead of the others, so that dropping
    // them from the list has to shift every remaining entry.
    for (int i = 0; i < 300; ++i) plain.push_back(GameObject::Create("plain"));
    for (GameObject* o : plain) o->AddComponent<Plain>();
    GameObject::Create("p1")->AddComponent<Probe>("p1");
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    GameObject* second = GameObject::Create("p2");
    second->AddComponent<Probe>("p2");
    killer->victim = second;
    GameObject::Create("p3")->AddComponent<Probe>("p3");
    Frame();
    // The three are p1, the killer and p3; p2 was destroyed during this same frame. The killer
    // shows only an Update line in the log because it overrides nothing else.
    EXPECT_EQ(World::Get().UpdaterCount(), 3u) << "plain components leave the list after their first frame";
    EXPECT_EQ(events, (std::vector<std::string>{"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "p3.Awake",
                                                "p3.OnEnable", "p1.Start", "p2.Start", "p3.Start", "p1.Update",
                                                "k.Update", "p3.Update", "p2.OnDisable", "p2.Destroyed"}))
        << "an object destroyed earlier in the walk is not updated in the frame of Destroy";
    events.clear();
    // Destroying most components keeps slots and order right after the lists are compacted.
    for (size_t i = 0; i < plain.size(); i += 1 + (i % 3 != 0)) Destroy(plain[i]);
    // The loop above marks indexes 0, 1, 3, 4, 6, 7 and so on, skipping each one that leaves 2
    // when divided by 3: 200 of the 300 go in this one flush.
    Frame();
    GameObject::Create("p4")->AddComponent<Probe>("p4");
    // Uses up the Start of p4, so that after the clear below the next frame logs updates alone. p4
    // must come last even though many earlier slots have been freed.
    Frame();
    events.clear();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p1.Update", "k.Update", "p3.Update", "p4.Update"}));
    EXPECT_EQ(World::Get().UpdaterCount(), 4u);
}

TEST_F(CoreTest, WhatIsMarkedForDestructionGetsNoUpdateButLeavesAtTheEndOfTheFrameAsBefore) {
    // Updated first: marks an object (with a child), one component and, under the doomed
    // object, a child that it then takes back out to the root.
    struct Marker : Component {
        std::function<void()> act;
        // Runs the stored action once and then drops it, so the frames before it is set and after
        // it has run do nothing here.
        void Update() override {
            if (act) act();
            act = nullptr;
        }
    };
    auto* marker = GameObject::Create("marker")->AddComponent<Marker>();
    GameObject* doomed = GameObject::Create("a");
    doomed->AddComponent<Probe>("a");
    GameObject::Create("c", doomed)->AddComponent<Probe>("c");
    GameObject* rescued = GameObject::Create("m", doomed);
    rescued->AddComponent<Probe>("m");
    GameObject* keeper = GameObject::Create("k");
    keeper->AddComponent<Probe>("k");
    // A second component on an object that stays, to show that destroying a component leaves its
    // owner and its sibling alone.
    auto* lone = keeper->AddComponent<Probe>("d");
    Frame();
    // Runs inside the marker's Update, in the middle of the frame, so the expectations within it
    // see objects that are marked but not yet removed.
    marker->act = [&] {
        Destroy(doomed);
        EXPECT_TRUE(doomed->Find("c")->isDestroying()) << "a child goes with its parent";
        GameObject::Create("late", doomed)->AddComponent<Probe>("late");
        EXPECT_TRUE(doomed->Find("late")->isDestroying()) << "so does one made under it meanwhile";
        rescued->SetParent(nullptr);
        EXPECT_FALSE(rescued->isDestroying()) << "taken out before the end of the frame, it stays";
        Destroy(lone);
    };
    events.clear();
    Frame();
    // The object made under the doomed one still wakes but gets no Start or Update. At the flush
    // the single component d goes first, though it was marked last. The tree is then disabled from
    // the parent down (a, c, late) and destroyed in reverse (late, c, a).
    EXPECT_EQ(events, (std::vector<std::string>{"late.Awake", "late.OnEnable", "m.Update", "k.Update", "d.OnDisable",
                                                "d.Destroyed", "a.OnDisable", "c.OnDisable", "late.OnDisable",
                                                "late.Destroyed", "c.Destroyed", "a.Destroyed"}));
    events.clear();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"m.Update", "k.Update"}));
}

TEST_F(CoreTest, DestroyedObjectsAreGoneAtOnceWhileTheirStorageIsFreedOverLaterFrames) {
    lateFreed = 0;
    // The five are the item, its late probe, the bone, the sprite and the collider, so 100 in all.
    // The plain probe "now" is not among them because it is freed on the spot.
    constexpr int COUNT = 20;  // 5 retired items each: more than one frame frees
    GameObject* holder = GameObject::Create("holder");
    std::vector<Ref<Object>> refs;
    int fired = 0;
    for (int k = 0; k < COUNT; ++k) {
        GameObject* o = GameObject::Create("item", holder);
        o->transform.localPosition = {float(k), 0, 0};
        auto* late = o->AddComponent<LateProbe>("late");
        // One component per item that cannot wait, so immediate and delayed freeing are mixed
        // within the same object.
        o->AddComponent<Probe>("now");
        GameObject* bone = GameObject::Create("bone", o);
        auto* sprite = bone->AddComponent<LateSprite>();
        auto* collider = bone->AddComponent<LateCollider>();
        // Due after three frames, but the object is destroyed in the second one, so a call would
        // mean that the timer outlived its component.
        late->Invoke([&] { ++fired; }, 0.05f);
        refs.insert(refs.end(), {o, late, bone, sprite, collider});
    }
    // Counted with the new items already in the lists, hence the subtraction of COUNT in the
    // checks after the destruction.
    const size_t renderers = Renderer::All().size(), colliders = BoxCollider2D::All().size();
    const size_t baseRetired = World::Get().RetiredCount();
    Frame();
    events.clear();
    // Destroy only marks, so the list of children does not change while it is being walked.
    for (const auto& child : holder->children()) Destroy(child.get());
    Frame();
    // At the end of the frame everything is gone for the game: disabled, destructors with
    // effects run in the usual order, handles empty, off every list, unreachable.
    std::vector<std::string> expected;
    // The late probe logs its OnDisable at once but no "Destroyed" yet, whereas the plain one logs
    // both within the same flush.
    for (int k = 0; k < COUNT; ++k) expected.insert(expected.end(), {"late.OnDisable", "now.OnDisable", "now.Destroyed"});
    EXPECT_EQ(events, expected);
    for (const auto& ref : refs) EXPECT_FALSE(ref);
    EXPECT_TRUE(holder->children().empty());
    EXPECT_EQ(holder->Find("item"), nullptr);
    EXPECT_EQ(Renderer::All().size(), renderers - COUNT);
    EXPECT_EQ(BoxCollider2D::All().size(), colliders - COUNT);
    // The first item stood at the origin, so a collider still known to the physics query could be
    // hit here.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(World::Get().RetiredCount(), baseRetired + 5 * COUNT);
    EXPECT_EQ(lateFreed, 0);

    // Freed a bounded number per frame, oldest first; their timers never fire.
    FrameUntilAllFreed();
    EXPECT_EQ(std::count(events.begin(), events.end(), "late.Destroyed"), COUNT);
    // One sprite and one collider per item make 40. The late probes are counted through the log
    // instead, as they do not touch lateFreed.
    EXPECT_EQ(lateFreed, 2 * COUNT);
    EXPECT_EQ(fired, 0);

    // A scene change (and a reset) frees at once what is still waiting.
    GameObject::Create("item")->AddComponent<LateProbe>("late");
    Destroy(SceneManager::GetActiveScene().Find("item"));
    Frame();
    // What was retired in this frame is still waiting after it; without that the scene change
    // below would have nothing to free.
    EXPECT_GT(World::Get().RetiredCount(), 0u);
    events.clear();
    World::Get().ReplaceActiveScene("next");
    EXPECT_EQ(World::Get().RetiredCount(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"late.Destroyed"}));
}

TEST_F(CoreTest, ASubtreeWhoseComponentsCanAllWaitLeavesAtOnceAndIsFreedWholeLater) {
    lateFreed = 0;
    // Sees, as it goes, whether a Ref into the rest of its subtree still reads alive.
    struct Witness : Component {
        Ref<Component> other;
        bool* alive = nullptr;
        ~Witness() override { *alive = other.IsAlive(); }
    };
    // Counted before anything is made, unlike in the test above, so the lists must return to
    // exactly these sizes.
    const size_t renderers = Renderer::All().size(), colliders = BoxCollider2D::All().size();
    const size_t baseRetired = World::Get().RetiredCount();
    constexpr int COUNT = 12;  // a rig and its bone each: 5 objects and components
    GameObject* holder = GameObject::Create("holder");
    std::vector<Ref<Object>> refs;
    std::vector<GameObject*> roots;
    int fired = 0;
    // Each rig holds nothing but components that can wait, so its whole subtree may be retired as
    // one piece and yet counts as 5 items.
    for (int k = 0; k < COUNT; ++k) {
        GameObject* o = GameObject::Create("rig", holder);
        auto* late = o->AddComponent<LateProbe>("late");
        GameObject* bone = GameObject::Create("bone", o);
        bone->transform.localPosition = {float(k), 0, 0};
        refs.insert(refs.end(), {o, late, bone, bone->AddComponent<LateSprite>(), bone->AddComponent<LateCollider>()});
        late->Invoke([&] { ++fired; }, 0.05f);
        roots.push_back(o);
    }
    // Heavier than one frame's freeing: retired item by item, its bones whole.
    GameObject* big = GameObject::Create("big", holder);
    // One parent with 20 bones of two items each gives 41, made to exceed what a single frame may
    // free.
    for (int k = 0; k < 20; ++k) refs.push_back(GameObject::Create("bone", big)->AddComponent<LateSprite>());
    // One that cannot wait deep down: the rest waits for it, and sees its Refs alive as before.
    GameObject* mixed = GameObject::Create("mixed", holder);
    auto* lateRoot = mixed->AddComponent<LateProbe>("mixedLate");
    bool witnessSawAlive = false;
    auto* witness = GameObject::Create("witness", mixed)->AddComponent<Witness>();
    witness->other = lateRoot;
    witness->alive = &witnessSawAlive;
    Frame();
    events.clear();
    for (const auto& child : holder->children()) Destroy(child.get());
    Frame();

    // The count constructor of the vector: 12 equal lines, one per rig. The sprites, colliders and
    // the witness log nothing of their own.
    std::vector<std::string> expected(COUNT, "late.OnDisable");
    expected.push_back("mixedLate.OnDisable");
    EXPECT_EQ(events, expected) << "disabled in order; nothing freed yet";
    EXPECT_TRUE(witnessSawAlive) << "destroyed item by item, in its destructor's order";
    for (const auto& ref : refs) EXPECT_FALSE(ref);
    EXPECT_TRUE(holder->children().empty());
    EXPECT_EQ(Renderer::All().size(), renderers) << "off the instance lists at once";
    EXPECT_EQ(BoxCollider2D::All().size(), colliders);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // The rigs, the heavy one (its shell, its bones), the mixed one (two shells, its late probe).
    EXPECT_EQ(World::Get().RetiredCount(), baseRetired + 5 * COUNT + 1 + 2 * 20 + 3);
    EXPECT_EQ(lateFreed, 0);

    // Kept through a raw pointer, a retired rig neither wakes up nor moves.
    events.clear();
    // These raw pointers may be used only here: the rigs are retired but their storage is not
    // freed yet, as the count above shows. After the frames below they would dangle.
    roots.front()->SetActive(false);
    roots.front()->SetActive(true);
    roots.front()->SetParent(holder);
    roots.front()->children()[0]->SetParent(holder);
    EXPECT_TRUE(events.empty());
    // Neither the rig nor its bone may get back under the holder, although both were asked to move
    // there.
    EXPECT_TRUE(holder->children().empty());

    // No Update and no timer meanwhile; freed a bounded number per frame, oldest first.
    FrameUntilAllFreed();
    // The log was cleared after the rigs were retired, so this covers the whole wait. The update
    // loop must not reach them in that time.
    EXPECT_EQ(std::count(events.begin(), events.end(), "late.Update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "late.Destroyed"), COUNT);
    // 12 sprites and 12 colliders from the rigs plus 20 sprites from the heavy tree, 44 in all.
    // The probe in the mixed tree is no LateSprite or LateCollider and adds nothing.
    EXPECT_EQ(lateFreed, 2 * COUNT + 20);
    EXPECT_EQ(fired, 0);
}

TEST_F(CoreTest, ASubtreeFoundLoudOrUnableToWaitDeepDownGoesItemByItemWithNothingChangedBeforehand) {
    // Can wait, and has no OnDisable: quiet.
    struct Waits final : Component {
        bool ReclaimLater() const override { return true; }
    };
    // What the deepest component sees of the rest of its tree as it goes.
    struct Seen {
        bool refsAlive = false, rootActive = true, heard = false;
    };
    // Records what it sees through raw pointers, so root and seen must be set before it goes, and
    // the Seen must outlive it.
    struct Looker : Component {
        std::vector<Ref<Object>> others;
        GameObject* root = nullptr;
        Seen* seen = nullptr;
        void Look() {
            seen->refsAlive = std::all_of(others.begin(), others.end(), [](const Ref<Object>& r) { return r.IsAlive(); });
            seen->rootActive = root->activeInHierarchy();
        }
    };
    struct Hears final : Looker {  // would be heard: its OnDisable looks
        void OnDisable() override {
            seen->heard = true;
            Look();
        }
    };
    struct CannotWait final : Looker {  // quiet, but freed on the spot: its destructor looks
        ~CannotWait() override { Look(); }
    };
    // root (waits) > an inactive child (waits), then middle (a sprite that waits) > deep (the
    // looker). Checked in that order, so much has been emptied before the looker is met.
    auto build = [](Looker* (*addLooker)(GameObject*), Seen& seen, std::vector<Ref<Object>>& refs) {
        GameObject* root = GameObject::Create("root");
        GameObject* off = GameObject::Create("off", root);
        off->SetActive(false);
        GameObject* middle = GameObject::Create("middle", root);
        GameObject* deep = GameObject::Create("deep", middle);
        Looker* looker = addLooker(deep);
        looker->root = root;
        looker->seen = &seen;
        // Elements of a braced list are evaluated from left to right, so the components are added
        // in the order written. The list leaves out deep and the looker itself, since it should
        // see only the rest of the tree.
        looker->others = {root, root->AddComponent<Waits>(), middle, middle->AddComponent<LateSprite>(),
                          off, off->AddComponent<Waits>()};
        // A copy kept by the test, with deep and the looker added, because the looker's own list
        // is destroyed with it.
        refs = looker->others;
        refs.insert(refs.end(), {deep, looker});
        return root;
    };
    Seen loud, waitless;
    std::vector<Ref<Object>> loudRefs, waitlessRefs;
    // The return type must be spelled out: a lambda returning Hears* would not convert to a
    // pointer to a function returning Looker*.
    GameObject* loudRoot = build([](GameObject* o) -> Looker* { return o->AddComponent<Hears>(); }, loud, loudRefs);
    GameObject* waitlessRoot =
        build([](GameObject* o) -> Looker* { return o->AddComponent<CannotWait>(); }, waitless, waitlessRefs);
    Frame();
    Destroy(loudRoot);
    Destroy(waitlessRoot);
    Frame();
    EXPECT_TRUE(loud.heard) << "still active when it is found loud: OnDisable is called";
    EXPECT_TRUE(loud.refsAlive) << "and sees its tree's Refs alive, as before";
    // The root already reads inactive while the OnDisable of a component deep below it runs, even
    // though all handles into the tree still read alive.
    EXPECT_FALSE(loud.rootActive);
    EXPECT_FALSE(waitless.heard);
    EXPECT_TRUE(waitless.refsAlive) << "destroyed item by item, in its destructor's order";
    EXPECT_FALSE(waitless.rootActive) << "no OnDisable, but inactive all the same";
    for (const auto& ref : loudRefs) EXPECT_FALSE(ref);
    for (const auto& ref : waitlessRefs) EXPECT_FALSE(ref);
    FrameUntilAllFreed();
}

TEST_F(CoreTest, ChildrenKeepTheirOrderWhicheverEndTheyLeaveFrom) {
    GameObject* parent = GameObject::Create("parent");
    // The names expected under the parent, in order. The helpers below change it together with the
    // real tree, and check compares the two.
    std::vector<std::string> model;
    int made = 0;
    auto make = [&](int count) {
        // The counter is never set back, so each name is unique and Find cannot pick the wrong
        // child.
        for (int k = 0; k < count; ++k) model.push_back(GameObject::Create(std::to_string(made++), parent)->name);
    };
    // The model drops the name right away, but a destroyed child stays under its parent until the
    // flush. Call Frame before check whenever something was destroyed.
    auto leave = [&](const std::string& name, bool destroy) {
        GameObject* child = parent->Find(name);
        ASSERT_NE(child, nullptr) << name;
        if (destroy) {
            Destroy(child);
        } else {
            child->SetParent(nullptr);
        }
        std::erase(model, name);
    };
    auto check = [&](const char* step) {
        std::vector<std::string> names;
        for (const auto& child : parent->children()) names.push_back(child->name);
        EXPECT_EQ(names, model) << step;
        // An ASSERT, since the loop after it asks for children by index and needs the counts to
        // agree.
        ASSERT_EQ(parent->transform.childCount(), static_cast<int>(model.size())) << step;
        for (size_t i = 0; i < model.size(); ++i)
            EXPECT_EQ(parent->transform.GetChild(static_cast<int>(i))->gameObject.name, model[i]) << step;
    };
    make(40);
    // Copied out first, because leave erases names from the model and would break a loop running
    // over it.
    const std::vector<std::string> oldestFirst(model.begin(), model.begin() + 25);
    for (const auto& name : oldestFirst) leave(name, true);
    Frame();
    check("a wave leaving oldest first");
    make(5);
    leave(model[model.size() / 2], false);
    leave(model[1], false);
    leave(model[model.size() - 2], true);
    Frame();
    check("single ones from either side");
    const std::vector<std::string> newestFirst(model.rbegin(), model.rbegin() + 6);
    for (const auto& name : newestFirst) leave(name, true);
    Frame();
    check("a wave leaving newest first");
    for (const auto& name : std::vector<std::string>(model)) leave(name, true);
    Frame();
    check("all of them");
    // Adds to a list that has been emptied completely, so any position left over from the removals
    // would show here.
    make(3);
    check("made again");
}

TEST(SlabTest, ReleasedBlocksComeBackForTheSameSizeOnly) {
    const std::size_t baseUse = Slab::BlocksInUse();
    // 1500 blocks of 40 bytes are only 60 000 bytes, but the same blocks also serve requests of 48
    // below, so they take at least 72 000, which is more than 65 536.
    constexpr int COUNT = 1500;  // more than one chunk of 64 KB
    std::vector<unsigned char*> small;
    for (int k = 0; k < COUNT; ++k) {
        auto* p = static_cast<unsigned char*>(Slab::Allocate(40));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        // Fills each block with its index modulo 256, so an overlap with a neighbour would spoil
        // the pattern checked below.
        std::fill(p, p + 40, static_cast<unsigned char>(k));
        small.push_back(p);
    }
    // No two blocks overlap: each still holds what was written into it.
    for (int k = 0; k < COUNT; ++k)
        ASSERT_TRUE(std::all_of(small[k], small[k] + 40, [k](unsigned char b) { return b == static_cast<unsigned char>(k); }));
    EXPECT_EQ(Slab::BlocksInUse(), baseUse + COUNT);
    const std::set<unsigned char*> first(small.begin(), small.end());
    // Release is given the size again. It has to fall into the same size class as the request,
    // though it need not be the same number, as the release with 48 further down shows.
    for (unsigned char* p : small) Slab::Release(p, 40);
    EXPECT_EQ(Slab::BlocksInUse(), baseUse);

    // Another size never receives them; the same size (rounded alike) does, all of them.
    void* other = Slab::Allocate(200);
    EXPECT_EQ(first.count(static_cast<unsigned char*>(other)), 0u);
    // Read after the 200-byte request, so that whatever this one adds to the free blocks does not
    // disturb the difference checked below.
    const std::size_t freeBefore = Slab::BlocksFree();
    std::set<unsigned char*> again;
    // Odd turns ask for 33 bytes and even ones for 48, neither being the original 40. Getting
    // exactly the old set of addresses back shows that the three sizes share one class and that no
    // new chunk was needed.
    for (int k = 0; k < COUNT; ++k) again.insert(static_cast<unsigned char*>(Slab::Allocate(k % 2 ? 33 : 48)));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Slab::BlocksFree(), freeBefore - COUNT);
    for (unsigned char* p : again) Slab::Release(p, 48);
    Slab::Release(other, 200);

    // Beyond the largest size the general allocator serves, and the slab counts nothing.
    void* big = Slab::Allocate(Slab::LARGEST + 1);
    EXPECT_EQ(Slab::BlocksInUse(), baseUse);
    Slab::Release(big, Slab::LARGEST + 1);
}

TEST(CallbackTest, HoldsSmallAndLargeCallablesAndReleasesEachOnce) {
    // Counts copies alive, so each test below can tell a callable was destroyed exactly once.
    struct Counted {
        int* alive;
        int* calls;
        explicit Counted(int* a, int* c) : alive(a), calls(c) { ++*alive; }
        Counted(const Counted& o) : alive(o.alive), calls(o.calls) { ++*alive; }
        // A move counts up as well, because the source stays alive until its own destructor counts
        // down. Every constructor thus pairs with one destructor call.
        Counted(Counted&& o) noexcept : alive(o.alive), calls(o.calls) { ++*alive; }
        ~Counted() { --*alive; }
        void operator()() const { ++*calls; }
    };
    const std::size_t baseUse = Slab::BlocksInUse();
    int alive = 0, calls = 0;
    {
        Callback small = Counted(&alive, &calls);  // fits inside
        // 64 extra bytes in the capture make the lambda too big to be stored inside the Callback.
        char pad[64] = {};
        Callback large = [c = Counted(&alive, &calls), pad] { (void)pad; c(); };  // goes to the slab
        // One live copy in each Callback; the temporaries they were built from have been destroyed
        // already.
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(Slab::BlocksInUse(), baseUse + 1);
        small();
        large();
        EXPECT_EQ(calls, 2);

        // Moving hands the callable over and leaves the source empty; calling an empty one does nothing.
        Callback moved = std::move(large);
        EXPECT_FALSE(large);
        large();
        // The call on the emptied source adds nothing and this one adds one, so the count goes
        // from 2 to 3.
        moved();
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(alive, 2);
        moved = std::move(small);  // the large one is released, the small one moves in
        EXPECT_EQ(alive, 1);
        // Back at the baseline: the block of the large callable was returned, and the small one
        // moved in without needing a block.
        EXPECT_EQ(Slab::BlocksInUse(), baseUse);
        moved = nullptr;
        EXPECT_EQ(alive, 0);
        EXPECT_FALSE(moved);
    }
    EXPECT_EQ(alive, 0);

    // An empty std::function or null function pointer makes an empty Callback, as a tween expects.
    EXPECT_FALSE(Callback(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(Callback(none));
    EXPECT_TRUE(Callback(std::function<void()>([] {})));
}

TEST_F(CoreTest, StorageOfDestroyedObjectsIsReusedWhileTheirRefsStayEmpty) {
    const std::size_t baseUse = Slab::BlocksInUse();
    std::vector<Ref<Probe>> old;
    std::set<Probe*> oldAddresses;
    for (int k = 0; k < 50; ++k) {
        GameObject* o = GameObject::Create("wave" + std::to_string(k));
        Probe* p = o->AddComponent<Probe>("old");
        old.emplace_back(p);
        // Kept as plain addresses for comparison only; they are not dereferenced once the objects
        // are gone.
        oldAddresses.insert(p);
        Destroy(o);
    }
    // All 50 are freed together here and not one by one in the loop, so the first wave had to use
    // 50 different blocks. A plain Probe does not wait for later frames, so one frame is enough.
    Frame();
    for (const auto& ref : old) EXPECT_FALSE(ref);

    // The next wave of the same kind lands in the freed blocks; the old handles still read
    // empty, never the newcomer that took their place.
    int reused = 0;
    std::vector<Ref<Probe>> fresh;
    for (int k = 0; k < 50; ++k) {
        Probe* p = GameObject::Create("next")->AddComponent<Probe>("new");
        reused += static_cast<int>(oldAddresses.count(p));
        fresh.emplace_back(p);
    }
    EXPECT_EQ(reused, 50);
    for (const auto& ref : old) EXPECT_EQ(ref.Get(), nullptr);
    for (const auto& ref : fresh) EXPECT_EQ(ref->tag, "new");

    // Once everything is gone, handles included, no block is left in use.
    World::Get().Reset();
    // Handles that read empty still hold their records, so both lists must be cleared before the
    // blocks are counted.
    old.clear();
    fresh.clear();
    EXPECT_EQ(Slab::BlocksInUse(), baseUse);
}

TEST_F(CoreTest, TheListOfLiveRenderersStaysInCreationOrderThroughWavesOfDestruction) {
    // Starts from whatever renderers exist already, so the comparisons hold even if the list is
    // not empty at this point.
    std::vector<Renderer*> expected(Renderer::All().begin(), Renderer::All().end());
    std::vector<GameObject*> made;
    auto makeWave = [&](int count) {
        for (int k = 0; k < count; ++k) {
            GameObject* o = GameObject::Create("r");
            expected.push_back(o->AddComponent<SpriteRenderer>());
            made.push_back(o);
        }
    };
    auto destroyEvery = [&](int step, int from) {
        for (size_t k = static_cast<size_t>(from); k < made.size(); k += static_cast<size_t>(step)) {
            // Slots emptied in an earlier wave stay in made, so the indexes of the others do not
            // shift; they are skipped here.
            if (!made[k]) continue;
            // The component must be looked up before the pointer is given up. The expected list
            // simply loses it, with the order of the rest unchanged.
            std::erase(expected, made[k]->GetComponent<SpriteRenderer>());
            Destroy(made[k]);
            made[k] = nullptr;
        }
        Frame();
    };
    makeWave(30);
    // Takes indexes 0, 3, 6 up to 27, which is 10 of the 30, leaving holes spread over the whole
    // list.
    destroyEvery(3, 0);
    EXPECT_EQ(Renderer::All(), expected);
    makeWave(12);  // new ones go after the survivors
    // Takes the odd indexes of 42 slots. Five of those 21 (3, 9, 15, 21 and 27) are empty already,
    // so 16 go and 16 remain.
    destroyEvery(2, 1);
    EXPECT_EQ(Renderer::All(), expected);
    destroyEvery(1, 0);
    EXPECT_EQ(Renderer::All(), expected);
}

TEST_F(CoreTest, SceneLoadKeepsPersistentObjects) {
    // The registry is shared between tests, so it is emptied before and after. The second time
    // also drops the builder, which refers to a local variable of this test.
    SceneManager::ClearRegistry();
    int built = 0;
    SceneManager::RegisterScene("A", [&](Scene&) {
        ++built;
        GameObject::Create("fromA")->AddComponent<Probe>("a");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    GameObject* keep = GameObject::Create("keep");
    keep->AddComponent<Probe>("k");
    // Moves the object out of the scene about to be replaced; it is later found in the persistent
    // scene.
    SceneManager::DontDestroyOnLoad(keep);
    Ref<GameObject> fromA(SceneManager::GetActiveScene().Find("fromA"));
    // Only notes the request. The last step of Frame applies it, which runs the builder a second
    // time and brings built to 2.
    SceneManager::LoadScene("A");
    EXPECT_TRUE(fromA) << "the load waits for the end of the frame";
    Frame();
    EXPECT_FALSE(fromA);
    EXPECT_EQ(built, 2);
    EXPECT_NE(World::Get().PersistentScene().Find("keep"), nullptr);
    EXPECT_FALSE(SceneManager::LoadSceneNow("missing"));
    SceneManager::ClearRegistry();
}

TEST(InputTest, PressAndReleaseInOneFrameGiveTwoFrames) {
    Input::Reset();
    Input::FeedPointerDown({5, 5});
    Input::FeedPointerUp({5, 5});
    // Both events were fed before this frame, yet it reports only the press. The release is held
    // for the next one, so that a quick tap is seen as down and then up, not as both at once.
    Input::BeginFrame(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Input::BeginFrame(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST(InputTest, FingerPhasesFollowTheFirstFingerOnly) {
    Input::Reset();
    std::vector<TouchPhase> phases;
    // Samples the phase once per frame, and only while a touch exists, so frames without a finger
    // leave no entry.
    auto frame = [&] {
        Input::BeginFrame(1.0f / 60);
        if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
    };
    Input::FeedFingerDown(1, {100, 100});
    frame();
    frame();
    Input::FeedFingerMove(1, {110, 100});
    Input::FeedFingerDown(2, {300, 300});  // a second finger is ignored
    // The finger went from x = 100 to 110 since the last frame, giving a delta of 10. The second
    // finger at 300 must change neither this nor the count of touches.
    frame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 0}));
    Input::FeedFingerUp(1, {110, 100});
    frame();
    // The touch is gone in the frame after Ended, so five frames yield four phases.
    frame();
    const std::vector<TouchPhase> expected = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                              TouchPhase::Ended};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(Input::touchCount(), 0);
    // Input keeps its state outside the fixture, so it is put back here for whichever test runs
    // next.
    Input::Reset();
}

TEST_F(CoreTest, AnInstanceListThatIsNeverReadHoldsABoundedMultipleOfItsLiveItems) {
    // Waves of drawables made and destroyed with no draw pass to read their list, as every burst
    // of a headless run makes them.
    struct Drawn final : Renderer {
        void Draw(DrawContext&, const DrawItem&) override {}
    };
    const size_t before = Renderer::All().size();
    constexpr size_t WAVE = 40;
    size_t most = 0;
    std::vector<Ref<GameObject>> alive;
    for (int wave = 0; wave < 500; ++wave) {
        for (size_t k = 0; k < WAVE; ++k) {
            GameObject* o = GameObject::Create("burst");
            o->AddComponent<Drawn>();
            alive.emplace_back(o);
        }
        // Reads the number of held entries instead of calling All, because the point is a list
        // that nobody reads during the waves. Taken while the whole wave is alive, when the list
        // is at its longest.
        most = std::max(most, InstanceList<Renderer>::Held());
        for (const Ref<GameObject>& o : alive) Destroy(o.Get());
        // Dropping the handles lets the records go with their objects, so the waves do not pile up
        // memory of their own.
        alive.clear();
        Frame();
        while (World::Get().RetiredCount() > 0) Frame();
    }
    // With no other renderers this allows 81 entries plus CLOSE_AFTER. A list that kept an entry
    // for each destroyed item would reach 20 000.
    EXPECT_LE(most, 2 * (before + WAVE) + InstanceList<Renderer>::CLOSE_AFTER + 1) << "20 000 made, 40 at a time";
    EXPECT_EQ(Renderer::All().size(), before) << "and none left";
    // The list still works after its gaps were closed by additions: creation order and removal.
    std::vector<Drawn*> made;
    for (int k = 0; k < 3; ++k) made.push_back(GameObject::Create("kept")->AddComponent<Drawn>());
    // Removes the middle one of three, so the check below covers both the removal and the order of
    // its neighbours.
    Destroy(&made[1]->gameObject());
    Frame();
    while (World::Get().RetiredCount() > 0) Frame();
    const std::vector<Renderer*>& all = Renderer::All();
    // An ASSERT because the next two lines index into the list and need both entries to be there.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], made[0]);
    EXPECT_EQ(all[before + 1], made[2]);
}

}  // namespace
