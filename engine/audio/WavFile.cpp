/*
 * Decodes WAV data held in memory into float samples, throwing on the first thing it cannot
 * accept. Decode walks the chunks once, noting the format fields and where the sample data lies.
 * Their values are checked after the walk, so the two chunks may come in either order, and others
 * are skipped. DecodeSample relies on these checks for its format and bit size. Load reads a whole
 * file and hands it to Decode.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw std::runtime_error(source + ": " + what);
}

uint32_t U32(const uint8_t* p) {
    // The cast keeps the top byte from being shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

float DecodeSample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        float f;
        // Copied because p need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned: 128 is silence and 0 becomes -1.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            return float(int16_t(U16(p))) / 32768.0f;
        case 24: {
            // Fills the upper three bytes so that the shift back extends the sign: FF FF FF
            // becomes -256, then -1.
            int32_t v =
                int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
            return float(v >> 8) / 8388608.0f;
        }
        default:
            return float(double(int32_t(U32(p))) / 2147483648.0);
    }
}

}  // namespace

SampleBuffer WavFile::Decode(std::span<const uint8_t> bytes, const std::string& source) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(source, "not a RIFF/WAVE file");
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = U32(chunk + 4);
        size_t body = pos + 8;
        // The loop condition keeps body within the data, so this subtraction cannot wrap.
        if (size > bytes.size() - body)
            Fail(source, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                             "' runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                Fail(source, "format chunk too short");
            const uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                // Bytes 24 and 25 are read next, so 26 is the least that will do.
                if (size < 26)
                    Fail(source, "extensible format chunk too short");
                format = U16(f + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        // A size of 5 skips 6 bytes; if the last pad byte is absent, pos passes the end and the
        // loop stops.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat)
        Fail(source, "no format chunk");
    if (data == nullptr)
        Fail(source, "no data chunk");
    if (format != kFormatPcm && format != kFormatFloat) {
        Fail(source, "unsupported sample format " + std::to_string(format) +
                         " (only integer PCM and 32-bit float)");
    }
    bool bitsOk =
        format == kFormatFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk)
        Fail(source, "unsupported sample size of " + std::to_string(bits) + " bits");
    if (channels != 1 && channels != 2) {
        Fail(source, "unsupported channel count " + std::to_string(channels) + " (mono or stereo)");
    }
    if (rate < 8000 || rate > 192000)
        Fail(source, "unsupported sample rate " + std::to_string(rate));
    const int bytesPerSample = bits / 8;
    // 16-bit stereo needs 2 * 2 = 4. This also rules out 0 before the division below.
    if (blockAlign != bytesPerSample * channels)
        Fail(source, "inconsistent block alignment");
    SampleBuffer out;
    out.channels = channels;
    out.frequency = int(rate);
    // Drops an incomplete last frame: 10 bytes at 4 per frame give 2 frames. An empty data chunk
    // gives none.
    const size_t frames = dataSize / blockAlign;
    out.samples.resize(frames * channels);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = DecodeSample(data + i * bytesPerSample, format, bits);
    }
    return out;
}

SampleBuffer WavFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot open file");
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return Decode(bytes, path);
}

}  // namespace engine
