#pragma once
// A fast zlib (deflate) encoder for the PNG writer: greedy LZ77 with short hash chains and
// fixed Huffman codes. The stock encoder searches long chains in flat image areas, which
// made PNG writing the slowest step of the generator.

/// Compresses `len` bytes into a zlib stream allocated with malloc (the caller frees it);
/// `outLen` receives its size. `quality` is the longest hash chain followed. Null on failure.
unsigned char* ZlibCompress(const unsigned char* data, int len, int* outLen, int quality);
