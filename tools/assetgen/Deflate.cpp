/*
 * Compresses bytes into a zlib stream: a two-byte header, one final deflate block and an Adler-32
 * checksum. At each position ZlibCompress follows a chain of earlier positions with the same
 * three-byte hash, keeps the longest match, and emits either a length and distance pair or a
 * literal. The symbols and codes come from tables built on the first call, and Bits packs them
 * into bytes. The block must be padded to a whole byte before the checksum, which is pushed
 * straight into the output.
 */
#include "Deflate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Bits wait in the low n bits of buf, and fewer than 8 remain after each Put. Values are ORed in,
// so any bits above count must be zero. Put(1, 1) then Put(1, 2) leaves buf = 3 and n = 3.
struct Bits {
    std::vector<unsigned char> out;
    uint64_t buf = 0;
    int n = 0;
    void Put(uint32_t bits, int count) {
        buf |= uint64_t(bits) << n;
        n += count;
        while (n >= 8) {
            out.push_back((unsigned char)(buf & 0xff));
            buf >>= 8;
            n -= 8;
        }
    }
    void Align() {
        if (n > 0) Put(0, 8 - n);
    }
};

// Huffman codes go out from their top bit, while Put sends the lowest bit first, so codes are
// stored mirrored: 0x30 in 8 bits becomes 0x0C. Extra bits are sent unmirrored.
uint32_t Reverse(uint32_t code, int len) {
    uint32_t r = 0;
    for (int i = 0; i < len; ++i) r |= ((code >> i) & 1u) << (len - 1 - i);
    return r;
}

// Fixed Huffman tables, bit-reversed for the LSB-first stream.
struct Tables {
    uint32_t litCode[288];
    int litLen[288];
    uint32_t distCode[30];
    // Length 3..258 → symbol and extra bits; distance 1..32768 → symbol.
    uint16_t lenSym[259];
    uint8_t lenExtraBits[259];
    uint16_t lenExtra[259];
    std::vector<uint8_t> distSym;

    Tables() : distSym(32769) {
        for (int s = 0; s < 288; ++s) {
            uint32_t code;
            int bits;
            if (s < 144) code = 0x30u + uint32_t(s), bits = 8;
            else if (s < 256) code = 0x190u + uint32_t(s - 144), bits = 9;
            else if (s < 280) code = uint32_t(s - 256), bits = 7;
            else code = 0xC0u + uint32_t(s - 280), bits = 8;
            litCode[s] = Reverse(code, bits);
            litLen[s] = bits;
        }
        for (int d = 0; d < 30; ++d) distCode[d] = Reverse(uint32_t(d), 5);
        static const int lbase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                      35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int l = 3; l <= 258; ++l) {
            int s = 28;
            while (lbase[s] > l) --s;
            // Length 20 stops at base 19, index 12, giving symbol 269 with 2 extra bits holding 1.
            // Length 258 stops at once on its own symbol, 285, which has no extra bits.
            lenSym[l] = uint16_t(257 + s);
            lenExtraBits[l] = uint8_t(lext[s]);
            lenExtra[l] = uint16_t(l - lbase[s]);
        }
        for (int d = 1; d <= 32768; ++d) {
            int s = 29;
            while (DistBase(s) > d) --s;
            distSym[size_t(d)] = uint8_t(s);
        }
    }
    static int DistBase(int s) {
        static const int base[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        return base[s];
    }
    // Distance 10 has symbol 6 (base 9), so (6 - 2) / 2 = 2 extra bits follow, holding 1.
    static int DistExtraBits(int s) { return s < 4 ? 0 : (s - 2) / 2; }
};

const Tables& FixedTables() {
    // Built once on first use; C++ makes this initialisation thread-safe, and the tables are only
    // read afterwards.
    static const Tables t;
    return t;
}

}  // namespace

unsigned char* ZlibCompress(const unsigned char* data, int len, int* outLen, int quality) {
    const Tables& t = FixedTables();
    const int window = 32768, hashBits = 15;
    const int maxChain = quality < 4 ? 4 : quality;
    // head holds the newest position for each hash, and prev links a position to the one before it
    // with the same hash. prev is a ring indexed by position modulo the window, so old links get
    // overwritten; -1 ends a chain.
    std::vector<int> head(size_t(1) << hashBits, -1), prev(size_t(window), -1);
    // Reads three bytes, so each caller first checks that i + 3 does not pass len.
    auto hash = [&](int i) {
        uint32_t v = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - hashBits);
    };
    auto insert = [&](int i) {
        uint32_t h = hash(i);
        prev[size_t(i & (window - 1))] = head[h];
        head[h] = i;
    };
    Bits bits;
    bits.out.reserve(size_t(len) / 4 + 64);
    bits.out.push_back(0x78);
    bits.out.push_back(0x01);
    bits.Put(1, 1);  // final block
    bits.Put(1, 2);  // fixed Huffman
    int i = 0;
    while (i < len) {
        int best = 0, bestDist = 0;
        if (i + 3 <= len) {
            int cand = head[hash(i)];
            int limit = len - i < 258 ? len - i : 258;
            for (int chain = 0; cand >= 0 && i - cand <= window && chain < maxChain; ++chain) {
                // A longer match must agree at offset best, so this one comparison rejects most
                // losers before a full count. The count may run past i into bytes not yet coded,
                // which is how a flat run becomes a match at distance 1.
                if (data[cand + best] == data[i + best]) {
                    int l = 0;
                    while (l < limit && data[cand + l] == data[i + l]) ++l;
                    if (l > best) {
                        best = l, bestDist = i - cand;
                        if (l == limit) break;  // cannot do better: stop searching
                    }
                }
                int next = prev[size_t(cand & (window - 1))];
                if (next >= cand) break;  // slot reused by a newer position
                cand = next;
            }
            insert(i);
        }
        // Deflate has no match shorter than 3. A hash collision can leave best at 1 or 2, and the
        // byte then goes out as a literal.
        if (best >= 3) {
            int s = t.lenSym[best];
            bits.Put(t.litCode[s], t.litLen[s]);
            if (t.lenExtraBits[best]) bits.Put(t.lenExtra[best], t.lenExtraBits[best]);
            int ds = t.distSym[size_t(bestDist)];
            bits.Put(t.distCode[ds], 5);
            int de = Tables::DistExtraBits(ds);
            if (de) bits.Put(uint32_t(bestDist - Tables::DistBase(ds)), de);
            // Index the start of short matches only; long runs are flat data.
            if (best < 16)
                for (int k = 1; k < best && i + k + 3 <= len; ++k) insert(i + k);
            i += best;
        } else {
            bits.Put(t.litCode[data[i]], t.litLen[data[i]]);
            ++i;
        }
    }
    // The end-of-block symbol is needed even when len is 0 and both loops are skipped.
    bits.Put(t.litCode[256], t.litLen[256]);
    bits.Align();
    uint32_t a = 1, b = 0;
    for (int k = 0; k < len;) {
        // 5552 bytes is the most that can be summed before the 32-bit sums could overflow.
        int end = len - k > 5552 ? k + 5552 : len;
        for (; k < end; ++k) {
            a += data[k];
            b += a;
        }
        a %= 65521u;
        b %= 65521u;
    }
    // For the single byte 97, a and b are both 98, giving 0x00620062, stored high byte first.
    uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) bits.out.push_back((unsigned char)((adler >> s) & 0xff));
    unsigned char* out = (unsigned char*)std::malloc(bits.out.size());
    if (!out) return nullptr;
    std::memcpy(out, bits.out.data(), bits.out.size());
    *outLen = int(bits.out.size());
    // The caller owns this malloc copy. outLen is written only on success.
    return out;
}
