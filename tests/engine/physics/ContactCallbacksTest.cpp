/*
 * Checks which objects hear enter, stay and exit callbacks for touching colliders, in which order
 * and with what data. Most tests build a few objects, attach named listeners with Listen, and
 * compare the lines that Frame returns with the expected ones; where the exact frame does not
 * matter they search the accumulated log instead. The early tests follow a pair through its life,
 * the middle ones change flags, shapes or membership between steps, and the last ones throw or
 * deactivate objects from inside a callback. The order of the lines is part of what is checked, so
 * the order in which objects and behaviours are created matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"

namespace engine::test {
namespace {

using Lines = std::vector<std::string>;

class ContactCallbacks : public PhysicsFixture {};

TEST_F(ContactCallbacks, SolidPairEntersStaysAndExitsOnBothSides) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    Listen(box, "box");
    Listen(floor, "floor");
    // The floor is reported first although the box got its listener first, so the order does not
    // follow the Listen calls.
    EXPECT_EQ(Frame(), (Lines{"floor CollisionEnter Box", "box CollisionEnter Floor"}));
    EXPECT_EQ(Frame(), (Lines{"floor CollisionStay Box", "box CollisionStay Floor"}));
    box->GetComponent<Rigidbody>()->SetVelocity({0, 10, 0});
    // The frame right after the launch is left unchecked; the exit has to come in the next one,
    // and only once.
    Frame();
    EXPECT_EQ(Frame(), (Lines{"floor CollisionExit Box", "box CollisionExit Floor"}));
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ContactCallbacks, CollisionCarriesPointsNormalsAndTheOtherSide) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    ContactLog* onBox = Listen(box, "box");
    ContactLog* onFloor = Listen(floor, "floor");
    Run(3);
    // A reference to the listener's own record, which a later callback may overwrite, so no
    // further frames are run while it is read.
    const Collision& seenByBox = onBox->lastCollision;
    EXPECT_EQ(seenByBox.collider.get(), floor->GetComponent<Collider>());
    // The floor has a collider but no body, so the other side's rigidbody is null.
    EXPECT_EQ(seenByBox.rigidbody.get(), nullptr);
    ASSERT_GT(seenByBox.contactCount(), 0);
    // The normal points from the other collider toward the receiver.
    EXPECT_NEAR(seenByBox.GetContact(0).normal.y, 1.0f, 1e-3f);
    // A box of size 1 centred at 0.5 touches the floor at height 0.
    EXPECT_NEAR(seenByBox.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(seenByBox.GetContact(0).thisCollider, box->GetComponent<Collider>());
    const Collision& seenByFloor = onFloor->lastCollision;
    EXPECT_EQ(seenByFloor.rigidbody.get(), box->GetComponent<Rigidbody>());
    // The same contact seen from the floor, so the normal is turned round.
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_THROW(seenByFloor.GetContact(99), std::out_of_range);
}

TEST_F(ContactCallbacks, FallingImpactReportsTheApproachSpeed) {
    GameObject* box = Box("Box", {0, 1.5f, 0}, Vector3::one, true);
    ContactLog* onBox = Listen(box, "box");
    Vector3 impact;
    // Stops at the first frame that logs anything, so the speed is the one at the first touch and
    // not that of a later stay. The 60 frames bound the wait if no contact comes.
    for (int i = 0; i < 60 && impact == Vector3::zero; ++i)
        if (!Frame().empty())
            impact = onBox->lastCollision.relativeVelocity;
    // The floor rises toward the falling box at about sqrt(2 g h).
    EXPECT_GT(impact.y, 3.5f);
    // The box falls 1 m from its lower face to the floor, which gives about sqrt(2 * 9.81 * 1) =
    // 4.4 m/s; the bounds leave room for the step size.
    EXPECT_LT(impact.y, 5.5f);
}

TEST_F(ContactCallbacks, TriggerPairsNeedABodyOnOneSide) {
    struct Row {
        const char* what;
        bool zoneTrigger;
        bool visitorBody;
        bool visitorKinematic;
        bool expectEvents;
    } rows[] = {
        {"dynamic body into static trigger", true, true, false, true},
        {"kinematic body into static trigger", true, true, true, true},
        {"static collider in static trigger", true, false, false, false},
        {"kinematic body into static solid", false, true, true, false},
    };
    // Zone and visitor overlap from the start, so a pair that counts must report its enter in the
    // very first frame.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameObject* zone = Box("Zone", {5, 1, 0}, {2, 2, 2}, false, r.zoneTrigger);
        GameObject* visitor = Ball("Visitor", {5, 1, 0}, 0.3f, r.visitorBody);
        if (r.visitorBody) {
            visitor->GetComponent<Rigidbody>()->SetKinematic(r.visitorKinematic);
            // Without this the dynamic ball would start to fall, and the stay in the second frame
            // would depend on how far it got.
            visitor->GetComponent<Rigidbody>()->SetUseGravity(false);
        }
        Listen(zone, "zone");
        Listen(visitor, "visitor");
        const Lines first = Frame();
        if (r.expectEvents) {
            EXPECT_EQ(first, (Lines{"zone TriggerEnter Visitor", "visitor TriggerEnter Zone"}));
            EXPECT_EQ(Frame(), (Lines{"zone TriggerStay Visitor", "visitor TriggerStay Zone"}));
        } else {
            EXPECT_TRUE(first.empty());
            EXPECT_TRUE(Frame().empty());
        }
        // Both are removed before the next row, which builds its own pair at the same place.
        Object::DestroyImmediate(zone);
        Object::DestroyImmediate(visitor);
    }
}

TEST_F(ContactCallbacks, KinematicBodyMovedThroughATriggerEntersAndLeaves) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {1, 1, 1}, false, true);
    GameObject* mover = Ball("Mover", {-3, 1, 0}, 0.25f, true);
    auto* body = mover->GetComponent<Rigidbody>();
    body->SetKinematic(true);
    Listen(zone, "zone");
    Lines seen;
    for (int i = 0; i < 30; ++i) {
        // Each target is taken from the body's current position, so the mover advances only if the
        // frame carried out the last request. 30 steps of 0.25 lead from -3 to 4.5, right through
        // the zone around 0.
        body->MovePosition(body->position() + Vector3(0.25f, 0, 0));
        // Repeated lines are folded into one, since the number of stay frames is not what matters
        // here.
        for (const std::string& line : Frame())
            if (seen.empty() || seen.back() != line)
                seen.push_back(line);
    }
    EXPECT_EQ(seen, (Lines{"zone TriggerEnter Mover", "zone TriggerStay Mover",
                           "zone TriggerExit Mover"}));
    EXPECT_GT(mover->transform()->position().x, 3.0f) << "MovePosition carries the transform";
}

TEST_F(ContactCallbacks, FlippingTheTriggerFlagSwitchesThePairKind) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    Listen(box, "box");
    Run(3);
    floor->GetComponent<Collider>()->SetTrigger(true);
    // Both lines belong to one frame: the old kind of pair ends before the new kind begins.
    EXPECT_EQ(Frame(), (Lines{"box CollisionExit Floor", "box TriggerEnter Floor"}));
    EXPECT_EQ(Frame(), (Lines{"box TriggerStay Floor"}));
    floor->GetComponent<Collider>()->SetTrigger(false);
    // Only the first line is checked. A trigger floor holds nothing up, so the box may have sunk a
    // little, and what follows the exit is left open.
    const Lines back = Frame();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), "box TriggerExit Floor");
}

TEST_F(ContactCallbacks, PairsEndWhenASideLeaves) {
    struct Row {
        const char* what;
        // Lambdas without captures convert to a plain function pointer, so each row can carry its
        // own way of ending the pair.
        void (*end)(GameObject* box);
    } rows[] = {
        {"deactivated", [](GameObject* b) { b->SetActive(false); }},
        {"collider disabled",
         [](GameObject* b) { b->GetComponent<Collider>()->SetEnabled(false); }},
        {"destroyed", [](GameObject* b) { Object::DestroyImmediate(b); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
        Listen(box, "box");
        ContactLog* onFloor = Listen(floor, "floor");
        Run(3);
        // Drops the enter and stay lines of the three settling frames, so that only the effect of
        // r.end remains.
        log.clear();
        // The raw pointer cannot tell whether the box still exists after r.end. The handle can,
        // and it decides below whether the box is still to be destroyed.
        const Ref<GameObject> handle(box);
        r.end(box);
        // At once, while the collider still exists; the side that left does not hear it.
        EXPECT_EQ(log, (Lines{"floor CollisionExit Box"}));
        EXPECT_TRUE(Frame().empty());
        // The floor outlives the row. A listener left on it would log the next row's lines a
        // second time.
        Object::DestroyImmediate(onFloor);
        if (handle)
            Object::DestroyImmediate(box);
    }
}

TEST_F(ContactCallbacks, MovingTriggersMeetSleepingBodies) {
    // A weapon-like trigger swung on a body that has fallen asleep.
    GameObject* holder = Box("Holder", {0, 0.5f, 0}, Vector3::one, true);
    GameObject* blade = Ball("Blade", {0, 0.5f, 2}, 0.2f, false, true);
    // As a child of the holder the blade belongs to the holder's body, so it can move while that
    // body itself sleeps.
    blade->transform()->SetParent(holder->transform());
    GameObject* target = Box("Target", {2, 0.5f, 0}, Vector3::one, false);
    // A trigger moved by code onto another sleeping body.
    GameObject* sweeper = Box("Sweeper", {-4, 3, 0}, Vector3::one, false, true);
    GameObject* resting = Box("Resting", {-4, 0.5f, 0}, Vector3::one, true);
    Listen(target, "target");
    Listen(resting, "resting");
    Run(60);
    // Both bodies must really be asleep, or the events below would show nothing about sleeping
    // ones.
    ASSERT_TRUE(holder->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
    log.clear();
    for (int i = 0; i < 20; ++i) {
        // Turns the blade about the holder at a radius of 2, from +z toward the target on +x. At i
        // = 19 the angle is 85.5 degrees, well inside the target's side.
        blade->transform()->SetLocalPosition(Quaternion::Euler(0, float(i) * 4.5f, 0) *
                                             Vector3(0, 0, 2));
        // Lowers the sweeper from 3 to 1.1. Two boxes of size 1 overlap once the distance of their
        // centres is below 1, here when y drops under 1.5.
        sweeper->transform()->SetPosition({-4, 3 - 0.1f * float(i), 0});
        rt.Step(0.02f);
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "target TriggerEnter Blade"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "resting TriggerEnter Sweeper"), log.end());
    // A trigger that appears around a sleeping body.
    Run(60);
    ASSERT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
    // Nothing moves here: the new trigger is created around the sleeping body and must still be
    // noticed in the next frame.
    Box("Appeared", {-4, 0.5f, 0}, {2, 2, 2}, false, true);
    const Lines next = Frame();
    EXPECT_NE(std::find(next.begin(), next.end(), "resting TriggerEnter Appeared"), next.end());
}

TEST_F(ContactCallbacks, AStaticTriggerFollowsChangesOfItsShape) {
    // A static volume whose centre and size are changed by code, over a resting body.
    GameObject* volume = Box("Volume", {0, 3, 0}, Vector3::one, false, true);
    auto* box = volume->GetComponent<BoxCollider>();
    GameObject* resting = Box("Resting", {0, 0.5f, 0}, Vector3::one, true);
    Listen(resting, "resting");
    Run(60);
    ASSERT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
    log.clear();
    // The rows run in order on the same volume, and each expectation depends on the shape left by
    // the row before. The volume is at y = 3, so a centre of -2.5 puts it at the body's height of
    // 0.5; with centre 5 and size 12 it spans x from -1 to 11 and covers the body again.
    const struct Row {
        const char* what;
        Vector3 center;
        Vector3 size;
        Lines expected;
    } rows[] = {
        {"the same shape again", {0, 0, 0}, Vector3::one, {}},
        {"centre moved onto the body",
         {0, -2.5f, 0},
         Vector3::one,
         {"resting TriggerEnter Volume"}},
        {"centre moved within the body",
         {0.1f, -2.5f, 0},
         Vector3::one,
         {"resting TriggerStay Volume"}},
        {"centre moved away", {5, -2.5f, 0}, Vector3::one, {"resting TriggerExit Volume"}},
        {"grown back over the body", {5, -2.5f, 0}, {12, 1, 1}, {"resting TriggerEnter Volume"}},
        // Neither side moves: the pair keeps touching while both rest.
        {"left alone", {5, -2.5f, 0}, {12, 1, 1}, {"resting TriggerStay Volume"}},
        {"left alone again", {5, -2.5f, 0}, {12, 1, 1}, {"resting TriggerStay Volume"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        box->SetCenter(r.center);
        box->SetSize(r.size);
        Lines heard;
        // The body also rests on the floor and may report that, so only lines about the volume are
        // kept.
        for (const std::string& line : Frame())
            if (line.ends_with(" Volume"))
                heard.push_back(line);
        EXPECT_EQ(heard, r.expected);
        Vector3 lo, hi;
        box->GetBounds(lo, hi);
        EXPECT_NEAR((lo.x + hi.x) * 0.5f, r.center.x, 1e-4f);
        // The bounds are in world space, so the object's height of 3 is added to the local centre.
        EXPECT_NEAR((lo.y + hi.y) * 0.5f, 3 + r.center.y, 1e-4f);
    }
    // The body wakes and slides out of the resting volume.
    resting->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    Lines heard;
    for (int i = 0; i < 20; ++i)
        for (const std::string& line : Frame())
            if (line.ends_with(" Volume"))
                heard.push_back(line);
    ASSERT_FALSE(heard.empty());
    // Only the last line is fixed, because the number of stays before it depends on how fast the
    // body gets out.
    EXPECT_EQ(heard.back(), "resting TriggerExit Volume");
}

TEST_F(ContactCallbacks, ObjectHoldingTheBodyHearsItsChildColliders) {
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({0, 0.5f, 0});
    root->AddComponent<Rigidbody>();
    // The child has a collider and no body, the root a body and no collider.
    GameObject* child = Box("Child", {0, 0.5f, 0}, Vector3::one, false);
    child->transform()->SetParent(root->transform());
    Listen(root, "root");
    Listen(child, "child");
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(),
              root->GetComponent<Rigidbody>());
    // One contact reaches both objects: first the one with the collider, then the one with the
    // body, although the root got its listener first.
    EXPECT_EQ(Frame(), (Lines{"child CollisionEnter Floor", "root CollisionEnter Floor"}));
}

TEST_F(ContactCallbacks, BehavioursAddedOrRemovedBetweenStepsAreHeardFromTheNextStep) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    ContactLog* first = Listen(box, "first");
    EXPECT_EQ(Frame(), (Lines{"first CollisionEnter Floor"}));
    Listen(box, "second");
    // The second listener came after the enter and is not told of it later; it starts with the
    // stay.
    EXPECT_EQ(Frame(), (Lines{"first CollisionStay Floor", "second CollisionStay Floor"}));
    Object::DestroyImmediate(first);
    EXPECT_EQ(Frame(), (Lines{"second CollisionStay Floor"}));
    Listen(box, "third");
    // Listeners on one object are called in the order they were added, and removing one leaves the
    // order of the rest alone.
    EXPECT_EQ(Frame(), (Lines{"second CollisionStay Floor", "third CollisionStay Floor"}));
}

class Thrower : public Behaviour {
public:
    int calls = 0;
    void OnCollisionEnter(const Collision&) override {
        // Counted before the throw, so the call is recorded even though the method never returns
        // normally.
        ++calls;
        throw std::runtime_error("boom");
    }
};

TEST_F(ContactCallbacks, AThrowingCallbackIsLoggedAndOthersStillRun) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    // Added before the listener, so the exception is thrown while the listener still waits for its
    // turn.
    auto* thrower = box->AddComponent<Thrower>();
    Listen(box, "box");
    // Has to exist before the frame runs, so that it catches the error logged during the step.
    LogCapture capture;
    EXPECT_EQ(Frame(), (Lines{"box CollisionEnter Floor"}));
    EXPECT_EQ(thrower->calls, 1);
    EXPECT_TRUE(capture.HasFragment(LogLevel::Error, "boom"));
}

// Entering a trigger deactivates the visitor from inside the callback: the zone that heard the
// enter hears the exit, the zone whose enter was still waiting hears neither.
class Deactivator : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { gameObject()->SetActive(false); }
};

TEST_F(ContactCallbacks, DeactivatingInsideACallbackIsSafe) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, false, true);
    GameObject* second = Box("Second", {0, 1, 0}, {2, 2, 2}, false, true);
    // Overlaps both zones at once, so two enters are due in the same step when the first one
    // deactivates it.
    GameObject* visitor = Ball("Visitor", {0, 1, 0}, 0.3f, true);
    visitor->GetComponent<Rigidbody>()->SetUseGravity(false);
    visitor->AddComponent<Deactivator>();
    Listen(zone, "zone");
    Listen(second, "second");
    const Lines lines = Frame();
    // The zone hears its enter before the visitor's own callback runs, and the exit caused there
    // arrives within the same frame.
    EXPECT_EQ(lines, (Lines{"zone TriggerEnter Visitor", "zone TriggerExit Visitor"}));
    EXPECT_TRUE(Frame().empty());
}

// On entering its zone: the visitor goes and a newcomer comes in its place.
class Swapper : public Behaviour {
public:
    // Both pointers must be set before a frame can deliver an enter, as the callback uses them
    // without a check.
    GameObject* leaving = nullptr;
    GameObject* coming = nullptr;
    void OnTriggerEnter(Collider&) override {
        // The order matters: the visitor has to give up its place in the world before the newcomer
        // joins and can take it.
        leaving->SetActive(false);
        coming->SetActive(true);
    }
};

TEST_F(ContactCallbacks, ANewcomerInTheSlotOfOneThatLeftHearsNothingMeantForIt) {
    GameObject* zone = Box("Zone", {0, 5, 0}, {2, 2, 2}, false, true);
    GameObject* pad = Box("Pad", {10, 5, 0}, {2, 2, 2}, false, true);
    GameObject* visitor = Ball("Visitor", {10, 5, 0}, 0.3f, true);
    // Stands at x = 30, far from both zones, so it never truly touches either. A line that names
    // it could only come from mistaking it for the visitor.
    GameObject* newcomer = Box("Newcomer", {30, 5, 0}, Vector3::one, false);
    newcomer->SetActive(false);
    auto* body = visitor->GetComponent<Rigidbody>();
    // Kinematic, so the ball hangs at the pad without falling and moves only when it is placed.
    body->SetKinematic(true);
    auto* swapper = zone->AddComponent<Swapper>();
    swapper->leaving = visitor;
    swapper->coming = newcomer;
    Listen(pad, "pad");
    EXPECT_EQ(Frame(), (Lines{"pad TriggerEnter Visitor"}));
    // One step enters the zone (first, the zone being older) and leaves the pad; the newcomer
    // joins during the zone's callback and takes the visitor's slot in the world.
    body->SetPosition({0, 5, 0});
    // The pad still hears the exit, and under the visitor's name, although the visitor is already
    // inactive and its slot taken. The zone has only the swapper and no listener, so it adds no
    // line.
    EXPECT_EQ(Frame(), (Lines{"pad TriggerExit Visitor"}));
}

}  // namespace
}  // namespace engine::test
