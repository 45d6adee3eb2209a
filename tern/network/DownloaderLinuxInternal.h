#pragma once
// The per-task bookkeeping of DownloaderLinux, and the libcurl callbacks that fill it in.
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tern/network/DownloaderImpl.h"

namespace tern::network {

class DownloadTaskWrapper {
public:
    explicit DownloadTaskWrapper(std::shared_ptr<const DownloadTask> task);

    const DownloadTask* get() const { return _task.get(); }
    // Keeps a received chunk; both counters grow by its length.
    void addData(std::vector<unsigned char> chunk);
    // Moves whole chunks, oldest first, while they fit in the buffer; answers the bytes moved.
    // bytesReceived drops by that much, totalBytesReceived stays.
    int64_t transferDataToBuffer(void* buffer, int64_t lengthOfBuffer);

    int64_t bytesReceived() const { return _bytesReceived; }
    void setBytesReceived(int64_t value) { _bytesReceived = value; }
    int64_t totalBytesReceived() const { return _totalBytesReceived; }
    void setTotalBytesReceived(int64_t value) { _totalBytesReceived = value; }

private:
    std::shared_ptr<const DownloadTask> _task;
    std::deque<std::vector<unsigned char>> _dataArray;
    int64_t _bytesReceived = 0;
    int64_t _totalBytesReceived = 0;
};

struct ResumeData {
    std::string validator;  // ETag or Last-Modified of the interrupted response, may be empty
    long payloadStart = 0;
    int64_t offset = 0;  // bytes kept
};

// One task as libcurl runs it.
class DownloadTransfer {
public:
    ~DownloadTransfer() {
        if (headers) curl_slist_free_all(headers);
        if (tempFile) std::fclose(tempFile);
    }

    // The bytes a file task's target will hold once this response is complete; -1 when unknown.
    int64_t expectedTotal() const;

    std::shared_ptr<const DownloadTask> task;
    DownloadTaskWrapper* wrapper = nullptr;  // owned by the downloader's task table
    bool isFile = false;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool started = false;
    bool failedToStart = false;
    int startErrno = 0;
    std::string destination;
    std::string resumePath;
    std::string tempPath;
    FILE* tempFile = nullptr;
    bool resuming = false;
    ResumeData resume;
    // The response being received.
    long status = 0;
    int64_t contentLength = -1;
    std::string etag;
    std::string lastModified;
    std::string acceptRanges;
    int64_t responseOffset = 0;  // bytes in the temporary file before this response's body
    int64_t written = 0;         // bytes in the temporary file
    int64_t writtenSinceReport = 0;
    bool newData = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
};

// libcurl's header callback (one line a call) and body callback of a transfer; user is the
// DownloadTransfer. A file task's body goes to its temporary file, a data task's to its wrapper.
size_t downloadHeaderCallback(char* ptr, size_t size, size_t count, void* user);
size_t downloadBodyCallback(char* ptr, size_t size, size_t count, void* user);

}  // namespace tern::network
