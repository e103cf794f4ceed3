/*
 * Registers the test classes under the names that data files use for types, fields and methods.
 * Members not listed here, such as `pushes` and `awakes`, can't be set from a file and only record
 * what happened.
 */
#include "tests/engine/assets/TestClasses.h"

#include "engine/core/Registration.h"

using assets_test::Body;
using assets_test::Note;
using assets_test::Palette;
using assets_test::Probe;
using assets_test::TestEvent;

HS_DEFINE(TestEvent, "Test.Event") {
    c.Field("_code", &TestEvent::_code).Field("_next", &TestEvent::_next);
}
HS_DEFINE(Palette, "Test.Palette") {
    c.Field("_tint", &Palette::_tint);
}
HS_DEFINE(Note, "Test.Note") {}
HS_DEFINE(Body, "Test.Body") {
    // Registering `Push` by name is what lets a callback in a scene file call it.
    c.Field("_mass", &Body::_mass).Method("Push", &Body::Push);
}
HS_DEFINE(Probe, "Test.Probe") {
    c.Field("_count", &Probe::_count)
        .Field("_speed", &Probe::_speed)
        .Field("_label", &Probe::_label)
        .Field("_target", &Probe::_target)
        .Field("_body", &Probe::_body)
        .Field("_event", &Probe::_event)
        .Field("_prefab", &Probe::_prefab)
        .Field("_points", &Probe::_points)
        .Field("_onHit", &Probe::_onHit);
}
