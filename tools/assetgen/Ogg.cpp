#include "Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Vorbis VBR quality, -0.1 … 1. Both settings are transparent for these synthesised sounds;
// effects are short and mono, so the saving from going lower would be small.
float VbrQuality(ClipQuality q) { return q == ClipQuality::Music ? 0.5f : 0.4f; }

struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    std::vector<unsigned char> out;

    void Put(const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    // Moves every finished block through the encoder and the bitrate manager into pages.
    void Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Put(page);
            }
        }
    }
};

bool Write(const std::string& path, const Samples* ch[], int channels, size_t frames, ClipQuality quality) {
    Encoder e;
    vorbis_info_init(&e.info);
    if (vorbis_encode_init_vbr(&e.info, channels, SAMPLE_RATE, VbrQuality(quality)) != 0) {
        std::fprintf(stderr, "assetgen: the Vorbis encoder refused %s\n", path.c_str());
        vorbis_info_clear(&e.info);
        return false;
    }
    vorbis_comment_init(&e.comment);
    vorbis_comment_add_tag(&e.comment, "ENCODER", "polygem_assetgen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // The stream serial comes from the file name (FNV-1a), so the output is the same on every run.
    unsigned serial = 2166136261u;
    for (char c : path.substr(path.find_last_of('/') + 1)) serial = (serial ^ static_cast<unsigned char>(c)) * 16777619u;
    ogg_stream_init(&e.stream, static_cast<int>(serial & 0x7fffffff));

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page)) e.Put(page);  // headers on pages of their own

    constexpr size_t CHUNK = 4096;
    for (size_t at = 0; at < frames; at += CHUNK) {
        const size_t n = std::min(CHUNK, frames - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < n; ++i) buffer[c][i] = std::clamp((*ch[c])[at + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        e.Drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // end of stream: the last page carries the exact length
    e.Drain();
    while (ogg_stream_flush(&e.stream, &page)) e.Put(page);

    ogg_stream_clear(&e.stream);
    vorbis_block_clear(&e.block);
    vorbis_dsp_clear(&e.dsp);
    vorbis_comment_clear(&e.comment);
    vorbis_info_clear(&e.info);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(e.out.data(), 1, e.out.size(), f) == e.out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteOggMono(const std::string& path, const Samples& s, ClipQuality quality) {
    const Samples* ch[] = {&s};
    return Write(path, ch, 1, s.size(), quality);
}

bool WriteOggStereo(const std::string& path, const Samples& left, const Samples& right, ClipQuality quality) {
    const Samples* ch[] = {&left, &right};
    return Write(path, ch, 2, std::min(left.size(), right.size()), quality);
}
