/*
 * Checks the way from a JSON recipe to float samples. Most rendering tests parse and render a
 * recipe, then judge the signal by its statistics and not by stored reference clips: sign changes
 * stand for pitch, root mean square for loudness, and the mean squared step between neighbours for
 * brightness. Parsing is tested apart from rendering, both for the fields it fills and for the
 * messages it throws. The envelope curve is tested directly as a function of time.
 */
#include "engine/audio/SoundSynthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Goes through the real parser, so a recipe the parser refuses throws here and fails the calling
// test.
SampleBuffer RenderJson(const std::string& json) {
    return SoundSynthesizer::Render(SoundRecipe::Parse(json, "test.sound.json"));
}

// Counts sign changes in the half-open range [from, to). Zero counts as positive, so touching 0
// from above is no crossing. A plain wave crosses twice per cycle, so the count is twice the
// frequency times the seconds covered. The range must lie within the buffer.
int ZeroCrossings(const SampleBuffer& b, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((b.samples[i - 1] < 0) != (b.samples[i] < 0))
            ++n;
    }
    return n;
}

// Sums in double, so tens of thousands of small squares do not lose precision. An empty buffer
// gives 0/0, which is NaN and fails the comparisons made with it.
double Rms(const SampleBuffer& b) {
    double sum = 0;
    for (float s : b.samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(b.samples.size()));
}

// Mean squared sample-to-sample difference: large for bright (high-frequency) sound.
double Roughness(const SampleBuffer& b) {
    double sum = 0;
    // Starts at 1 because the first sample has no predecessor. The divisor is still the full
    // sample count, a difference that vanishes over thousands of samples.
    for (size_t i = 1; i < b.samples.size(); ++i) {
        double d = b.samples[i] - b.samples[i - 1];
        sum += d * d;
    }
    return sum / double(b.samples.size());
}

TEST(SoundRecipe, ParsesEveryField) {
    SoundRecipe r = SoundRecipe::Parse(R"({
        "sampleRate": 22050, "gain": 0.5, "seed": 9, "duration": 0.75,
        "layers": [
          {"type": "tone", "wave": "square", "frequency": 200, "frequencyEnd": 100,
           "start": 0.1, "duration": 0.3, "gain": 2,
           "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.4, "release": 0.1},
           "filter": {"type": "highpass", "cutoff": 300, "cutoffEnd": 900, "resonance": 2}},
          {"type": "noise", "duration": 0.2}
        ]})",
                                       "x");
    EXPECT_EQ(r.sampleRate, 22050);
    EXPECT_FLOAT_EQ(r.gain, 0.5f);
    EXPECT_EQ(r.seed, 9u);
    // The recipe's own duration decides here: the tone would end at 0.1 + 0.3 = 0.4 s and the
    // noise at 0.2 s, yet the length is 0.75 s.
    EXPECT_FLOAT_EQ(r.length(), 0.75f);
    ASSERT_EQ(r.layers.size(), 2u);
    const auto& t = r.layers[0];
    EXPECT_EQ(t.wave, SoundRecipe::Wave::Square);
    EXPECT_FLOAT_EQ(t.frequencyEnd, 100.0f);
    EXPECT_FLOAT_EQ(t.start, 0.1f);
    EXPECT_FLOAT_EQ(t.envelope.sustain, 0.4f);
    EXPECT_EQ(t.filter.type, SoundRecipe::FilterType::HighPass);
    EXPECT_FLOAT_EQ(t.filter.cutoffEnd, 900.0f);
    // The second layer gives only type and duration, so the values checked below are the defaults:
    // no filter and an attack of 5 ms.
    const auto& n = r.layers[1];
    EXPECT_EQ(n.type, SoundRecipe::LayerType::Noise);
    EXPECT_EQ(n.filter.type, SoundRecipe::FilterType::None);
    EXPECT_FLOAT_EQ(n.envelope.attack, 0.005f);
}

TEST(SoundRecipe, RejectsBadInputNamingSourceAndField) {
    struct Case {
        const char* json;
        const char* expected;  // part of the message after "bad.json: "
    };
    // Each row breaks one rule, so the message can be tied to one field by its path. In the cutoff
    // row, 5000 lies above 4000, half of that recipe's sample rate.
    const Case cases[] = {
        {"{", "malformed JSON"},
        {"[]", "expected an object"},
        {R"({"layers": []})", "layers: expected a non-empty array"},
        {R"({})", "layers: missing"},
        {R"({"volume": 1, "layers": [{"type": "noise", "duration": 1}]})", "volume: unknown field"},
        {R"({"layers": [{"type": "tone", "frequency": 100}]})", "layers[0].duration: missing"},
        {R"({"layers": [{"type": "tone", "duration": 1}]})", "layers[0].frequency: missing"},
        {R"({"layers": [{"type": "beep", "duration": 1}]})",
         "layers[0].type: unknown value 'beep'"},
        {R"({"layers": [{"type": "tone", "wave": "sinus", "frequency": 1, "duration": 1}]})",
         "layers[0].wave: unknown value 'sinus'"},
        {R"({"layers": [{"type": "noise", "frequency": 100, "duration": 1}]})",
         "layers[0].frequency: only tone layers have it"},
        {R"({"layers": [{"type": "noise", "duration": 0}]})",
         "layers[0].duration: must be above 0"},
        {R"({"layers": [{"type": "noise", "duration": "long"}]})",
         "layers[0].duration: expected a number"},
        {R"({"layers": [{"type": "noise", "duration": 1, "gain": 9}]})", "layers[0].gain: value 9"},
        {R"({"sampleRate": 8000, "layers": [{"type": "noise", "duration": 1,
             "filter": {"type": "lowpass", "cutoff": 5000}}]})",
         "layers[0].filter.cutoff: value 5000"},
        {R"({"layers": [{"type": "noise", "duration": 1, "envelope": {"hold": 1}}]})",
         "layers[0].envelope.hold: unknown field"},
        {R"({"sampleRate": 44100.5, "layers": [{"type": "noise", "duration": 1}]})",
         "sampleRate: expected an integer"},
        {R"({"seed": -1, "layers": [{"type": "noise", "duration": 1}]})",
         "seed: expected a non-negative integer"},
    };
    for (const Case& c : cases) {
        try {
            SoundRecipe::Parse(c.json, "bad.json");
            // Reached only when Parse returns without throwing. The failure is recorded without
            // leaving the loop, so the remaining rows are still checked.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test for a prefix.
            EXPECT_EQ(msg.rfind("bad.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
    }
}

TEST(SoundSynthesizer, ClipLastsUntilTheLastLayerEnds) {
    SampleBuffer b = RenderJson(R"({"sampleRate": 8000, "layers": [
        {"type": "noise", "duration": 0.1},
        {"type": "tone", "frequency": 100, "start": 0.25, "duration": 0.25}]})");
    EXPECT_EQ(b.channels, 1);
    EXPECT_EQ(b.frequency, 8000);
    // The tone ends last, at 0.25 + 0.25 = 0.5 s, which is 4000 frames at 8000 Hz. The noise stops
    // at frame 800 and the tone starts at 2000, so the loop below stays inside the gap.
    EXPECT_EQ(b.frames(), 4000u);
    // The gap between the layers is silent.
    for (size_t i = 900; i < 2000; ++i)
        ASSERT_EQ(b.samples[i], 0.0f) << i;
}

TEST(SoundSynthesizer, ToneHasItsFrequencyAndGlides) {
    SampleBuffer steady = RenderJson(R"({"layers": [
        {"type": "tone", "frequency": 1000, "duration": 1, "envelope": {"attack": 0, "release": 0}}]})");
    // One second at 1000 Hz has 1000 cycles with two crossings each. The tolerance covers the
    // clip's two ends.
    EXPECT_NEAR(ZeroCrossings(steady, 0, steady.frames()), 2000, 2);
    for (const char* wave : {"square", "triangle", "saw"}) {
        SampleBuffer b = RenderJson(std::string(R"({"layers": [{"type": "tone", "wave": ")") +
                                    wave + R"(", "frequency": 500, "duration": 1}]})");
        EXPECT_NEAR(ZeroCrossings(b, 0, b.frames()), 1000, 3) << wave;
    }
    // An exponential glide from 200 Hz to 800 Hz passes 400 Hz at half time.
    SampleBuffer glide = RenderJson(R"({"sampleRate": 48000, "layers": [
        {"type": "tone", "frequency": 200, "frequencyEnd": 800, "duration": 2}]})");
    // Half time is 1 s in, where the glide stands at 200 * 4^0.5 = 400 Hz. The window of 4800
    // samples is 0.1 s, so 40 cycles and 80 crossings. A linear glide would be at 500 Hz there and
    // give about 100, well outside the tolerance.
    size_t mid = glide.frames() / 2;
    EXPECT_NEAR(ZeroCrossings(glide, mid - 2400, mid + 2400), 80, 4);
}

TEST(SoundSynthesizer, NoiseFollowsTheSeed) {
    const char* recipe = R"({"seed": %d, "layers": [{"type": "noise", "duration": 0.1}]})";
    char a[200], b[200];
    std::snprintf(a, sizeof a, recipe, 1);
    std::snprintf(b, sizeof b, recipe, 2);
    // Both sides are parsed and rendered afresh, so equality also shows that no generator state
    // carries over from one render to the next.
    EXPECT_EQ(RenderJson(a).samples, RenderJson(a).samples);
    EXPECT_NE(RenderJson(a).samples, RenderJson(b).samples);
    // Guards against two silent or very faint clips. For scale, uniform noise between -1 and 1 has
    // a value of about 0.58.
    EXPECT_GT(Rms(RenderJson(a)), 0.3);
}

TEST(SoundSynthesizer, FiltersShapeTheSpectrum) {
    // The filter text is pasted in straight after the duration, so it must bring its own leading
    // comma. An empty string gives the unfiltered clip the others are measured against.
    auto noise = [](const std::string& filter) {
        return RenderJson(R"({"layers": [{"type": "noise", "duration": 0.5)" + filter + "}]}");
    };
    SampleBuffer raw = noise("");
    SampleBuffer low = noise(R"(, "filter": {"type": "lowpass", "cutoff": 500})");
    SampleBuffer high = noise(R"(, "filter": {"type": "highpass", "cutoff": 8000})");
    SampleBuffer band =
        noise(R"(, "filter": {"type": "bandpass", "cutoff": 1000, "resonance": 4})");
    EXPECT_LT(Roughness(low), Roughness(raw) * 0.05);
    EXPECT_LT(Rms(high), Rms(raw));
    // Roughness grows with the square of the level: doubling the samples makes it four times as
    // large. Dividing by the squared loudness cancels that, so the quieter high-passed clip can be
    // compared by brightness alone.
    EXPECT_GT(Roughness(high) / (Rms(high) * Rms(high)), Roughness(raw) / (Rms(raw) * Rms(raw)));
    EXPECT_LT(Rms(band), Rms(raw) * 0.5);
    // A sweeping cutoff is brighter at its open end.
    SampleBuffer sweep =
        noise(R"(, "filter": {"type": "lowpass", "cutoff": 200, "cutoffEnd": 10000})");
    // Cut down below to the first and last quarter, 0.125 s each, where the cutoff is near its two
    // extremes.
    SampleBuffer first = sweep, last = sweep;
    first.samples.resize(sweep.frames() / 4);
    last.samples.erase(last.samples.begin(), last.samples.end() - long(sweep.frames() / 4));
    EXPECT_GT(Roughness(last), Roughness(first) * 10);
}

TEST(SoundSynthesizer, EnvelopeShape) {
    SoundRecipe::Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
    struct Row {
        float t, level;
    };
    // The level rises to 1 at 0.1 s, decays to 0.5 at 0.2 s and holds. The release lies inside the
    // 1 s duration and starts at 0.8 s, so at 0.9 s half of the 0.5 is left, 0.25. Times before
    // the start and after the end give 0.
    const Row rows[] = {{-0.1f, 0},   {0, 0},       {0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f},
                        {0.2f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0}, {1.5f, 0}};
    for (const Row& r : rows) {
        EXPECT_NEAR(SoundSynthesizer::EnvelopeAt(e, r.t, 1.0f), r.level, 1e-5) << r.t;
    }
    // No attack and no release: full level from the first sample to the last.
    SoundRecipe::Envelope flat{0, 0, 1, 0};
    // Dividing the time by a zero attack would be 0/0 at time 0, so the exact 1 here needs zero
    // lengths to be treated specially.
    EXPECT_EQ(SoundSynthesizer::EnvelopeAt(flat, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(SoundSynthesizer::EnvelopeAt(flat, 0.999f, 1.0f), 1.0f);
}

TEST(SoundSynthesizer, GainIsAppliedAndTheSumIsClipped) {
    SampleBuffer loud = RenderJson(R"({"gain": 4, "layers": [
        {"type": "tone", "wave": "square", "frequency": 100, "duration": 0.1, "gain": 4}]})");
    SampleBuffer quiet = RenderJson(R"({"gain": 0.25, "layers": [
        {"type": "tone", "wave": "square", "frequency": 100, "duration": 0.1,
         "envelope": {"attack": 0, "release": 0}}]})");
    for (float s : loud.samples)
        ASSERT_LE(std::abs(s), 1.0f);
    // The two gains multiply to 16, so the square wave is held at the limit nearly throughout.
    // This recipe keeps the default envelope, whose ends fall short of full level, hence the wide
    // tolerance.
    EXPECT_NEAR(Rms(loud), 1.0, 0.05);
    // With no ramps, each sample of the square wave has the magnitude of the gain, so the result
    // is 0.25 almost exactly.
    EXPECT_NEAR(Rms(quiet), 0.25, 1e-4);
}

}  // namespace
}  // namespace engine
