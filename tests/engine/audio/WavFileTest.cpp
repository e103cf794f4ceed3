/*
 * Builds RIFF/WAVE files byte by byte in memory and decodes them, so no sound files are needed on
 * disk. A builder turns a format description and raw data bytes into a complete file. The tests
 * compare the decoded floats with values worked out by hand, or pass in damaged or unsupported
 * files and check the error message.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// The test rows fill this by position, so the order of the fields matters. Empty braces mean
// 16-bit mono PCM at 8000 Hz.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    bool extensible = false;
};

// Low byte first, as RIFF stores its numbers, whatever the byte order of the host.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

// The data chunk is written last, so cutting bytes off the end of the result damages that chunk
// alone.
std::vector<uint8_t> MakeWav(const WavSpec& s, const std::vector<uint8_t>& data,
                             bool extraChunk = false) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Holds the place of the RIFF size, which is filled in at the end once the length is known.
    Put32(b, 0);
    PutTag(b, "WAVE");
    if (extraChunk) {  // an odd-sized chunk the reader must skip, padding included
        PutTag(b, "LIST");
        Put32(b, 3);
        for (uint8_t c : {'a', 'b', 'c', '\0'})
            b.push_back(c);
    }
    PutTag(b, "fmt ");
    // The long form adds a 2-byte extension size and the 22 extension bytes to the basic 16.
    Put32(b, s.extensible ? 40 : 16);
    Put16(b, s.extensible ? 0xFFFE : s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    // Bytes in one frame across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    uint16_t align = uint16_t(s.channels * s.bits / 8);
    Put32(b, s.rate * align);
    Put16(b, align);
    Put16(b, s.bits);
    if (s.extensible) {
        Put16(b, 22);
        Put16(b, s.bits);
        Put32(b, 0);
        // The real sample format sits in the first two bytes of the 16-byte subformat identifier,
        // because the main format field holds 0xFFFE. The other 14 bytes are zero here.
        Put16(b, s.format);
        b.resize(b.size() + 14, 0);
    }
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    for (uint8_t d : data)
        b.push_back(d);
    // The RIFF size leaves out the 8 bytes of its own tag and size field.
    uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

TEST(WavFile, DecodesEverySupportedSampleFormat) {
    struct Case {
        const char* name;
        WavSpec spec;
        std::vector<uint8_t> data;
        std::vector<float> expected;
    };
    float half = 0.5f;
    uint8_t f[4];
    std::memcpy(f, &half, 4);
    // 8-bit samples are unsigned around 128, so 255 gives 127/128 and 0 gives -1. Wider integers
    // are signed, low byte first: 0x4000 is 16384/32768 = 0.5. Three 0xFF bytes are -1 in 24 bits,
    // which comes out right only if the sign is extended.
    const Case cases[] = {
        {"8-bit", {1, 1, 8000, 8}, {128, 255, 0}, {0.0f, 127.0f / 128, -1.0f}},
        {"16-bit stereo", {1, 2, 22050, 16}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
        {"24-bit", {1, 1, 8000, 24}, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}, {0.5f, -1.0f / 8388608}},
        {"32-bit", {1, 1, 8000, 32}, {0, 0, 0, 0x80}, {-1.0f}},
        {"float", {3, 1, 8000, 32}, {f[0], f[1], f[2], f[3]}, {0.5f}},
        {"extensible", {1, 1, 8000, 16, true}, {0x00, 0x40}, {0.5f}},
    };
    for (const Case& c : cases) {
        SampleBuffer b = WavFile::Decode(MakeWav(c.spec, c.data), c.name);
        EXPECT_EQ(b.channels, c.spec.channels) << c.name;
        EXPECT_EQ(b.frequency, int(c.spec.rate)) << c.name;
        ASSERT_EQ(b.samples.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(b.samples[i], c.expected[i]) << c.name << " sample " << i;
        }
    }
}

TEST(WavFile, SkipsUnknownChunks) {
    // The extra chunk stands before the format chunk. A reader that forgot its padding byte would
    // look for the next tag one byte early.
    SampleBuffer b = WavFile::Decode(MakeWav({}, {0x00, 0x40}, true), "list.wav");
    ASSERT_EQ(b.samples.size(), 1u);
    EXPECT_FLOAT_EQ(b.samples[0], 0.5f);
}

TEST(WavFile, RejectsBrokenFilesNamingThem) {
    std::vector<uint8_t> truncated = MakeWav({}, {1, 2, 3, 4});
    // The chunk header still claims 4 data bytes while only 2 remain.
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> noData = MakeWav({}, {});
    noData.resize(noData.size() - 8);  // drop the data chunk header
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The data length fits a whole number of frames in the format rows, so the unsupported field
    // is what must cause the error.
    const Case cases[] = {
        {{'n', 'o', 'p', 'e'}, "not a RIFF/WAVE file"},
        {truncated, "chunk 'data' runs past the end"},
        {noData, "no data chunk"},
        {MakeWav({2, 1, 8000, 16}, {0, 0}), "unsupported sample format 2"},
        {MakeWav({3, 1, 8000, 64}, std::vector<uint8_t>(8)), "unsupported sample size of 64"},
        {MakeWav({1, 1, 8000, 12}, {0, 0}), "unsupported sample size of 12"},
        {MakeWav({1, 3, 8000, 16}, std::vector<uint8_t>(6)), "unsupported channel count 3"},
        {MakeWav({1, 1, 100, 16}, {0, 0}), "unsupported sample rate 100"},
    };
    for (const Case& c : cases) {
        try {
            WavFile::Decode(c.bytes, "sounds/bad.wav");
            ADD_FAILURE() << "accepted " << c.expected;
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("sounds/bad.wav: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
    }
    EXPECT_THROW(WavFile::Load("/nonexistent/x.wav"), std::runtime_error);
}

}  // namespace
}  // namespace engine
