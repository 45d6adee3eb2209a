#include "tern/network/DownloaderLinux.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"
#include "tern/network/DownloaderLinuxInternal.h"
#include "tern/network/HttpResponseHeadersInternal.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern::network {

// DownloadTaskWrapper

DownloadTaskWrapper::DownloadTaskWrapper(std::shared_ptr<const DownloadTask> task) : _task(std::move(task)) {}

void DownloadTaskWrapper::addData(std::vector<unsigned char> chunk) {
    const int64_t length = static_cast<int64_t>(chunk.size());
    _dataArray.push_back(std::move(chunk));
    _bytesReceived += length;
    _totalBytesReceived += length;
}

int64_t DownloadTaskWrapper::transferDataToBuffer(void* buffer, int64_t lengthOfBuffer) {
    int64_t copied = 0;
    size_t chunks = 0;
    for (const std::vector<unsigned char>& chunk : _dataArray) {
        const int64_t length = static_cast<int64_t>(chunk.size());
        if (lengthOfBuffer < copied + length) break;
        if (length > 0) std::memcpy(static_cast<unsigned char*>(buffer) + copied, chunk.data(), chunk.size());
        copied += length;
        ++chunks;
    }
    _dataArray.erase(_dataArray.begin(), _dataArray.begin() + static_cast<std::ptrdiff_t>(chunks));
    _bytesReceived -= copied;
    return copied;
}

namespace {

constexpr const char* kResumeMagic = "tern-resume 1";
constexpr long kDefaultIdleSeconds = 60;

std::string percentDecode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

// The file a target path names: a "file://" URL spells it, an absolute path is it, and anything
// else lies below the writable folder.
std::string destinationFor(const std::string& targetPath) {
    if (targetPath.rfind("file://", 0) == 0) {
        std::string rest = targetPath.substr(7);
        if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
        return percentDecode(rest);
    }
    if (targetPath[0] == '/') return targetPath;
    return FileUtils::getInstance()->getWritablePath() + targetPath;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates the folder and those above it; false when it cannot, or something else stands there.
bool makeDirectories(const std::string& directory) {
    if (directory.empty()) return true;
    struct stat st {};
    if (stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirectories(directoryOf(directory))) return false;
    return mkdir(directory.c_str(), 0755) == 0 || errno == EEXIST;
}

bool copyStream(FILE* from, FILE* to) {
    char block[64 * 1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), from)) > 0)
        if (std::fwrite(block, 1, got, to) != got) return false;
    return !std::ferror(from);
}

bool readLine(FILE* file, std::string* line) {
    line->clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
        line->push_back(static_cast<char>(c));
        if (line->size() > 64 * 1024) return false;
    }
    return c == '\n';
}

// Resume data kept by an earlier downloader for this very URL; anything else is not resumed from.
bool readResumeData(const std::string& path, const std::string& url, ResumeData* out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string magic, storedUrl, validator;
    bool ok = readLine(file, &magic) && magic == kResumeMagic && readLine(file, &storedUrl) && storedUrl == url &&
              readLine(file, &validator);
    if (ok) {
        out->validator = validator;
        out->payloadStart = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        out->offset = std::ftell(file) - out->payloadStart;
        ok = out->payloadStart > 0 && out->offset > 0;
    }
    std::fclose(file);
    return ok;
}

}  // namespace

class DownloaderLinuxImpl {
public:
    DownloaderLinuxImpl(DownloaderLinux* outer, const DownloaderHints& hints);
    const DownloaderHints& getHints() const { return _hints; }
    DownloadTransfer* createDataTask(std::shared_ptr<const DownloadTask>& task);
    DownloadTransfer* createFileTask(std::shared_ptr<const DownloadTask>& task);
    // Cancels every task and ends the downloader; it deletes itself at once, or at the end of the
    // frame step it is in.
    void doDestroy();

private:
    ~DownloaderLinuxImpl();
    DownloadTransfer* addTask(std::shared_ptr<const DownloadTask>& task, bool isFile);
    void startTransfer(DownloadTransfer* transfer);
    void update();
    void reportProgress(DownloadTransfer* transfer);
    void complete(DownloadTransfer* transfer, CURLcode result);
    void finish(DownloadTransfer* transfer, int code, int internalCode, const std::string& text,
                std::vector<unsigned char> data = {});
    void forget(DownloadTransfer* transfer);
    void advanceQueue();
    void keepResumeData(DownloadTransfer* transfer);

    DownloaderLinux* _outer;
    DownloaderHints _hints;
    std::deque<DownloadTransfer*> _taskQueue;  // null: started when created
    CURLM* _downloadSession = nullptr;
    std::map<DownloadTransfer*, std::unique_ptr<DownloadTaskWrapper>> _taskDict;
    std::map<DownloadTransfer*, std::unique_ptr<DownloadTransfer>> _transfers;
    Scheduler* _scheduler = nullptr;  // retained
    bool _inUpdate = false;
    bool _destroyed = false;
};

DownloaderLinuxImpl::DownloaderLinuxImpl(DownloaderLinux* outer, const DownloaderHints& hints)
    : _outer(outer), _hints(hints) {
    _downloadSession = curl_multi_init();
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
}

DownloaderLinuxImpl::~DownloaderLinuxImpl() {
    if (_downloadSession) curl_multi_cleanup(_downloadSession);
    _scheduler->release();
}

DownloadTransfer* DownloaderLinuxImpl::createDataTask(std::shared_ptr<const DownloadTask>& task) {
    return addTask(task, false);
}

DownloadTransfer* DownloaderLinuxImpl::createFileTask(std::shared_ptr<const DownloadTask>& task) {
    return addTask(task, true);
}

DownloadTransfer* DownloaderLinuxImpl::addTask(std::shared_ptr<const DownloadTask>& task, bool isFile) {
    auto owned = std::make_unique<DownloadTransfer>();
    DownloadTransfer* transfer = owned.get();
    transfer->task = task;
    transfer->isFile = isFile;
    if (isFile) {
        transfer->destination = destinationFor(task->targetPath);
        transfer->resumePath = transfer->destination + _hints.tempFileNameSuffix;
        transfer->resuming = readResumeData(transfer->resumePath, task->url, &transfer->resume);
    }
    auto wrapper = std::make_unique<DownloadTaskWrapper>(task);
    transfer->wrapper = wrapper.get();
    _taskDict[transfer] = std::move(wrapper);
    _transfers[transfer] = std::move(owned);

    if (_taskQueue.size() < _hints.countOfMaxProcessingTasks) {
        startTransfer(transfer);
        _taskQueue.push_back(nullptr);
    } else {
        _taskQueue.push_back(transfer);
    }
    _scheduler->schedulePerFrame([this](float) { update(); }, this, 0, false);
    return transfer;
}

void DownloaderLinuxImpl::startTransfer(DownloadTransfer* transfer) {
    transfer->started = true;
    if (transfer->isFile) {
        std::string pattern = transfer->destination + ".download-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0 || !(transfer->tempFile = fdopen(fd, "w+b"))) {
            transfer->startErrno = errno;
            if (fd >= 0) close(fd);
            transfer->failedToStart = true;  // reported at the next frame, like any other end
            return;
        }
        transfer->tempPath = pattern;
        if (transfer->resuming) {
            FILE* kept = std::fopen(transfer->resumePath.c_str(), "rb");
            const bool copied = kept && std::fseek(kept, transfer->resume.payloadStart, SEEK_SET) == 0 &&
                                copyStream(kept, transfer->tempFile);
            if (kept) std::fclose(kept);
            if (copied) {
                transfer->written = transfer->resume.offset;
            } else {
                transfer->resuming = false;
                std::fflush(transfer->tempFile);
                ftruncate(fileno(transfer->tempFile), 0);
                std::rewind(transfer->tempFile);
            }
        }
    }

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->task->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &downloadBodyCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &downloadHeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    if (!transfer->isFile) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // The time-out is the longest wait for progress; a resumed task keeps the default.
    const long idle = _hints.timeoutInSeconds > 0 && !transfer->resuming ? static_cast<long>(_hints.timeoutInSeconds)
                                                                         : kDefaultIdleSeconds;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, idle);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idle);
    if (transfer->resuming) {
        const std::string range = std::to_string(transfer->resume.offset) + "-";
        curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());  // libcurl copies it
        if (!transfer->resume.validator.empty()) {
            transfer->headers = curl_slist_append(nullptr, ("If-Range: " + transfer->resume.validator).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        }
    }
    curl_multi_add_handle(_downloadSession, easy);
}

int64_t DownloadTransfer::expectedTotal() const {
    // A length no file reaches is as good as none (and the sum would overflow).
    if (contentLength < 0 || contentLength > INT64_MAX - responseOffset) return -1;
    return responseOffset + contentLength;
}

size_t downloadHeaderCallback(char* ptr, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<DownloadTransfer*>(user);
    const size_t bytes = size * count;
    const HttpHeaderLine line = parseHttpHeaderLine(ptr, bytes);
    switch (line.kind) {
    case HttpHeaderLine::Kind::Status:
        // A new response (after a redirect or an interim answer): its own headers follow.
        transfer->status = static_cast<long>(line.status);
        transfer->contentLength = -1;
        transfer->etag.clear();
        transfer->lastModified.clear();
        transfer->acceptRanges.clear();
        break;
    case HttpHeaderLine::Kind::End:
        // The end of a header block: a file task's body starts over unless the server continues it.
        if (transfer->isFile && transfer->tempFile && transfer->status >= 200 && transfer->status < 300) {
            if (transfer->resuming && transfer->status == 206) {
                transfer->responseOffset = transfer->resume.offset;
                log("[TODO]DownloaderAppleImpl downloadTask: \"%s\" didResumeAtOffset: %lld",
                    transfer->task->url.c_str(), static_cast<long long>(transfer->resume.offset));
            } else {
                std::fflush(transfer->tempFile);
                if (ftruncate(fileno(transfer->tempFile), 0) != 0) return 0;
                std::rewind(transfer->tempFile);
                transfer->written = 0;
                transfer->responseOffset = 0;
            }
        }
        break;
    case HttpHeaderLine::Kind::Field: {
        const std::string name = asciiLower(line.name);
        if (name == "content-length")
            transfer->contentLength = std::strtoll(line.value.c_str(), nullptr, 10);
        else if (name == "etag")
            transfer->etag = line.value;
        else if (name == "last-modified")
            transfer->lastModified = line.value;
        else if (name == "accept-ranges")
            transfer->acceptRanges = line.value;
        break;
    }
    case HttpHeaderLine::Kind::Other:
        break;
    }
    return bytes;
}

size_t downloadBodyCallback(char* ptr, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<DownloadTransfer*>(user);
    const size_t bytes = size * count;
    if (!transfer->isFile) {
        transfer->wrapper->addData(std::vector<unsigned char>(ptr, ptr + bytes));
        transfer->newData = true;
        return bytes;
    }
    // An error page is not part of the file.
    if (transfer->status < 200 || transfer->status >= 300) return bytes;
    if (std::fwrite(ptr, 1, bytes, transfer->tempFile) != bytes) return 0;  // libcurl ends the transfer
    transfer->written += static_cast<int64_t>(bytes);
    transfer->writtenSinceReport += static_cast<int64_t>(bytes);
    transfer->newData = true;
    return bytes;
}

void DownloaderLinuxImpl::update() {
    _inUpdate = true;
    int running = 0;
    curl_multi_perform(_downloadSession, &running);

    // Reports may create tasks or destroy the downloader: work on a snapshot, and stop once destroyed.
    std::vector<DownloadTransfer*> snapshot;
    for (auto& entry : _transfers) snapshot.push_back(entry.first);
    for (DownloadTransfer* transfer : snapshot) {
        if (_destroyed) break;
        if (!_transfers.count(transfer)) continue;
        if (transfer->failedToStart) {
            finish(transfer, IDownloaderImpl::ERROR_FILE_OPERATION, transfer->startErrno,
                   std::strerror(transfer->startErrno));
            if (_destroyed) break;
            forget(transfer);
            advanceQueue();
        } else if (transfer->newData) {
            reportProgress(transfer);
        }
    }
    int left = 0;
    while (!_destroyed) {
        CURLMsg* message = curl_multi_info_read(_downloadSession, &left);
        if (!message) break;
        if (message->msg != CURLMSG_DONE) continue;
        DownloadTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        complete(transfer, message->data.result);
    }
    _inUpdate = false;
    if (_destroyed) delete this;
}

void DownloaderLinuxImpl::reportProgress(DownloadTransfer* transfer) {
    transfer->newData = false;
    if (!_outer || !_outer->onProgress) return;
    const DownloadTask& task = *transfer->task;
    IDownloaderImpl::TransferDataToBuffer transferFunction;
    if (transfer->isFile) {
        const int64_t step = transfer->writtenSinceReport;
        transfer->writtenSinceReport = 0;
        _outer->onProgress(task, step, transfer->written, transfer->expectedTotal(), transferFunction);
        return;
    }
    DownloadTaskWrapper* wrapper = transfer->wrapper;
    transferFunction = [wrapper](void* buffer, int64_t length) {
        return wrapper->transferDataToBuffer(buffer, length);
    };
    _outer->onProgress(task, wrapper->bytesReceived(), wrapper->totalBytesReceived(), transfer->contentLength,
                       transferFunction);
}

void DownloaderLinuxImpl::complete(DownloadTransfer* transfer, CURLcode result) {
    curl_multi_remove_handle(_downloadSession, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    transfer->easy = nullptr;
    if (transfer->tempFile) {
        const bool flushed = std::fclose(transfer->tempFile) == 0;
        transfer->tempFile = nullptr;
        if (!flushed && result == CURLE_OK) result = CURLE_WRITE_ERROR;
    }
    const std::string& url = transfer->task->url;
    if (result != CURLE_OK) {
        if (!transfer->tempPath.empty()) std::remove(transfer->tempPath.c_str());
        const std::string text = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result);
        finish(transfer, IDownloaderImpl::ERROR_TRANSFER, static_cast<int>(result), text);
    } else if (transfer->status >= 400) {
        // Nothing is put at the target, and a data task's error page is not passed off as its data.
        if (!transfer->tempPath.empty()) std::remove(transfer->tempPath.c_str());
        finish(transfer, IDownloaderImpl::ERROR_TRANSFER, 0,
               StringUtils::format("Downloader: Failed to download %s with status code (%d)", url.c_str(),
                                   static_cast<int>(transfer->status)));
    } else if (transfer->isFile) {
        if (std::rename(transfer->tempPath.c_str(), transfer->destination.c_str()) == 0) {
            if (!_hints.tempFileNameSuffix.empty()) std::remove(transfer->resumePath.c_str());
            finish(transfer, IDownloaderImpl::ERROR_NONE, 0, "");
        } else {
            const int error = errno;
            std::remove(transfer->tempPath.c_str());
            finish(transfer, IDownloaderImpl::ERROR_FILE_OPERATION, error, std::strerror(error));
        }
    } else {
        std::vector<unsigned char> data(static_cast<size_t>(transfer->wrapper->totalBytesReceived()));
        const int64_t moved = transfer->wrapper->transferDataToBuffer(data.data(), static_cast<int64_t>(data.size()));
        data.resize(static_cast<size_t>(moved));
        finish(transfer, IDownloaderImpl::ERROR_NONE, 0, "", std::move(data));
    }
    if (_destroyed) return;
    forget(transfer);
    advanceQueue();
}

void DownloaderLinuxImpl::finish(DownloadTransfer* transfer, int code, int internalCode, const std::string& text,
                                 std::vector<unsigned char> data) {
    if (!_outer || !_outer->onFinish) return;
    _outer->onFinish(*transfer->task, code, internalCode, text, data);
}

void DownloaderLinuxImpl::forget(DownloadTransfer* transfer) {
    _taskDict.erase(transfer);
    _transfers.erase(transfer);
}

void DownloaderLinuxImpl::advanceQueue() {
    while (!_taskQueue.empty() && _taskQueue.front() == nullptr) _taskQueue.pop_front();
    if (_taskQueue.empty()) return;
    DownloadTransfer* next = _taskQueue.front();
    _taskQueue.pop_front();
    startTransfer(next);
}

void DownloaderLinuxImpl::keepResumeData(DownloadTransfer* transfer) {
    // Only the body of a success, from a server that does not refuse ranges, can be continued. With no
    // suffix the resume file would be the target itself, which is never overwritten with a fragment.
    if (_hints.tempFileNameSuffix.empty() || transfer->written <= 0 || transfer->status < 200 ||
        transfer->status >= 300 || transfer->acceptRanges == "none")
        return;
    if (!makeDirectories(directoryOf(transfer->resumePath))) return;
    std::string pattern = transfer->resumePath + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    FILE* out = fdopen(fd, "wb");
    FILE* in = std::fopen(transfer->tempPath.c_str(), "rb");
    const std::string& validator = transfer->etag.empty() ? transfer->lastModified : transfer->etag;
    bool ok = out && in &&
              std::fprintf(out, "%s\n%s\n%s\n", kResumeMagic, transfer->task->url.c_str(), validator.c_str()) > 0 &&
              copyStream(in, out);
    if (in) std::fclose(in);
    if (out)
        ok = std::fclose(out) == 0 && ok;
    else
        close(fd);
    // Written whole or not at all.
    if (!ok || std::rename(pattern.c_str(), transfer->resumePath.c_str()) != 0) std::remove(pattern.c_str());
}

void DownloaderLinuxImpl::doDestroy() {
    for (auto& [transfer, owned] : _transfers) {
        if (transfer->easy) {
            curl_multi_remove_handle(_downloadSession, transfer->easy);
            curl_easy_cleanup(transfer->easy);
            transfer->easy = nullptr;
        }
        if (transfer->tempFile) {
            std::fclose(transfer->tempFile);
            transfer->tempFile = nullptr;
            keepResumeData(transfer);
            std::remove(transfer->tempPath.c_str());
        }
    }
    _outer = nullptr;
    _taskQueue.clear();
    _taskDict.clear();
    _transfers.clear();
    _scheduler->unscheduleUpdate(this);
    _destroyed = true;
    if (!_inUpdate) delete this;
}

// DownloaderLinux

DownloaderLinux::DownloaderLinux(const DownloaderHints& hints) : _impl(new DownloaderLinuxImpl(this, hints)) {}

DownloaderLinux::~DownloaderLinux() {
    _impl->doDestroy();
    _impl = nullptr;
}

IDownloadTask* DownloaderLinux::createCoTask(std::shared_ptr<const DownloadTask>& task) {
    auto* handle = new DownloadTaskLinux();
    if (!task->targetPath.empty())
        handle->downloadTask = _impl->createFileTask(task);
    else
        handle->dataTask = _impl->createDataTask(task);
    return handle;
}

}  // namespace tern::network
