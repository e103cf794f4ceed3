#pragma once

// Implemented by a component of a pooled template that resets itself on every spawn.
class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual void OnObjectSpawn() = 0;
};
