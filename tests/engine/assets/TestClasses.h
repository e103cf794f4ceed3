#pragma once
// Small registered classes the asset tests load from their data files.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace assets_test {

/// A data asset that may chain to another.
class TestEvent : public engine::Object {
    HS_OBJECT(TestEvent, engine::Object)
    int _code = 0;
    engine::Ref<TestEvent> _next;
};

class Palette : public engine::Object {
    HS_OBJECT(Palette, engine::Object)
    engine::Color _tint;
};

/// Made by a registered loader rather than field by field.
class Note : public engine::Object {
    HS_OBJECT(Note, engine::Object)
    std::string text;
};

class Body : public engine::Component {
    HS_OBJECT(Body, engine::Component)
    float _mass = 1;
    int pushes = 0;
    void Push(int times) { pushes += times; }
};

class Probe : public engine::Behaviour {
    HS_OBJECT(Probe, engine::Behaviour)
    int _count = 0;
    float _speed = 0;
    std::string _label;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<Body> _body;
    engine::Ref<TestEvent> _event;
    engine::Ref<engine::GameObject> _prefab;
    std::vector<engine::Vector3> _points;
    engine::CallbackList<int> _onHit;

    int awakes = 0;
    bool fieldsSetAtAwake = false;
    void Awake() override {
        ++awakes;
        fieldsSetAtAwake = _count != 0 || _target || _body;
    }
};

}  // namespace assets_test
