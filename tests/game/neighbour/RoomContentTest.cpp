/*
 * Checks how a RoomContent switches the items of its room on and off: at its delayed start, on
 * direct calls and when a player walks through its trigger box. The items only count their calls,
 * so a test can tell a repeated switch from a single one. Rooms are made inactive, filled and then
 * activated, after which the runtime is stepped 20 ms at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/destruction/IAvailable.h"
#include "game/neighbour/RoomContent.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::RefTo;
using hs_test::SetField;

namespace {

constexpr float kStep = 0.02f;

// A room item that notes its last switch.
class Item : public IAvailable {
    HS_OBJECT(Item, IAvailable)
    int on = 0;
    int off = 0;
    void On() override { ++on; }
    void Off() override { ++off; }
    // Raises the end event without destroying the item, so its counters can still be read after
    // the room has dropped it.
    void Announce() { OnDestroy.Invoke(this); }
};
HS_DEFINE(Item, "Test.Rooms.Item") {}

class RoomContentTest : public ::testing::Test {
protected:
    Item* AddItem(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<Item>();
    }
    RoomContent* AddRoom(const std::vector<Item*>& content, const std::vector<Item*>& compound,
                         bool active, const engine::Vector3& at = {}) {
        engine::GameObject* go = engine::GameObject::Create("Room");
        // Inactive until the fields are set, so the room does not start up with empty lists or the
        // wrong start state.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        // Reaches 2 m from the centre along x and z.
        box->SetSize({4, 3, 4});
        box->SetTrigger(true);
        auto* room = go->AddComponent<RoomContent>();
        engine::Value::Array a, b;
        for (Item* i : content) {
            a.push_back(RefTo(i));
        }
        for (Item* i : compound) {
            b.push_back(RefTo(i));
        }
        SetField(room, "_roomContent", engine::Value(a));
        SetField(room, "_multiplyContent", engine::Value(b));
        SetField(room, "isActivate", active);
        go->SetActive(true);
        return room;
    }
    engine::GameObject* Walker(const char* tag) {
        engine::GameObject* go = engine::GameObject::Create("Player");
        go->SetTag(tag);
        // Starts 20 m away, outside the rooms, so entering is a separate move made by the test.
        go->transform()->SetPosition({0, 0, -20});
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        return go;
    }
    void Step(int frames = 1) { rt.StepFrames(frames, kStep); }

    engine::Runtime rt;
};

TEST_F(RoomContentTest, StartStateIsAppliedAHundredMillisecondsAfterTheFirstFrame) {
    for (bool active : {true, false}) {
        // Fresh items in each pass: the room of the first pass still exists, but it holds only its
        // own items and cannot alter these counts.
        Item* chair = AddItem("Chair");
        Item* doors = AddItem("Doors");
        AddRoom({chair}, {doors}, active);
        Step(4);  // 80 ms
        EXPECT_EQ(chair->on + chair->off, 0) << active;
        // Seven frames make 140 ms, past the delay of 100 ms.
        Step(3);
        EXPECT_EQ(chair->on, active ? 1 : 0) << active;
        EXPECT_EQ(chair->off, active ? 0 : 1) << active;
        EXPECT_EQ(doors->on, chair->on) << active;
        EXPECT_EQ(doors->off, chair->off) << active;
    }
}

TEST_F(RoomContentTest, EarlyEntryIsKeptForTheDelayedStart) {
    Item* chair = AddItem("Chair");
    RoomContent* room = AddRoom({chair}, {}, false);
    Step();
    room->RoomActivate();  // as a player entry would
    // The delayed start reads the flag as it is by then, not as it was at creation. It therefore
    // switches on once more, giving two On calls and no Off.
    SetField(room, "isActivate", true);
    Step(7);
    EXPECT_EQ(chair->on, 2);
    EXPECT_EQ(chair->off, 0);
}

TEST_F(RoomContentTest, ItemsLeaveTheListWhenTheyAnnounceTheirEndButNotBeforeTheStart) {
    Item* early = AddItem("Early");
    Item* late = AddItem("Late");
    Item* doors = AddItem("Doors");
    // The doors are in both lists, which lets the end of the test show that leaving one does not
    // remove them from the other.
    RoomContent* room = AddRoom({early, late, doors}, {doors}, false);
    Step();
    early->Announce();
    Step(7);
    // All three are still listed: the early announcement came before the delayed start and had no
    // effect.
    ASSERT_EQ(room->Content().size(), 3u);
    late->Announce();
    EXPECT_EQ(room->Content().size(), 2u);
    // A compound's adapter leaves the furniture list; it stays in its own.
    doors->Announce();
    ASSERT_EQ(room->Content().size(), 1u);
    EXPECT_EQ(room->Content()[0].get(), early);
    room->RoomActivate();
    EXPECT_EQ(early->on, 1);
    EXPECT_EQ(late->on, 0);
    // This one call can only come through the compound list, as the doors have already left the
    // furniture list.
    EXPECT_EQ(doors->on, 1);
}

TEST_F(RoomContentTest, DeletedAdaptersAreToleratedBySwitching) {
    Item* chair = AddItem("Chair");
    Item* doors = AddItem("Doors");
    RoomContent* room = AddRoom({chair}, {doors}, true);
    Step(7);
    // The doors are really gone from here on, so only the chair is read afterwards. Its two On
    // calls are the start and the last switch.
    engine::Object::DestroyImmediate(doors->gameObject());
    room->RoomTurnOff();
    room->RoomActivate();
    EXPECT_EQ(chair->off, 1);
    EXPECT_EQ(chair->on, 2);
}

TEST_F(RoomContentTest, PlayerSwitchesRoomsAsHeWalksThroughOverlappingVolumes) {
    Item* kitchen = AddItem("Kitchen chair");
    Item* hall = AddItem("Hall lamp");
    // The kitchen spans x from -2 to 2 and the hall from 1 to 5. They share 1 to 2, so x = 1.5
    // lies in both and x = 4 only in the hall.
    RoomContent* kitchenRoom = AddRoom({kitchen}, {}, false, {0, 0, 0});
    RoomContent* hallRoom = AddRoom({hall}, {}, false, {3, 0, 0});
    Step(7);
    engine::GameObject* player = Walker("Player");
    Step();
    player->transform()->SetPosition({1.5f, 0, 0});  // in both volumes
    Step(2);
    EXPECT_TRUE(kitchenRoom->IsActivate());
    EXPECT_TRUE(hallRoom->IsActivate());
    player->transform()->SetPosition({4, 0, 0});  // out of the kitchen, still in the hall
    Step(2);
    EXPECT_FALSE(kitchenRoom->IsActivate());
    // One Off from the start in the inactive state, one from the player leaving.
    EXPECT_EQ(kitchen->off, 2);
    EXPECT_TRUE(hallRoom->IsActivate());
    EXPECT_EQ(hall->on, 1);
    EXPECT_EQ(hall->off, 1);
}

TEST_F(RoomContentTest, HiddenPlayerSwitchesNothing) {
    Item* chair = AddItem("Chair");
    RoomContent* room = AddRoom({chair}, {}, false);
    Step(7);
    engine::GameObject* hidden = Walker("InvisibleZone");
    Step();
    hidden->transform()->SetPosition({0, 0, 0});
    Step(2);
    hidden->transform()->SetPosition({0, 0, -20});
    Step(2);
    EXPECT_FALSE(room->IsActivate());
    EXPECT_EQ(chair->on, 0);
    // The single Off is the delayed start; neither the entry nor the exit added a call.
    EXPECT_EQ(chair->off, 1);
}

}  // namespace
