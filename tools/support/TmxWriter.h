#pragma once
// Writes the tile data of TMX layers in every encoding the engine's reader takes: base64 of the
// little-endian GIDs, plain or compressed with zlib or gzip, comma-separated text, or one XML tile
// element per tile. Shared by the fixture tool and the map benchmark. The output is deterministic:
// the gzip header carries no time and no name.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tern/base/base64.h"

namespace tern::tmxwriter {

enum class Encoding { Base64Zlib, Base64Gzip, Base64, Csv, Xml };

// The GIDs as little-endian bytes.
inline std::string gidBytes(const std::vector<uint32_t>& gids) {
    std::string bytes;
    bytes.reserve(gids.size() * 4);
    for (uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char((gid >> shift) & 0xFF));
    }
    return bytes;
}

// A zlib stream, or a gzip one when gzip is set; empty when zlib fails.
inline std::string deflateBytes(const std::string& input, bool gzip) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string output(deflateBound(&stream, uLong(input.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int status = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? output : std::string();
}

inline std::string base64Text(const std::string& bytes) {
    char* text = nullptr;
    const int length =
        tern::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &text);
    std::string result = text ? std::string(text, size_t(length)) : std::string();
    std::free(text);
    return result;
}

// A data element holding the GIDs, rows of `width` tiles, indented by `indent`.
inline std::string dataElement(const std::vector<uint32_t>& gids, int width, Encoding encoding,
                               const std::string& indent) {
    switch (encoding) {
    case Encoding::Base64Zlib:
    case Encoding::Base64Gzip: {
        const bool gzip = encoding == Encoding::Base64Gzip;
        return indent + "<data encoding=\"base64\" compression=\"" + (gzip ? "gzip" : "zlib") + "\">\n" + indent +
               "   " + base64Text(deflateBytes(gidBytes(gids), gzip)) + "\n" + indent + "</data>\n";
    }
    case Encoding::Base64:
        return indent + "<data encoding=\"base64\">\n" + indent + "   " + base64Text(gidBytes(gids)) + "\n" + indent +
               "</data>\n";
    case Encoding::Csv: {
        std::string text = indent + "<data encoding=\"csv\">\n";
        for (size_t i = 0; i < gids.size(); ++i) {
            text += std::to_string(gids[i]);
            if (i + 1 < gids.size()) text += ",";
            if ((i + 1) % size_t(width) == 0 || i + 1 == gids.size()) text += "\n";
        }
        return text + indent + "</data>\n";
    }
    case Encoding::Xml: {
        std::string text = indent + "<data>\n";
        for (uint32_t gid : gids) text += indent + " <tile gid=\"" + std::to_string(gid) + "\"/>\n";
        return text + indent + "</data>\n";
    }
    }
    return std::string();
}

}  // namespace tern::tmxwriter
