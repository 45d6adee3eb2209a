#pragma once
// What the engine side of the downloader and its platform half hand each other: the settings, the
// task record, the per-task handle and the two reports.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tern::network {

struct DownloaderHints {
    // Decides, when a task is created, whether it starts at once or waits for a completion.
    uint32_t countOfMaxProcessingTasks = 0;
    // Seconds without progress before a request fails; 0 means the default (60).
    uint32_t timeoutInSeconds = 0;
    // Appended to a file task's target path to name the file that keeps an interrupted download.
    std::string tempFileNameSuffix;
};

class IDownloadTask {
public:
    virtual ~IDownloadTask() {}
};

// Filled by the engine side; the platform half only reads it.
class DownloadTask {
public:
    virtual ~DownloadTask() {}

    std::string identifier;
    std::string url;
    // Empty for a download into memory; otherwise the file to produce: an absolute path, a
    // "file://" URL, or a path below the writable folder.
    std::string targetPath;
    std::unique_ptr<IDownloadTask> platformTask;
};

class IDownloaderImpl {
public:
    // Report codes of onFinish.
    static constexpr int ERROR_NONE = 0;
    static constexpr int ERROR_FILE_OPERATION = -2;  // the download cannot be put at its target
    static constexpr int ERROR_TRANSFER = -3;        // the transfer failed or the server answered an error

    // Takes a buffer and its length; answers how many bytes it copied into it.
    using TransferDataToBuffer = std::function<int64_t(void* buffer, int64_t length)>;

    virtual ~IDownloaderImpl() {}
    // A new handle for the task, owned by the caller.
    virtual IDownloadTask* createCoTask(std::shared_ptr<const DownloadTask>& task) = 0;

    // Bytes received this time (a data task: bytes held, not yet transferred), total received, total
    // expected (-1 when unknown), and a transfer function valid during the call (empty for a file task).
    std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected, TransferDataToBuffer& transferDataToBuffer)>
        onProgress;
    // The code, the platform's error code, its text, and a data task's bytes.
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal, const std::string& errorStr,
                       std::vector<unsigned char>& data)>
        onFinish;
};

}  // namespace tern::network
