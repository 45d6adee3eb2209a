#pragma once
// Standard base64 (RFC 4648 section 4, "=" padding, no line breaks on output).
//
// Decoding skips every byte outside the alphabet (blanks, line breaks, zero bytes) and stops at the
// first "=". A group cut short fails: a single character before "=", or one to three characters at
// the end of input without "=". Thread safe: the tables are constant.

namespace tern {

// Decodes inLength characters into a new malloc'ed buffer (not terminated) that the caller frees.
// Returns the decoded length; on malformed input (or a failed allocation) returns 0 and stores null.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Encodes into a new malloc'ed, zero-terminated text that the caller frees. Returns the text length,
// 4 * ((inLength + 2) / 3); stores null when the allocation fails (the length is returned all the
// same). Input whose text would not fit an int gives 0 and null.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

// The decoder behind base64Decode: output must hold (inputLen / 4) * 3 + 1 bytes. Writes the bytes
// and their count; returns the number of errors (0 or 1).
int _base64Decode(const unsigned char* input, unsigned int inputLen, unsigned char* output, unsigned int* outputLen);

// The encoder behind base64Encode: output must hold 4 * ((inputLen + 2) / 3) + 1 bytes.
void _base64Encode(const unsigned char* input, unsigned int inputLen, char* output);

}  // namespace tern
