#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

/// Writes every contact callback it gets as "<callback> <other object>" into a shared log.
class ContactLog : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    Collision lastCollision;

    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }

private:
    void Note(const char* what, const Collision& c) {
        lastCollision = c;
        log->push_back(label + " " + what + " " + c.gameObject()->name());
    }
    void Note(const char* what, Collider& other) {
        log->push_back(label + " " + what + " " + other.gameObject()->name());
    }
};

/// A runtime with a 20 x 20 static floor whose top is at y = 0, stepped at 50 frames a second
/// (one physics step per frame).
class PhysicsFixture : public ::testing::Test {
protected:
    Runtime rt;
    GameObject* floor = nullptr;
    std::vector<std::string> log;

    void SetUp() override { floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false); }
    /// A box at `at`; with a body when `dynamic`.
    GameObject* Box(const std::string& name, const Vector3& at, const Vector3& size, bool dynamic,
                    bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        if (dynamic)
            go->AddComponent<Rigidbody>();
        return go;
    }
    GameObject* Ball(const std::string& name, const Vector3& at, float radius, bool dynamic,
                     bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetTrigger(trigger);
        if (dynamic)
            go->AddComponent<Rigidbody>();
        return go;
    }
    ContactLog* Listen(GameObject* go, const std::string& label) {
        auto* l = go->AddComponent<ContactLog>();
        l->log = &log;
        l->label = label;
        return l;
    }
    void Run(int frames) { rt.StepFrames(frames, 0.02f); }
    /// Runs one frame and returns what was logged in it.
    std::vector<std::string> Frame() {
        log.clear();
        rt.Step(0.02f);
        return log;
    }
};

}  // namespace engine::test
