#pragma once
// The HTTP client's libcurl write callback, which keeps a transfer's header and body bytes.
#include <cstddef>

namespace tern::network {

// Appends every byte libcurl hands over to the std::vector<char> that stream points at; never a
// short write.
size_t appendTransferBytes(void* ptr, size_t size, size_t nmemb, void* stream);

}  // namespace tern::network
