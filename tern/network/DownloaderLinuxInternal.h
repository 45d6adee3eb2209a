#pragma once
// The per-task bookkeeping of DownloaderLinux.
#include <cstdint>
#include <deque>
#include <memory>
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

}  // namespace tern::network
