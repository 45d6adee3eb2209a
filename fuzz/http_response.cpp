// HTTP responses as any server could send them, handed over the way libcurl does: header lines one a
// call, body bytes in chunks. The same bytes go to the downloader's callbacks (a data task, or a file
// task that may resume from kept bytes), to the asynchronous connection's header block and body, and
// to the HTTP client's write callback.
//
// The first byte picks the task and the chunk size; the rest is header lines up to a blank line, then
// a body up to the next "HTTP/", again and again. Checks beyond the sanitizers: every body byte given
// is delivered once and in order (a data task's buffer, the connection's body since its last
// response, a file task's file, whose size is the written count), the client keeps the header and
// body bytes as given, and every header value kept lies within a line of its own block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MutedLog.h"
#include "tern/network/DownloaderLinuxInternal.h"
#include "tern/network/HttpAsynConnection.h"
#include "tern/network/HttpClientTransferInternal.h"
#include "tern/network/HttpResponseHeadersInternal.h"

using namespace tern::network;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "http_response: %s\n", what);
        std::abort();
    }
}

const std::string kKept = "kept!";

// A file task's temporary file, one for the whole run.
FILE* scratchFile() {
    static FILE* file = std::tmpfile();
    return file;
}

std::string fileContents(FILE* file) {
    std::fflush(file);
    std::string contents;
    std::rewind(file);
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0) contents.append(block, got);
    std::fseek(file, 0, SEEK_END);
    return contents;
}

bool withinALine(const std::string& value, const std::vector<std::string>& lines) {
    if (value.empty()) return true;
    for (const std::string& line : lines)
        if (line.find(value) != std::string::npos) return true;
    return false;
}

// The body ends where the next response's status line starts.
size_t bodyEnd(std::string_view bytes, size_t from) {
    const size_t next = bytes.find("HTTP/", from);
    return next == std::string_view::npos ? bytes.size() : next;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool isFile = data[0] & 1;
    const bool resuming = isFile && (data[0] & 2);
    const size_t chunk = size_t(data[0] >> 2) + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    auto task = std::make_shared<DownloadTask>();
    task->url = "http://fuzz.invalid/file";
    DownloadTaskWrapper wrapper(task);
    DownloadTransfer transfer;
    transfer.task = task;
    transfer.wrapper = &wrapper;
    transfer.isFile = isFile;
    if (isFile) {
        FILE* file = scratchFile();
        check(file && ftruncate(fileno(file), 0) == 0, "no scratch file");
        std::rewind(file);
        transfer.tempFile = file;
        if (resuming) {
            std::fwrite(kKept.data(), 1, kKept.size(), file);
            transfer.resuming = true;
            transfer.resume.offset = int64_t(kKept.size());
            transfer.written = transfer.resume.offset;
        }
    }

    HttpAsynConnection connection;
    HttpResponseHeaders headers;
    std::vector<char> clientHeader;
    std::vector<char> clientBody;

    std::string allHeaders;
    std::string allBodies;
    std::string connectionBody;  // since the connection's last response
    std::string fileBody = resuming ? kKept : std::string();
    std::vector<std::string> blockLines;
    int64_t lastStatus = 0;
    bool inBody = false;
    size_t at = 0;
    while (at < bytes.size()) {
        if (!inBody) {
            const size_t lineEnd = bytes.find('\n', at);
            const size_t next = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
            std::string line(bytes.substr(at, next - at));
            at = next;
            allHeaders += line;
            const HttpHeaderLine parsed = parseHttpHeaderLine(line.data(), line.size());
            if (parsed.kind == HttpHeaderLine::Kind::Status) {
                blockLines.clear();
                lastStatus = parsed.status;
            }
            blockLines.push_back(line);
            check(downloadHeaderCallback(line.data(), 1, line.size(), &transfer) == line.size(),
                  "the downloader refused a header line");
            if (headers.addLine(line.data(), line.size())) {
                connection.didReceiveResponse(headers.status(), headers.fields());
                connectionBody.clear();
            }
            appendTransferBytes(line.data(), line.size(), 1, &clientHeader);
            if (parsed.kind == HttpHeaderLine::Kind::End) {
                inBody = true;
                if (isFile && lastStatus >= 200 && lastStatus < 300 && !(resuming && lastStatus == 206))
                    fileBody.clear();
            }
            continue;
        }
        const size_t end = bodyEnd(bytes, at);
        for (; at < end; at += std::min(chunk, end - at)) {
            std::string piece(bytes.substr(at, std::min(chunk, end - at)));
            allBodies += piece;
            connectionBody += piece;
            if (isFile && lastStatus >= 200 && lastStatus < 300) fileBody += piece;
            check(downloadBodyCallback(piece.data(), 1, piece.size(), &transfer) == piece.size(),
                  "the downloader refused body bytes");
            connection.didReceiveData(piece.data(), piece.size());
            appendTransferBytes(piece.data(), 1, piece.size(), &clientBody);
        }
        inBody = false;
    }

    // The HTTP client keeps the bytes as given.
    check(std::string(clientHeader.begin(), clientHeader.end()) == allHeaders, "the client's header bytes differ");
    check(std::string(clientBody.begin(), clientBody.end()) == allBodies, "the client's body bytes differ");

    // The connection: the last response's body, status and fields from its own block.
    check(std::string(connection.responseData().begin(), connection.responseData().end()) == connectionBody,
          "the connection's body is not what came after its response");
    const int64_t code = connection.responseCode();
    check((connection.responseError() != nullptr) == (code != 0 && (code < 200 || code >= 300)),
          "the connection's error does not match its status");
    for (const auto& [name, value] : headers.fields()) {
        check(name.find(':') == std::string::npos, "a field name holds a colon");
        check(withinALine(value, blockLines), "a field value lies in no line of its block");
    }

    // The downloader.
    check(transfer.status == static_cast<long>(lastStatus), "the downloader's status is not the last one");
    for (const std::string* value : {&transfer.etag, &transfer.lastModified, &transfer.acceptRanges})
        check(withinALine(*value, blockLines), "a header value lies in no line of its block");
    (void)transfer.expectedTotal();
    if (isFile) {
        const std::string contents = fileContents(transfer.tempFile);
        check(int64_t(contents.size()) == transfer.written, "the written count is not the file's size");
        check(contents == fileBody, "the file is not the body of its response");
        transfer.tempFile = nullptr;  // kept for the next input
    } else {
        check(wrapper.totalBytesReceived() == int64_t(allBodies.size()), "the data task's count differs");
        // Whole chunks only while they fit, then the rest.
        std::string delivered(allBodies.size() / 2, '\0');
        const int64_t first = wrapper.transferDataToBuffer(delivered.data(), int64_t(delivered.size()));
        check(first >= 0 && first <= int64_t(delivered.size()), "more bytes moved than the buffer holds");
        delivered.resize(size_t(first));
        std::string rest(allBodies.size() - delivered.size(), '\0');
        const int64_t second = wrapper.transferDataToBuffer(rest.data(), int64_t(rest.size()));
        check(second == int64_t(rest.size()) && wrapper.bytesReceived() == 0, "bytes left behind");
        check(delivered + rest == allBodies, "the data task's bytes differ");
    }
    return 0;
}
