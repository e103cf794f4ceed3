// Game-side code that reaches past the core classes into the runtime. Built as is it must compile;
// built with one HS_WALL_<case> defined, that one call must be refused as private.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

void GameSideCall(engine::Runtime& rt, engine::GameObject* go, engine::Behaviour* b) {
    // What game code may use.
    rt.Step(1.0f / 60.0f);
    const double now = rt.time().time;
    {
        engine::Runtime::LifecycleHold hold(rt);
        rt.Awaken(go);
    }
    engine::Runtime::Guard("probe", b, [now] { (void)now; });
#if defined(HS_WALL_mutableTime)
    rt.mutableTime().timeScale = 0;
#elif defined(HS_WALL_scheduler)
    rt.scheduler().StopRoutines(b);
#elif defined(HS_WALL_lifecycleHeld)
    (void)rt.lifecycleHeld();
#elif defined(HS_WALL_ComponentAwake)
    rt.ComponentAwake(b);
#elif defined(HS_WALL_ComponentEnable)
    rt.ComponentEnable(b);
#elif defined(HS_WALL_ComponentDisable)
    rt.ComponentDisable(b);
#elif defined(HS_WALL_ComponentDestroyed)
    rt.ComponentDestroyed(b);
#elif defined(HS_WALL_QueueDestroy)
    rt.QueueDestroy(go, 0);
#elif defined(HS_WALL_MoveToPersistent)
    rt.MoveToPersistent(go);
#elif defined(HS_WALL_RequestSceneLoad)
    rt.RequestSceneLoad(1);
#elif defined(HS_WALL_RequestSceneLoadAsync)
    (void)rt.RequestSceneLoadAsync(1);
#elif defined(HS_WALL_CreateScene)
    (void)rt.CreateScene("probe");
#endif
}
