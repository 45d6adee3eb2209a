#pragma once
// The platform half of the downloader: runs each task with libcurl, into memory (a data task, when
// the task's target path is empty) or into a file (a file task), and reports progress and the end of
// every task through the two callbacks of IDownloaderImpl. Transfers advance on the main thread
// once per frame, so every report comes on the main thread.
//
// A file task downloads into a temporary file beside its target and renames it over the target only
// when the download is complete; on failure it removes nothing of the caller's. A file task still
// running when the downloader is destroyed keeps what it received in a resume file (the target path
// followed by the hints' suffix), from which a later task for the same URL and target continues.
#include <memory>

#include "tern/network/DownloaderImpl.h"

namespace tern::network {

class DownloaderLinuxImpl;
class DownloadTransfer;

// The handle of one task; exactly one of the two is set. They identify the task while it runs and
// own nothing.
class DownloadTaskLinux : public IDownloadTask {
public:
    DownloadTransfer* dataTask = nullptr;
    DownloadTransfer* downloadTask = nullptr;
};

class DownloaderLinux : public IDownloaderImpl {
public:
    explicit DownloaderLinux(const DownloaderHints& hints);
    // Cancels every task, keeping resume files for file tasks; no report comes after this.
    ~DownloaderLinux() override;

    IDownloadTask* createCoTask(std::shared_ptr<const DownloadTask>& task) override;

private:
    DownloaderLinuxImpl* _impl;  // deletes itself once destroyed and out of its frame step
};

}  // namespace tern::network
