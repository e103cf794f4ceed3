// Loading a level-sized scene file: 2,000 objects, half of them in 200 furniture prefab
// instances, with components, field values, references and an asset. Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace {

// Also appears in the prefab with no `fields` at all, on the table top, so both the filled and the
// bare form of a component entry are loaded.
class BenchBody : public engine::Component {
    HS_OBJECT(BenchBody, engine::Component)
    float _mass = 1;
    engine::Vector3 _centre;
};

class BenchChannel : public engine::Object {
    HS_OBJECT(BenchChannel, engine::Object)
    int _id = 0;
};

// Its fields cover the value kinds the generated JSON writes: integer, float, string, object
// reference, component reference, asset reference and array.
class BenchPiece : public engine::Behaviour {
    HS_OBJECT(BenchPiece, engine::Behaviour)
    int _hp = 0;
    float _force = 0;
    std::string _label;
    engine::Ref<engine::GameObject> _next;
    engine::Ref<BenchBody> _body;
    // Given in the JSON by asset path rather than by object id; every piece names the same
    // events/Break.json.
    engine::Ref<BenchChannel> _channel;
    std::vector<float> _weights;
};

}  // namespace

// The registered names are the `type` strings of the JSON written below, and the field names are
// its keys, so a rename has to be made in both places.
HS_DEFINE(BenchBody, "Bench.Body") {
    c.Field("_mass", &BenchBody::_mass).Field("_centre", &BenchBody::_centre);
}
HS_DEFINE(BenchChannel, "Bench.Channel") {
    c.Field("_id", &BenchChannel::_id);
}
HS_DEFINE(BenchPiece, "Bench.Piece") {
    c.Field("_hp", &BenchPiece::_hp)
        .Field("_force", &BenchPiece::_force)
        .Field("_label", &BenchPiece::_label)
        .Field("_next", &BenchPiece::_next)
        .Field("_body", &BenchPiece::_body)
        .Field("_channel", &BenchPiece::_channel)
        .Field("_weights", &BenchPiece::_weights);
}

namespace {

/// "<prefix><n>" (kept off operator+ on temporaries, which trips GCC 12's -Wrestrict).
std::string Numbered(const std::string& prefix, int n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

constexpr int kInstances = 200;   // x 5 objects each
constexpr int kPlainRoots = 250;  // x 4 objects each (a root and three children)
// 200 * 5 + 250 * 4 = 2000. It only feeds the reported counter and drives no loop, so a change to
// the number of legs or children must be repeated here by hand.
constexpr int kObjects = kInstances * 5 + kPlainRoots * 4;

/// One piece of furniture: a body and a piece behaviour, its `children` JSON (or none).
std::string Piece(const std::string& id, const std::string& next, int i,
                  const std::string& children = {}) {
    std::ostringstream o;
    // Position and rotation vary with the index: i = 7 gives x = 3.5 and a y rotation of 7
    // degrees. `_body` refers to the piece's own id, while `_next` may name an object that comes
    // later in the file.
    o << R"({"id": ")" << id << R"(", "name": "Piece )" << i << R"(", "layer": 8,)"
      << R"( "transform": {"position": [)" << i * 0.5 << R"(, 0, 1.5], "rotation": [0, )" << i % 360
      << R"(, 0], "scale": [1, 1, 1]},)"
      << R"( "components": [{"type": "Bench.Body", "fields": {"_mass": 2.5, "_centre": [0, 0.5, 0]}},)"
      << R"( {"type": "Bench.Piece", "fields": {"_hp": 3, "_force": 12.5, "_label": "piece",)"
      << R"( "_next": {"ref": ")" << next << R"("}, "_body": {"ref": ")" << id
      << R"(", "component": "Bench.Body"}, "_channel": {"asset": "events/Break.json"},)"
      << R"( "_weights": [0.1, 0.2, 0.7]}}])";
    // `children` arrives as comma-joined objects without brackets, which are added here; an empty
    // string leaves the key out.
    if (!children.empty())
        o << R"(, "children": [)" << children << "]";
    o << "}";
    return o.str();
}

/// Writes the prefab, the event asset and the scene into a fresh folder.
std::filesystem::path WriteContent() {
    namespace fs = std::filesystem;
    // The process id in the name keeps two runs at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / Numbered("hs_bench_scene_", getpid());
    fs::create_directories(root / "prefabs");
    fs::create_directories(root / "events");
    fs::create_directories(root / "scenes");
    // The temporary stream closes at the end of the statement, which puts the whole file on disk.
    std::ofstream(root / "events/Break.json")
        << R"({"type": "Bench.Channel", "fields": {"_id": 4}})";
    {
        std::ofstream prefab(root / "prefabs/Table.json");
        prefab
            << R"({"objects": [{"id": "top", "name": "Table", "components": [{"type": "Bench.Body"}], "children": [)";
        // The comma goes before every leg but the first, since JSON allows none after the last
        // element.
        for (int leg = 0; leg < 4; ++leg)
            prefab << (leg ? "," : "") << Piece(Numbered("leg", leg), "top", leg);
        prefab << "]}]}";
    }
    std::ofstream scene(root / "scenes/Big.json");
    scene << R"({"objects": [)";
    for (int i = 0; i < kInstances; ++i) {
        // Each instance overrides one field of one leg, so leg0 asks for `_hp` 5 where the prefab
        // file says 3.
        scene << (i ? "," : "") << R"({"prefab": "prefabs/Table.json", "id": "t)" << i
              << R"(", "transform": {"position": [)" << i << R"(, 0, 0]}, "overrides": [)"
              << R"({"target": "leg0", "component": "Bench.Piece", "fields": {"_hp": 5}}]})";
    }
    for (int i = 0; i < kPlainRoots; ++i) {
        // Roots are r0 to r249 and children add c0 to c2, as in r7c2, which keeps the ids
        // distinct. The last root has no successor and points into the first prefab instance
        // instead.
        const std::string r = Numbered("r", i);
        // Each group points at the next one's root: forward references across the file.
        const std::string next = i + 1 < kPlainRoots ? Numbered("r", i + 1) : "t0/leg1";
        std::string children;
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                children += ",";
            children += Piece(Numbered(r + "c", c), r, c);
        }
        scene << "," << Piece(r, next, i, children);
    }
    scene << "]}";
    return root;
}

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
    const std::filesystem::path root = WriteContent();
    engine::Runtime rt;
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    db.SetRoot(root);
    const std::string path = "scenes/Big.json";
    {
        engine::Scene warm("warm", -1);  // first load also reads the prefab and the asset
        db.BuildScene(path, warm);
        // Expects 200 + 250 = 450 roots. On a mismatch the timed loop runs no iterations, but the
        // folder is still removed at the end.
        if (warm.rootCount() != kInstances + kPlainRoots)
            state.SkipWithError("wrong object count");
    }
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>("Big", 1, path);
        db.BuildScene(path, *scene);
        // Destroying the scene is kept out of the measured time, which covers creating the scene
        // object and building its content.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
