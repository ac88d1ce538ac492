/*
 * Builds the whole WAV in memory, a 44-byte header then 16-bit samples, and writes it in one go;
 * mono and stereo share this path through an array of channel pointers.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Low byte first, as RIFF needs: 0x1234 becomes 34 12.
void Put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back((unsigned char)(v & 0xff));
    b.push_back((unsigned char)((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
// Clamping first stops loud samples from wrapping: 1.5 gives 32767, -1.0 gives -32767.
int16_t ToPcm(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

bool Write(const std::string& path, const Samples* ch[], int channels, size_t frames) {
    std::vector<unsigned char> b;
    uint32_t dataBytes = uint32_t(frames * size_t(channels) * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Excludes the first 8 bytes of the header, hence 44 - 8 = 36.
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, uint32_t(channels));
    Put32(b, SAMPLE_RATE);
    Put32(b, uint32_t(SAMPLE_RATE * channels * 2));
    Put16(b, uint32_t(channels * 2));
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    b.reserve(b.size() + dataBytes);
    // Interleaves channels (L0 R0 L1 R1); frames must not exceed the shortest one.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) Put16(b, uint16_t(ToPcm((*ch[c])[i])));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose runs first so a short write still closes the file, and a failed flush counts as an
    // error.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteWavMono(const std::string& path, const Samples& s) {
    const Samples* ch[] = {&s};
    return Write(path, ch, 1, s.size());
}

bool WriteWavStereo(const std::string& path, const Samples& left, const Samples& right) {
    const Samples* ch[] = {&left, &right};
    return Write(path, ch, 2, std::min(left.size(), right.size()));
}
