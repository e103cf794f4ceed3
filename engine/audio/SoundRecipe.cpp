/*
 * Turns JSON text into a checked SoundRecipe, or throws on the first problem found. Parse reads
 * the top-level fields and passes each entry of the layers array to ReadLayer, which calls
 * ReadEnvelope and ReadFilter for its nested objects. Each object goes through CheckKeys first, so
 * a misspelt field is an error and not a silent default. The readers hand down the source and a
 * growing path such as layers[0].filter, so that Fail can name the exact field. The sample rate
 * has to be known before the layers, because it limits the filter cutoffs.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

using nlohmann::json;

// Leaves the path out when it is empty, as for an error about the whole document. Being noreturn,
// it lets ReadEnum end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& source, const std::string& path,
                       const std::string& what) {
    throw std::runtime_error(source + ": " + (path.empty() ? "" : path + ": ") + what);
}

void CheckKeys(const json& obj, const std::string& source, const std::string& path,
               std::initializer_list<const char*> allowed) {
    // The call to it.key() below throws for anything but an object, so other types are turned away
    // first.
    if (!obj.is_object())
        Fail(source, path, "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = std::any_of(allowed.begin(), allowed.end(),
                                 [&](const char* k) { return it.key() == k; });
        if (!known)
            Fail(source, path.empty() ? it.key() : path + "." + it.key(), "unknown field");
    }
}

std::string Join(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}

float ReadFloat(const json& obj, const char* key, float fallback, float lo, float hi,
                const std::string& source, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (!it->is_number())
        Fail(source, Join(path, key), "expected a number");
    double v = it->get<double>();
    // Compared as double before narrowing, with both limits included, and phrased so that a NaN
    // would fail as well.
    if (!(v >= lo && v <= hi)) {
        Fail(source, Join(path, key),
             "value " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                 std::to_string(hi));
    }
    return float(v);
}

float RequireFloat(const json& obj, const char* key, float lo, float hi, const std::string& source,
                   const std::string& path) {
    // ReadFloat would quietly return its fallback for an absent key, so presence is tested here
    // and the 0 passed below is never used.
    if (!obj.contains(key))
        Fail(source, Join(path, key), "missing");
    return ReadFloat(obj, key, 0.0f, lo, hi, source, path);
}

template <typename E>
E ReadEnum(const json& obj, const char* key, E fallback,
           std::initializer_list<std::pair<const char*, E>> names, const std::string& source,
           const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (!it->is_string())
        Fail(source, Join(path, key), "expected a string");
    const auto& s = it->get_ref<const std::string&>();
    for (const auto& [name, value] : names) {
        if (s == name)
            return value;
    }
    std::string options;
    for (const auto& [name, value] : names)
        options += (options.empty() ? "" : ", ") + std::string(name);
    Fail(source, Join(path, key), "unknown value '" + s + "' (expected " + options + ")");
}

SoundRecipe::Envelope ReadEnvelope(const json& obj, const std::string& source,
                                   const std::string& path) {
    CheckKeys(obj, source, path, {"attack", "decay", "sustain", "release"});
    SoundRecipe::Envelope e;
    e.attack = ReadFloat(obj, "attack", e.attack, 0.0f, 30.0f, source, path);
    e.decay = ReadFloat(obj, "decay", e.decay, 0.0f, 30.0f, source, path);
    e.sustain = ReadFloat(obj, "sustain", e.sustain, 0.0f, 1.0f, source, path);
    e.release = ReadFloat(obj, "release", e.release, 0.0f, 30.0f, source, path);
    return e;
}

SoundRecipe::Filter ReadFilter(const json& obj, int sampleRate, const std::string& source,
                               const std::string& path) {
    using F = SoundRecipe::FilterType;
    CheckKeys(obj, source, path, {"type", "cutoff", "cutoffEnd", "resonance"});
    // Without this test a filter object lacking its type would fall back to None and be skipped in
    // rendering.
    if (!obj.contains("type"))
        Fail(source, Join(path, "type"), "missing");
    SoundRecipe::Filter f;
    f.type =
        ReadEnum(obj, "type", F::None,
                 {{"lowpass", F::LowPass}, {"highpass", F::HighPass}, {"bandpass", F::BandPass}},
                 source, path);
    // The limit follows the sample rate: 8000 gives 3920 Hz, while 44100 gives 21609, which is
    // capped to 20000.
    float nyquist = std::min(20000.0f, sampleRate * 0.49f);
    f.cutoff = RequireFloat(obj, "cutoff", 10.0f, nyquist, source, path);
    // Defaults to the cutoff just read, so it has to come second; equal ends keep the cutoff
    // constant.
    f.cutoffEnd = ReadFloat(obj, "cutoffEnd", f.cutoff, 10.0f, nyquist, source, path);
    f.resonance = ReadFloat(obj, "resonance", f.resonance, 0.1f, 20.0f, source, path);
    return f;
}

SoundRecipe::Layer ReadLayer(const json& obj, int sampleRate, const std::string& source,
                             const std::string& path) {
    using L = SoundRecipe::LayerType;
    using W = SoundRecipe::Wave;
    CheckKeys(obj, source, path,
              {"type", "wave", "frequency", "frequencyEnd", "start", "duration", "gain", "envelope",
               "filter"});
    if (!obj.contains("type"))
        Fail(source, Join(path, "type"), "missing");
    SoundRecipe::Layer l;
    l.type = ReadEnum(obj, "type", L::Tone, {{"tone", L::Tone}, {"noise", L::Noise}}, source, path);
    if (l.type == L::Tone) {
        l.wave = ReadEnum(
            obj, "wave", W::Sine,
            {{"sine", W::Sine}, {"square", W::Square}, {"triangle", W::Triangle}, {"saw", W::Saw}},
            source, path);
        l.frequency = RequireFloat(obj, "frequency", 1.0f, 20000.0f, source, path);
        l.frequencyEnd = ReadFloat(obj, "frequencyEnd", l.frequency, 1.0f, 20000.0f, source, path);
    } else {
        // CheckKeys accepts these names for both layer types, so noise layers have to refuse them
        // here.
        for (const char* toneOnly : {"wave", "frequency", "frequencyEnd"}) {
            if (obj.contains(toneOnly))
                Fail(source, Join(path, toneOnly), "only tone layers have it");
        }
    }
    l.start = ReadFloat(obj, "start", 0.0f, 0.0f, 30.0f, source, path);
    l.duration = RequireFloat(obj, "duration", 0.0f, 30.0f, source, path);
    // The range check lets 0 through, and a tiny positive number can become 0 as a float. The
    // synthesizer divides by the duration, so both are refused.
    if (l.duration <= 0.0f)
        Fail(source, Join(path, "duration"), "must be above 0");
    l.gain = ReadFloat(obj, "gain", 1.0f, 0.0f, 4.0f, source, path);
    if (auto it = obj.find("envelope"); it != obj.end()) {
        l.envelope = ReadEnvelope(*it, source, Join(path, "envelope"));
    }
    if (auto it = obj.find("filter"); it != obj.end()) {
        l.filter = ReadFilter(*it, sampleRate, source, Join(path, "filter"));
    }
    return l;
}

}  // namespace

SoundRecipe SoundRecipe::Parse(std::string_view text, const std::string& source) {
    // The last argument turns off parse exceptions, so malformed text is reported through Fail
    // like the other errors.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        Fail(source, "", "malformed JSON");
    CheckKeys(doc, source, "", {"sampleRate", "gain", "seed", "duration", "layers"});
    SoundRecipe r;
    if (auto it = doc.find("sampleRate"); it != doc.end()) {
        if (!it->is_number_integer())
            Fail(source, "sampleRate", "expected an integer");
        // Read as a wide integer so that the range is checked before narrowing to int. A value
        // written as 44100.0 has already failed, as JSON numbers with a fraction are not integers
        // here.
        long long rate = it->get<long long>();
        if (rate < 8000 || rate > 96000)
            Fail(source, "sampleRate", "must be 8000..96000");
        r.sampleRate = int(rate);
    }
    r.gain = ReadFloat(doc, "gain", 1.0f, 0.0f, 4.0f, source, "");
    if (auto it = doc.find("seed"); it != doc.end()) {
        if (!it->is_number_unsigned())
            Fail(source, "seed", "expected a non-negative integer");
        r.seed = it->get<unsigned>();
    }
    r.duration = ReadFloat(doc, "duration", 0.0f, 0.0f, 30.0f, source, "");
    auto layers = doc.find("layers");
    if (layers == doc.end())
        Fail(source, "layers", "missing");
    if (!layers->is_array() || layers->empty())
        Fail(source, "layers", "expected a non-empty array");
    for (size_t i = 0; i < layers->size(); ++i) {
        r.layers.push_back(
            ReadLayer((*layers)[i], r.sampleRate, source, "layers[" + std::to_string(i) + "]"));
    }
    return r;
}

// A positive duration wins even when layers run past it. Otherwise the latest end counts, whatever
// the order: a layer from 0 for 0.25 s and one from 0.1 for 0.2 s give 0.3 s.
float SoundRecipe::length() const {
    if (duration > 0.0f)
        return duration;
    float end = 0.0f;
    for (const Layer& l : layers)
        end = std::max(end, l.start + l.duration);
    return end;
}

}  // namespace engine
