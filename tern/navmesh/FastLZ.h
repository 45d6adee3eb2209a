#pragma once
// A small LZ77 byte compressor writing FastLZ's block format, in which the navigation-data file stores
// its tiles. Level 1 reaches back 8192 bytes with matches of up to 264 bytes; level 2 reaches back
// 73727 bytes with matches of any length. The first byte of a block carries its level, so the
// decompressor reads both. Pure functions; any thread.

namespace tern {

// Room the compressor may need for `length` input bytes in the worst case (input that does not
// compress at all): every run of 32 literals costs one control byte.
int fastlz_compress_bound(int length);

// Compresses `length` bytes into `output`, which must hold fastlz_compress_bound(length) bytes.
// Level 1 below 64 KiB of input, level 2 from there on. Returns the compressed length; 0 for no input.
int fastlz_compress(const void* input, int length, void* output);
// The same with the level chosen (1 or 2); any other level compresses nothing and returns 0.
int fastlz_compress_level(int level, const void* input, int length, void* output);

// Decompresses a whole block into `output`, writing at most `maxout` bytes. Returns the number of
// bytes produced; 0 when the block is malformed (unknown level, an instruction cut short, a match
// reaching before the start of the output) or would not fit.
int fastlz_decompress(const void* input, int length, void* output, int maxout);

}  // namespace tern
