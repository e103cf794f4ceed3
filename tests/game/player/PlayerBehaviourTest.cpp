#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "game/level/GameEventListener.h"
#include "tests/game/player/EntityPlayerWorld.h"

using hs_test::EntityPlayerOptions;
using hs_test::EntityPlayerWorld;
using hs_test::LevelWorld;

namespace {

constexpr engine::Vector2 kTouch{270, 300};

// Counts a channel's raises through a listener in the active scene.
struct Raises {
    int count = 0;
    // The listener's callback holds the address of this object, so a copy would never be counted.
    // For the same reason the object has to outlive the raises it counts.
    Raises(const Raises&) = delete;
    explicit Raises(New_Logic::Events::GameEvent& channel) {
        auto* listener = engine::GameObject::Create("Listener")
                             ->AddComponent<New_Logic::Events::GameEventListener>();
        // The channel is set before Init so that the listener has it when it initialises.
        listener->Event = &channel;
        listener->Init();
        listener->Response.AddListener([this] { ++count; });
    }
};

// The ring is placed when the touch begins and stays there while the finger moves; only a new
// touch after a release moves it. Visibility is read from the alpha of ring and knob.
TEST(PlayerInputTest, JoystickShowsUnderTheFingerAndHidesOnRelease) {
    EntityPlayerWorld w;
    w.Open();
    EXPECT_EQ(w.Alpha(), 0.0f);
    w.Press(kTouch);
    w.Step();
    EXPECT_EQ(w.Alpha(), 1.0f);
    EXPECT_EQ(w.knob->color().a, 1.0f);
    // The knob takes the ring's colour.
    EXPECT_EQ(w.knob->color().b, w.ring->color().b);
    EXPECT_NEAR(w.RingCentre().x, kTouch.x, 0.5f);
    EXPECT_NEAR(w.RingCentre().y, kTouch.y, 0.5f);
    // Following the finger does not move the ring.
    w.MoveTo(kTouch + engine::Vector2(30, 0));
    w.Step();
    EXPECT_NEAR(w.RingCentre().x, kTouch.x, 0.5f);
    w.Release();
    w.Step();
    EXPECT_EQ(w.Alpha(), 0.0f);
    // The next touch places it anew.
    w.Press({100, 500});
    w.Step();
    EXPECT_NEAR(w.RingCentre().x, 100.0f, 0.5f);
    EXPECT_NEAR(w.RingCentre().y, 500.0f, 0.5f);
}

TEST(PlayerInputTest, TouchAfterUnreadFramesStartsUnderTheFinger) {
    EntityPlayerWorld w;
    w.Open();
    // HideIn does nothing without a hiding place, so one is put within his reach first.
    w.HidingPlace({0, 1, 0.5f});
    w.Press(kTouch);
    w.Step(2);
    // The release and the next touch both fall in frames the hidden player does not read.
    w.behaviour->HideIn();
    w.Release();
    w.Step(3);
    w.Press({100, 500});
    w.Step(3);
    w.behaviour->FinishHideOut();
    w.Step();
    EXPECT_NEAR(w.RingCentre().x, 100.0f, 0.5f);
    EXPECT_NEAR(w.RingCentre().y, 500.0f, 0.5f);
    // The new touch counts as a start. Had the old one at (270, 300) still served as the origin,
    // the jump to (100, 500) would have been read as a large deflection.
    EXPECT_EQ(w.input->GetAxis(), engine::Vector3::zero);
}

// A touch that goes down on a button is the button's, however far the finger then drags: no
// joystick, no movement, no input channel. One that goes down on the joystick's own ring, left
// where the last touch began, is the joystick's.
TEST(PlayerInputTest, ATouchThatGoesDownOnAButtonIsTheButtons) {
    EntityPlayerWorld w;
    w.Open();
    engine::GameObject* pause = engine::GameObject::CreateIn(*w.player->scene(), "Pause",
                                                             w.joystick->transform()->parent());
    auto* rect = pause->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({120, 120});
    rect->SetAnchoredPosition({-300, 300});
    pause->AddComponent<engine::UiImage>();
    pause->AddComponent<engine::Button>();
    w.Step();
    const engine::Vector2 on = engine::Canvas::RootOf(pause)->ScreenRect(*rect).center();
    Raises raised(w.onInput);
    const engine::Vector3 start = w.Position();
    w.Push(on, {0, -3});
    w.Step(30);
    EXPECT_EQ(w.Alpha(), 0.0f);
    EXPECT_NEAR((w.Position() - start).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(raised.count, 0);
    w.Release();
    w.Step();

    w.Push(kTouch, {0, 1});
    w.Step(10);
    w.Release();
    w.Step();
    const engine::Vector3 before = w.Position();
    w.Push(w.RingCentre(), {0, 1});
    w.Step(30);
    EXPECT_GT(w.Position().z - before.z, 0.5f);
}

TEST(PlayerInputTest, DeadZoneGivesNoMovementYetTheInputChannelFires) {
    EntityPlayerWorld w;
    w.Open();
    Raises raised(w.onInput);
    const engine::Vector3 start = w.Position();
    w.Push(kTouch, {0.05f, 0});
    w.Step(30);
    EXPECT_EQ(w.input->GetAxis(), engine::Vector3::zero);
    EXPECT_NEAR(w.Position().x, start.x, 1e-4f);
    EXPECT_NEAR(w.Position().z, start.z, 1e-4f);
    // The channel fires for each frame the finger is down, whether or not he moves: thirty times
    // in the steps above and once inside Push.
    EXPECT_EQ(raised.count, 31);
}

// Beyond the dead zone the deflection gives only a direction: 0.3 and 1 both yield length 1. With
// the camera at yaw 90, pushing up means the camera's forward, which is world +x.
TEST(PlayerInputTest, AxisOutsideTheDeadZoneIsFullLengthAndTurnedByTheCamera) {
    struct Case {
        float yaw;
        engine::Vector2 deflection;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {0, {0, 0.3f}, {0, 0, 1}},
        {0, {1, 0}, {1, 0, 0}},
        {90, {0, 1}, {1, 0, 0}},
        {180, {0, 0.5f}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // The camera's yaw is fixed when the world is built, so each case needs its own.
        EntityPlayerWorld w(EntityPlayerOptions{.cameraYaw = c.yaw});
        w.Open();
        w.Push(kTouch, c.deflection);
        w.Step();
        const engine::Vector3 axis = w.input->GetMovementAxis();
        EXPECT_NEAR(axis.x, c.expected.x, 1e-3f) << c.yaw;
        EXPECT_NEAR(axis.y, 0.0f, 1e-3f) << c.yaw;
        EXPECT_NEAR(axis.z, c.expected.z, 1e-3f) << c.yaw;
    }
}

TEST(PlayerBehaviourTest, SpeedRampsAtTheAccelerationToTheTopSpeed) {
    EntityPlayerWorld w;
    w.Open();
    w.Push(kTouch, {0, 1});
    for (int frame = 1; frame <= 40; ++frame) {
        w.Step();
        // Each frame adds 7 * 0.02 = 0.14. Frame 32 gives 4.48, frame 33 would give 4.62 and is
        // held at 4.5, so the last eight frames check the top speed.
        const float expected = std::min(7.0f * EntityPlayerWorld::kStep * frame, 4.5f);
        EXPECT_NEAR(w.behaviour->CurrentSpeed(), expected, 1e-3f) << frame;
    }
    EXPECT_GT(w.Position().z, 2.0f);
    EXPECT_NEAR(w.behaviour->Movement()->Direction().z, 1.0f, 1e-3f);
    // Letting go stops at once.
    w.Release();
    w.Step();
    // There is no ramp on the way down: speed and direction are zero one frame after the release.
    EXPECT_EQ(w.behaviour->CurrentSpeed(), 0.0f);
    EXPECT_EQ(w.behaviour->Movement()->Direction(), engine::Vector3::zero);
}

// Against a wall across his way at z = 1.5 the player runs along it at the square root of the
// share of his pace its line takes from the stick; head-on he stands.
TEST(PlayerBehaviourTest, PushedAtASlantIntoAWallHeSlidesAlongIt) {
    struct Case {
        float degrees;  // between the stick and the wall's line
        float share;    // of the top speed kept along the wall
    };
    const Case cases[] = {{30, 0.931f}, {72, 0.562f}, {90, 0.0f}};
    for (const Case& c : cases) {
        EntityPlayerWorld w;
        w.Open();
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform()->SetPosition({0, 1, 2});
        wall->AddComponent<engine::BoxCollider>()->SetSize({60, 2, 1});
        const float a = c.degrees * engine::Mathf::Deg2Rad;
        w.Push(kTouch, {std::cos(a), std::sin(a)});
        w.Step(100);
        const float x = w.Position().x;
        w.Step(25);
        const float pace = (w.Position().x - x) / (25 * EntityPlayerWorld::kStep);
        EXPECT_NEAR(pace, c.share * 4.5f, 0.2f) << c.degrees;
        EXPECT_LT(w.Position().z, 1.2f) << c.degrees;
    }
}

TEST(PlayerBehaviourTest, VelocitySnapsToZeroOnlyOnceItIsNearlyThere) {
    EntityPlayerWorld w;
    w.Open();
    w.Push(kTouch, {0, 1});
    w.Step(40);
    const int velocity = PlayerBehaviour::VelocityParam();
    EXPECT_GT(w.animator->GetFloat(velocity), 0.9f);
    w.Release();
    w.Step();
    const float first = w.animator->GetFloat(velocity);
    EXPECT_GT(first, 0.01f);  // damped, not snapped
    int frames = 0;
    float last = first;
    // Keeps the last value that was not zero, which shows how small the parameter was when it
    // snapped. The limit of 200 frames ends the loop if it never gets there, and the check for
    // zero below then fails.
    while (w.animator->GetFloat(velocity) != 0.0f && frames < 200) {
        last = w.animator->GetFloat(velocity);
        w.Step();
        ++frames;
    }
    EXPECT_EQ(w.animator->GetFloat(velocity), 0.0f);
    EXPECT_LE(last, 0.05f);
}

TEST(PlayerBehaviourTest, BlockedInputNeitherMovesNorShowsTheJoystick) {
    EntityPlayerWorld w;
    w.Open();
    Raises raised(w.onInput);
    w.behaviour->BlockInput();
    const engine::Vector3 start = w.Position();
    w.Push(kTouch, {0, 1});
    w.Step(20);
    EXPECT_EQ(w.Alpha(), 0.0f);
    // In the dead zone the channel still fires without movement; while input is blocked even that
    // stops.
    EXPECT_EQ(raised.count, 0);
    EXPECT_NEAR(w.Position().z, start.z, 1e-4f);
    // Unblocked, the joystick shows up where the finger is and the player walks.
    w.behaviour->UnblockInput();
    w.Step();
    EXPECT_EQ(w.Alpha(), 1.0f);
    // The joystick has only just appeared under the finger, so there is no deflection yet. He
    // walks once the finger moves away from that point.
    w.MoveTo(kTouch + engine::Vector2(0, 2 * EntityPlayerWorld::kRingRadius));
    w.Step(20);
    EXPECT_GT(w.Position().z, start.z + 0.5f);
}

// Follows one hiding from start to finish: finding the place, getting in, waiting, and coming out.
// Each part depends on the state before it, above all on the wardrobe being the last place
// noticed.
TEST(PlayerBehaviourTest, HidesInTheLastHidingPlaceAndComesOutWhereTheAnimationLeftHim) {
    EntityPlayerWorld w;
    w.Open();
    Raises entered(w.onHideable);
    Raises left(w.onLeaveHideable);
    // Without a hiding place nothing happens.
    w.behaviour->HideIn();
    EXPECT_FALSE(w.behaviour->IsHiding());

    engine::GameObject* wardrobe = w.HidingPlace({0, 1, 0.5f});
    w.Step(2);
    EXPECT_EQ(entered.count, 1);
    EXPECT_EQ(w.behaviour->LastHideable(), wardrobe->GetComponent<engine::Collider>());
    EXPECT_TRUE(w.world.log.Has(engine::LogLevel::Info, "Hideable"));

    // Set by hand so that the check below can show HideIn clearing it.
    w.animator->SetBool("Attacking", true);
    w.behaviour->HideIn();
    EXPECT_TRUE(w.behaviour->IsHiding());
    EXPECT_EQ(w.player->layer(), EntityPlayerWorld::kHiddenLayer);
    EXPECT_TRUE(w.animator->applyRootMotion());
    EXPECT_FALSE(w.animator->GetBool("Attacking"));
    EXPECT_TRUE(w.animator->GetBool("HideIn"));
    // Facing the place, put beside it (minus its right) and raised by half the height.
    const engine::Vector3 at = w.Position();
    // The place is at (0, 1, 0.5) and he faces +z, so his right is +x: x becomes 0 - 1, y becomes
    // 1 + 1 and z stays 0.5.
    EXPECT_NEAR(at.x, -1.0f, 1e-3f);
    EXPECT_NEAR(at.y, 2.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.5f, 1e-3f);

    // While hidden: no movement, and other hiding places are not noticed.
    w.HidingPlace({-1, 1, 0.5f});
    w.Push(kTouch, {0, 1});
    w.Step(10);
    EXPECT_EQ(entered.count, 1);
    EXPECT_EQ(w.behaviour->LastHideable(), wardrobe->GetComponent<engine::Collider>());
    EXPECT_EQ(w.behaviour->CurrentSpeed(), 0.0f);
    // Removing the place would normally count as leaving it, but while he hides the channel must
    // stay quiet.
    engine::Object::DestroyImmediate(wardrobe);
    w.Step(2);
    EXPECT_EQ(left.count, 0);
    w.Release();

    // The animation walks the model out by (0.5, 0, 0.2) before it ends.
    engine::Transform* model = w.animator->transform();
    model->SetLocalPosition(model->localPosition() + engine::Vector3(0.5f, 0, 0.2f));
    model->SetLocalRotation(engine::Quaternion::Euler(0, 40, 0));
    // Taken after the model was moved but before the body follows, so the differences below
    // measure just what FinishHideOut adds.
    const engine::Vector3 before = w.player->transform()->localPosition();
    const engine::Vector3 forward = w.player->transform()->forward();
    w.behaviour->HideOut();
    EXPECT_TRUE(w.animator->GetBool("HideOut"));
    // Ends the hiding: the body takes over the model's offset, the model returns to zero, and the
    // body turns half round, which is why the dot product with the old forward is -1. Layer and
    // root motion go back as well.
    w.behaviour->FinishHideOut();
    EXPECT_FALSE(w.behaviour->IsHiding());
    EXPECT_FALSE(w.animator->applyRootMotion());
    EXPECT_EQ(w.player->layer(), EntityPlayerWorld::kPlayerLayer);
    EXPECT_EQ(model->localPosition(), engine::Vector3::zero);
    const engine::Vector3 after = w.player->transform()->localPosition();
    EXPECT_NEAR(after.x - before.x, 0.5f, 1e-3f);
    EXPECT_NEAR(after.z - before.z, 0.2f, 1e-3f);
    EXPECT_NEAR(engine::Vector3::Dot(w.player->transform()->forward(), forward), -1.0f, 1e-3f);
    // The model is back in line with the body it belongs to.
    EXPECT_EQ(model->localRotation(), engine::Quaternion::identity);
}

// Whichever way the hiding place faces, he comes out where the animation walked the model:
// its offset is turned by his heading, and he ends up facing back the other way.
TEST(PlayerBehaviourTest, ComingOutLeavesHimWhereTheModelWalked) {
    using engine::Mathf;
    struct Case {
        engine::Vector3 place;   // the hiding place, one metre from him
        float hidingYaw;         // the heading he takes to hide
        engine::Vector3 walked;  // where the model's 1.3 m walk forward takes him
    };
    const Case cases[] = {
        {{0, 1, 1}, 0, {0, 0, 1.3f}},
        {{1, 1, 0}, 90, {1.3f, 0, 0}},
        {{0, 1, -1}, 180, {0, 0, -1.3f}},
        {{-1, 1, 0}, 270, {-1.3f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidingYaw);
        EntityPlayerWorld w;
        w.Open();
        w.HidingPlace(c.place);
        w.Step(2);
        w.behaviour->HideIn();
        ASSERT_NEAR(Mathf::DeltaAngle(w.player->transform()->eulerAngles().y, c.hidingYaw), 0.0f,
                    0.1f);
        engine::Transform* model = w.animator->transform();
        const engine::Vector3 pose = model->localPosition();
        model->SetLocalPosition(pose + engine::Vector3(0, 0, 1.3f));
        const engine::Vector3 before = w.Position();
        w.behaviour->FinishHideOut();
        const engine::Vector3 moved = w.Position() - before;
        EXPECT_NEAR(moved.x, c.walked.x, 1e-3f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
        EXPECT_NEAR(moved.z, c.walked.z, 1e-3f);
        EXPECT_EQ(model->localPosition(), pose);
        EXPECT_EQ(model->localRotation(), engine::Quaternion::identity);
        EXPECT_NEAR(Mathf::DeltaAngle(w.player->transform()->eulerAngles().y, c.hidingYaw + 180),
                    0.0f, 0.1f);
    }
}

// The joystick player's first touch of an attempt counts the try and sends both start
// reports, once; a blocked touch is no start.
TEST(PlayerBehaviourTest, TheFirstTouchCountsTheTryAndReportsTheStartOnce) {
    EntityPlayerWorld w;
    w.Open();
    w.world.Store("levelTry", 3);
    w.behaviour->LevelName = "Level 5";
    const auto* analytics = w.world.Current().analytics;
    ASSERT_NE(analytics, nullptr);
    w.behaviour->BlockInput();
    w.Push(kTouch, {0, 1});
    w.Step(5);
    w.Release();
    w.Step(2);
    EXPECT_TRUE(analytics->levelStarts.empty());
    w.behaviour->UnblockInput();
    for (int touch = 0; touch < 2; ++touch) {
        w.Push(kTouch, {0, 1});
        w.Step(5);
        w.Release();
        w.Step(2);
    }
    EXPECT_EQ(LevelWorld::Stored("levelTry"), 4);
    EXPECT_EQ(analytics->levelStarts, std::vector<int32_t>{4});
    using Start = std::pair<std::string, int32_t>;
    EXPECT_EQ(analytics->starts, std::vector<Start>{Start("Level 5", 4)});
}

// The end of the game is raised once, while he hides, and is kept until he is out: Victory stays
// false for five steps and is set on the first step after FinishHideOut, without a second raise.
TEST(PlayerBehaviourTest, GameEndIsHandledOnceAndNotWhileHidden) {
    EntityPlayerWorld w(EntityPlayerOptions{.position = {3, 0, 4}});
    w.Open();
    w.HidingPlace({3, 1, 4.5f});
    w.Step(2);
    w.behaviour->HideIn();
    w.world.Current().recorder->OnBrokeAll.Invoke();
    w.Step(5);
    EXPECT_FALSE(w.animator->GetBool("Victory"));
    w.behaviour->FinishHideOut();
    w.Step();
    EXPECT_TRUE(w.animator->GetBool("Victory"));
    // He turned to the camera at his own height.
    engine::Vector3 toCamera = w.camera->transform()->position() - w.Position();
    // He turns only about the vertical axis, so the camera's height is taken out before the angles
    // are compared.
    toCamera.y = 0;
    EXPECT_NEAR(engine::Vector3::Angle(w.player->transform()->forward(), toCamera), 0.0f, 0.5f);
    EXPECT_EQ(w.animator->GetFloat(PlayerBehaviour::VelocityParam()), 0.0f);
    // Later ticks do nothing, touches included.
    const engine::Vector3 at = w.Position();
    w.Push(kTouch, {0, 1});
    w.Step(20);
    EXPECT_NEAR(w.Position().z, at.z, 1e-3f);
}

// Touching the reward raises the channel at once, while the object itself shrinks for a while and
// is destroyed at the end. It can still be touched in that time, and a second entry counts again.
TEST(PlayerBehaviourTest, RewardPickupShrinksAwayAndCountsEachTouch) {
    EntityPlayerWorld w;
    w.Open();
    Raises picked(w.onPickup);
    engine::GameObject* pickup = engine::GameObject::Create("Pickup");
    pickup->SetTag("Reward");
    pickup->transform()->SetPosition({0, 1, 0});
    auto* sphere = pickup->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetTrigger(true);
    // Turns false once the object is destroyed, so it can be tested after the plain pointer has
    // gone stale.
    const engine::Ref<engine::GameObject> handle(pickup);
    w.Step(2);
    EXPECT_EQ(picked.count, 1);
    w.Step(20);
    EXPECT_LT(pickup->transform()->localScale().x, 0.9f);
    // Out and in again during the shrink.
    w.player->transform()->SetPosition({0, 0, -3});
    w.Step(2);
    w.player->transform()->SetPosition({0, 0, 0});
    w.Step(2);
    EXPECT_EQ(picked.count, 2);
    w.Step(50);
    EXPECT_FALSE(handle);
}

// The box reaches from z 0.7 to 1.7, so he walks into its near face. Stepping ends on the frame
// the hit is logged, so the velocity is read before it can fade.
TEST(PlayerBehaviourTest, ShovesLooseBodiesItWalksInto) {
    EntityPlayerWorld w;
    w.Open();
    engine::GameObject* box = engine::GameObject::Create("Box");
    box->transform()->SetPosition({0, 0.5f, 1.2f});
    box->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    auto* body = box->AddComponent<engine::Rigidbody>();
    w.Push(kTouch, {0, 1});
    ASSERT_TRUE(
        w.world.rt.StepUntil([&] { return w.world.log.Has(engine::LogLevel::Info, "CC HIT!"); }, 60,
                             EntityPlayerWorld::kStep));
    EXPECT_GT(body->velocity().z, 0.5f);
}

}  // namespace
