/*
 * Turns JSON text into a Mesh and registers that as the asset database's loader for the type
 * "Mesh". Parse hands the document to Primitive when it has a "primitive" key and to Explicit
 * otherwise; both reject unknown keys and lean on the small typed readers above them. Range and
 * count checks on explicit data are left to Mesh's setters, whose invalid_argument Parse converts
 * to the runtime_error loaders report with.
 */
#include "engine/render/MeshAsset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The fallback covers a missing key only; a key that is present with another type, null included,
// is an error.
float Number(const Json& doc, const char* key, float fallback) {
    auto it = doc.find(key);
    if (it == doc.end())
        return fallback;
    if (!it->is_number())
        throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

int Whole(const Json& doc, const char* key, int fallback) {
    auto it = doc.find(key);
    if (it == doc.end())
        return fallback;
    // A value written as 16.0 is parsed as floating point and refused here, even though it is
    // whole.
    if (!it->is_number_integer()) {
        throw std::runtime_error(std::string("\"") + key + "\" must be a whole number");
    }
    return it->get<int>();
}

// One vector of `size` numbers (size 0: 2, 3 or 4, and the item decides).
Vector4 Item(const Json& item, const std::string& where, int& size) {
    // A non-array gets -1, which matches no size and so fails the test below. When size comes in
    // as 0, the first valid item sets it and later items must agree: for [[0,1],[1,1,0]] the first
    // fixes 2 and the second, with 3, throws.
    const int n = item.is_array() ? static_cast<int>(item.size()) : -1;
    if (size == 0 && n >= 2 && n <= 4)
        size = n;
    // The second test catches an empty array while size is still 0, where n and size would compare
    // equal.
    if (n != size || size == 0) {
        throw std::runtime_error("\"" + where + "\" must be " +
                                 (size == 0 ? std::string("2 to 4") : std::to_string(size)) +
                                 " numbers");
    }
    float v[4] = {0, 0, 0, 0};
    for (int c = 0; c < n; ++c) {
        if (!item[c].is_number())
            throw std::runtime_error("\"" + where + "\" must hold numbers");
        v[c] = item[c].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
}

// A list of vectors of one size (see Item).
std::vector<Vector4> Vectors(const Json& list, const std::string& key, int& size) {
    if (!list.is_array())
        throw std::runtime_error("\"" + key + "\" must be a list");
    std::vector<Vector4> out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The same size variable goes to every item, which is what forces one length across the
        // list. An empty list leaves it untouched.
        out.push_back(Item(list[i], key + "[" + std::to_string(i) + "]", size));
    }
    return out;
}

std::vector<Vector3> Vector3s(const Json& doc, const char* key) {
    int size = 3;
    std::vector<Vector3> out;
    // at() throws on a missing key, so callers check for the key first.
    for (const auto& v : Vectors(doc.at(key), key, size))
        out.emplace_back(v.x, v.y, v.z);
    return out;
}

// Checks types only; SetTriangles later checks the range and the multiple of three.
std::vector<int> Indices(const Json& list, const std::string& key) {
    if (!list.is_array())
        throw std::runtime_error("\"" + key + "\" must be a list of indices");
    std::vector<int> out;
    for (const auto& i : list) {
        if (!i.is_number_integer()) {
            throw std::runtime_error("\"" + key + "\" must hold whole numbers");
        }
        out.push_back(i.get<int>());
    }
    return out;
}

// Without this a misspelt optional key would silently yield the default value.
void OnlyKeys(const Json& doc, const std::set<std::string>& allowed) {
    for (const auto& [key, value] : doc.items()) {
        if (allowed.count(key) == 0)
            throw std::runtime_error("unknown key '" + key + "'");
    }
}

// Each branch allows its own keys only, so "radius" on a Box is an error instead of being ignored.
// Names are case-sensitive: "box" is unknown.
std::unique_ptr<Mesh> Primitive(const Json& doc) {
    const Json& kind = doc.at("primitive");
    if (!kind.is_string())
        throw std::runtime_error("\"primitive\" must be a name");
    const std::string name = kind.get<std::string>();
    if (name == "Box") {
        OnlyKeys(doc, {"type", "primitive", "size"});
        if (!doc.contains("size"))
            return PrimitiveMesh::Box();
        // Item takes the size by reference, so the fixed length needs a variable.
        int three = 3;
        const Vector4 size = Item(doc["size"], "size", three);
        return PrimitiveMesh::Box(Vector3(size.x, size.y, size.z));
    }
    if (name == "Plane") {
        OnlyKeys(doc, {"type", "primitive", "width", "depth", "subdivisions"});
        return PrimitiveMesh::Plane(Number(doc, "width", 10), Number(doc, "depth", 10),
                                    Whole(doc, "subdivisions", 10));
    }
    if (name == "Cylinder") {
        OnlyKeys(doc, {"type", "primitive", "radius", "height", "segments"});
        return PrimitiveMesh::Cylinder(Number(doc, "radius", 0.5f), Number(doc, "height", 2),
                                       Whole(doc, "segments", 24));
    }
    if (name == "Sphere") {
        OnlyKeys(doc, {"type", "primitive", "radius", "segments", "rings"});
        return PrimitiveMesh::Sphere(Number(doc, "radius", 0.5f), Whole(doc, "segments", 24),
                                     Whole(doc, "rings", 16));
    }
    if (name == "Capsule") {
        OnlyKeys(doc, {"type", "primitive", "radius", "height", "segments", "capRings"});
        return PrimitiveMesh::Capsule(Number(doc, "radius", 0.5f), Number(doc, "height", 2),
                                      Whole(doc, "segments", 24), Whole(doc, "capRings", 8));
    }
    throw std::runtime_error("unknown primitive '" + name +
                             "' (Box, Plane, Cylinder, Sphere or Capsule)");
}

// Fills the mesh in dependency order: vertices, then triangles, then normals, then UVs. Triangles,
// normals and UVs are validated against the vertex count, and recalculated normals need the
// triangles in place.
std::unique_ptr<Mesh> Explicit(const Json& doc, const std::string& name) {
    OnlyKeys(doc,
             {"type", "vertices", "normals", "triangles", "subMeshes", "uv0", "uv1", "uv2", "uv3"});
    if (!doc.contains("vertices"))
        throw std::runtime_error("no \"vertices\" and no \"primitive\"");
    // The two are equal when both keys are present or both are missing, so one test rejects both
    // cases.
    if (doc.contains("triangles") == doc.contains("subMeshes")) {
        throw std::runtime_error("give either \"triangles\" or \"subMeshes\"");
    }
    auto mesh = std::make_unique<Mesh>(name);
    mesh->SetVertices(Vector3s(doc, "vertices"));
    if (doc.contains("triangles")) {
        mesh->SetTriangles(Indices(doc["triangles"], "triangles"));
    } else {
        const Json& lists = doc["subMeshes"];
        if (!lists.is_array() || lists.empty()) {
            throw std::runtime_error("\"subMeshes\" must be a list of triangle lists");
        }
        for (size_t i = 0; i < lists.size(); ++i) {
            // A new mesh already has sub-mesh 0; each later index is one past the end and makes
            // SetTriangles grow the list.
            mesh->SetTriangles(Indices(lists[i], "subMeshes[" + std::to_string(i) + "]"),
                               static_cast<int>(i));
        }
    }
    if (doc.contains("normals")) {
        mesh->SetNormals(Vector3s(doc, "normals"));
    } else {
        mesh->RecalculateNormals();
    }
    for (int channel = 0; channel < Mesh::kUvChannels; ++channel) {
        const std::string key = "uv" + std::to_string(channel);
        if (!doc.contains(key))
            continue;
        // Reset per channel, so uv0 may have two components while uv1 has four.
        int size = 0;
        const auto data = Vectors(doc[key], key, size);
        if (size == 2) {
            std::vector<Vector2> uv;
            for (const auto& v : data)
                uv.emplace_back(v.x, v.y);
            mesh->SetUVs(channel, uv);
        } else if (size == 3) {
            std::vector<Vector3> uv;
            for (const auto& v : data)
                uv.emplace_back(v.x, v.y, v.z);
            mesh->SetUVs(channel, uv);
        } else {
            // Reached for size 4, and also for an empty list, where size is still 0; SetUVs then
            // leaves the channel unset with dimension 0.
            mesh->SetUVs(channel, data);
        }
    }
    return mesh;
}

// Registration happens while this constant is initialized at program start; the value itself
// carries nothing. The mesh is named after the file without folder and extension, so
// "models/crate.json" gives "crate".
const bool kRegistered = [] {
    AssetDatabase::RegisterLoader("Mesh", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return MeshAsset::Parse(source.text, std::filesystem::path(source.path).stem().string());
    });
    return true;
}();

}  // namespace

std::unique_ptr<Mesh> MeshAsset::Parse(std::string_view text, const std::string& name) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object())
        throw std::runtime_error("a mesh file holds a JSON object");
    std::unique_ptr<Mesh> mesh;
    try {
        // "primitive" takes precedence: a file that also has "vertices" goes to Primitive and
        // fails there on the unknown key.
        mesh = doc.contains("primitive") ? Primitive(doc) : Explicit(doc, name);
    } catch (const std::invalid_argument& e) {
        // Loaders report with runtime errors; the database adds the file.
        throw std::runtime_error(e.what());
    }
    // Primitive doesn't receive the name, so it is set here for both paths.
    mesh->SetName(name);
    return mesh;
}

}  // namespace engine
