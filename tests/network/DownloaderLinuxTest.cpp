// The downloader's platform half against a loopback server: data and file tasks, their failures,
// the task limit, and resuming a file task from what an earlier downloader kept.
#include "tern/network/DownloaderLinux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "network/LoopbackHttpServer.h"
#include "network/NetworkTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tern/network/DownloaderLinuxInternal.h"
#include "tern/platform/FileUtils.h"

using namespace tern;
using namespace tern::network;
using tern::test::frameUntil;
using tern::test::HttpExchange;
using tern::test::HttpReply;
using tern::test::LoopbackHttpServer;
using tern::test::TempFolder;

namespace {

// The letters step by 7 and shift by one more every 251 bytes, so a piece written at the wrong
// offset is likely to show up in a comparison. Index 1 gives 'h'; index 251 gives 'q', where the
// plain step would give 'p'.
std::string pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

const std::string kBody = pattern(200000);

// "/data", "/file" and "/hold-file" give kBody (the file addresses honour "Range: bytes=N-"),
// "/missing" a 404 page, "/hold/<key>" a short body held until <key> is released. "/hold-file"
// without a range stops after half of kBody until "file" is released.
HttpReply route(const HttpExchange& exchange) {
    HttpReply reply;
    const std::string& target = exchange.target;
    if (target == "/missing") {
        reply.status = 404;
        reply.reason = "Not Found";
        reply.body = "gone";
        return reply;
    }
    // The key is what follows the six characters of "/hold/", and holding after 0 bytes keeps back
    // the whole body. "/hold-file" doesn't match this prefix and is handled below.
    if (target.rfind("/hold/", 0) == 0) {
        reply.body = "held " + target.substr(6);
        reply.holdAfter = 0;
        reply.holdKey = target.substr(6);
        return reply;
    }
    reply.headers = {{"Accept-Ranges", "bytes"}, {"ETag", "\"v1\""}};
    reply.body = kBody;
    const std::string range = exchange.header("Range");
    // For "bytes=100000-" the number parse stops at the dash, giving 100000, and the reply covers
    // "bytes 100000-199999/200000". The end is inclusive, hence the size minus one.
    if (target != "/data" && range.rfind("bytes=", 0) == 0) {
        const size_t from = std::stoul(range.substr(6));
        reply.status = 206;
        reply.reason = "Partial Content";
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                        std::to_string(kBody.size() - 1) + "/" +
                                                        std::to_string(kBody.size()));
        reply.body = kBody.substr(from);
    }
    // A request with a range isn't held, so a resumed download can run to its end without a
    // further release.
    if (target == "/hold-file" && range.empty()) {
        reply.holdAfter = kBody.size() / 2;
        reply.holdKey = "file";
    }
    return reply;
}

// Reads in binary so that the bytes compare exactly. A file that can't be opened reads as an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of what one onFinish call delivered, kept so that tests can look at it after the callback
// has returned.
struct Report {
    std::string id;
    int code = 1;
    int internal = 0;
    std::string text;
    std::string data;
};

// Runs a downloader against the loopback server and records its callbacks. The downloader is a
// plain pointer because tests delete it midway, to cancel its work or to apply changed hints, and
// then call makeDownloader again. Reports, tasks and the last progress figures belong to the
// fixture and carry over from one downloader to the next.
class DownloaderLinuxTest : public testing::Test {
protected:
    void SetUp() override {
        Director::getInstance();
        hints.countOfMaxProcessingTasks = 8;
        hints.tempFileNameSuffix = ".part";
        makeDownloader();
    }
    // The downloader goes first, so none of its callbacks can reach the fixture afterwards.
    // Releasing "file" then lets a reply that is still held finish before the server member is
    // destroyed.
    void TearDown() override {
        delete downloader;
        server.release("file");
    }

    // Uses the hints as they are at this moment, so changes must come before the call. It
    // overwrites the pointer without deleting, so an earlier downloader has to be deleted first.
    void makeDownloader() {
        downloader = new DownloaderLinux(hints);
        downloader->onFinish = [this](const DownloadTask& task, int code, int internal, const std::string& text,
                                      std::vector<unsigned char>& data) {
            reports.push_back({task.identifier, code, internal, text, std::string(data.begin(), data.end())});
        };
        downloader->onProgress = [this](const DownloadTask&, int64_t, int64_t total, int64_t expected,
                                        IDownloaderImpl::TransferDataToBuffer& transfer) {
            lastTotal = total;
            lastExpected = expected;
            if (drain && transfer) {
                // The buffer takes 1 MiB, more than the 200000 bytes of kBody, because a transfer
                // hands over whole chunks and would give nothing for a chunk larger than the
                // buffer.
                std::vector<char> buffer(static_cast<size_t>(1) << 20);
                drained.append(buffer.data(), static_cast<size_t>(transfer(buffer.data(), int64_t(buffer.size()))));
            }
        };
    }
    // Starts a task. An empty targetPath makes it a data task, whose body arrives in the report;
    // otherwise the body goes to that file. A target beginning with "http" is used as a full
    // address, and others are resolved against the loopback server. The task is kept in the
    // fixture's list, so it outlives this call.
    void add(const std::string& id, const std::string& target, const std::string& targetPath = "") {
        auto task = std::make_shared<DownloadTask>();
        task->identifier = id;
        task->url = target.rfind("http", 0) == 0 ? target : server.url(target);
        task->targetPath = targetPath;
        std::shared_ptr<const DownloadTask> shared = task;
        task->platformTask.reset(downloader->createCoTask(shared));
        tasks.push_back(task);
    }
    // Returns the first report with this id, so ids must differ within a test. The pointer leads
    // into the reports vector and may dangle once another report is added.
    const Report* reportOf(const std::string& id) const {
        for (const Report& report : reports)
            if (report.id == id) return &report;
        return nullptr;
    }
    // Advances frames until the task has reported, whether it succeeded or failed; callers check
    // the code themselves.
    bool finished(const std::string& id) {
        return frameUntil([&] { return reportOf(id) != nullptr; });
    }
    // Names in the folder, to see that no temporary file stays behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    size_t requestsFor(const std::string& target) const {
        size_t count = 0;
        for (const HttpExchange& exchange : server.exchanges()) count += exchange.target == target ? 1 : 0;
        return count;
    }

    LoopbackHttpServer server{route};
    TempFolder folder;
    DownloaderHints hints;
    DownloaderLinux* downloader = nullptr;
    std::vector<std::shared_ptr<DownloadTask>> tasks;
    std::vector<Report> reports;
    int64_t lastTotal = 0;
    int64_t lastExpected = 0;
    bool drain = false;
    std::string drained;
};

}  // namespace

TEST(DownloadTaskWrapper, TransfersOnlyWholeChunks) {
    DownloadTaskWrapper wrapper(std::make_shared<DownloadTask>());
    wrapper.addData({1, 2, 3});
    wrapper.addData({4, 5, 6, 7});
    wrapper.addData({8, 9, 10, 11, 12});
    unsigned char buffer[8] = {};
    // Chunks of 3 and 4 bytes fit into 8, but the next 5 would make 12, so 7 bytes are handed over
    // and 5 stay waiting. The running total remains 12, as it counts what arrived and not what is
    // left.
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer, 8), 7);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 7), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(wrapper.bytesReceived(), 5);
    EXPECT_EQ(wrapper.totalBytesReceived(), 12);
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer, 4), 0);  // the 5-byte chunk does not fit
    EXPECT_EQ(wrapper.transferDataToBuffer(buffer, 8), 5);
    EXPECT_EQ(wrapper.bytesReceived(), 0);
}

TEST_F(DownloaderLinuxTest, DataTaskHandsOverItsBody) {
    for (bool drainDuringProgress : {false, true}) {
        SCOPED_TRACE(drainDuringProgress ? "drained as it comes" : "left for the end");
        drain = drainDuringProgress;
        drained.clear();
        const std::string id = drain ? "drained" : "whole";
        add(id, "/data");
        ASSERT_TRUE(finished(id));
        const Report& report = *reportOf(id);
        EXPECT_EQ(report.code, IDownloaderImpl::ERROR_NONE);
        // Whatever was drained during progress must not come again at the end, so the two parts
        // joined have to equal the body exactly once.
        EXPECT_EQ(drained + report.data, kBody);
        EXPECT_EQ(drain, report.data.empty());
        // Progress totals count the bytes received, so draining the buffer doesn't lower them.
        EXPECT_EQ(lastTotal, static_cast<int64_t>(kBody.size()));
        EXPECT_EQ(lastExpected, static_cast<int64_t>(kBody.size()));
    }
}

// An HTTP error status is reported as a transfer error with internal code 0, since the exchange
// itself worked. The "gone" page isn't passed on as data.
TEST_F(DownloaderLinuxTest, DataTaskWithAnErrorStatusFails) {
    add("missing", "/missing");
    ASSERT_TRUE(finished("missing"));
    const Report& report = *reportOf("missing");
    EXPECT_EQ(report.code, IDownloaderImpl::ERROR_TRANSFER);
    EXPECT_EQ(report.internal, 0);
    EXPECT_EQ(report.text, "Downloader: Failed to download " + server.url("/missing") + " with status code (404)");
    EXPECT_EQ(report.data, "");
}

TEST_F(DownloaderLinuxTest, FileTaskPutsTheWholeDownloadAtItsTarget) {
    // The target already exists, so success also means that the old content was replaced.
    std::ofstream(folder.file("target.bin")) << "previous";
    add("file", "/file", folder.file("target.bin"));
    ASSERT_TRUE(finished("file"));
    EXPECT_EQ(reportOf("file")->code, IDownloaderImpl::ERROR_NONE);
    EXPECT_EQ(readFile(folder.file("target.bin")), kBody);
    EXPECT_EQ(entries(), std::vector<std::string>{"target.bin"});
    EXPECT_EQ(lastTotal, static_cast<int64_t>(kBody.size()));
}

TEST_F(DownloaderLinuxTest, FailedFileTasksLeaveTheTargetAsItWas) {
    std::filesystem::create_directory(folder.file("a-folder"));
    struct Case {
        const char* what;
        std::string url;
        std::string target;
        int code;
        int internal;  // -1: any non-zero value
        const char* text;
    };
    // An address on a port where nothing listens, to make the connection itself fail.
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/file";
    const Case cases[] = {
        {"error status", "/missing", "target.bin", IDownloaderImpl::ERROR_TRANSFER, 0, "with status code (404)"},
        {"unreachable server", closed, "target.bin", IDownloaderImpl::ERROR_TRANSFER, -1, ""},
        {"target is a folder", "/file", "a-folder", IDownloaderImpl::ERROR_FILE_OPERATION, -1, "directory"},
        {"folder of the target missing", "/file", "nowhere/target.bin", IDownloaderImpl::ERROR_FILE_OPERATION, -1,
         "No such file"},
    };
    std::ofstream(folder.file("target.bin")) << "previous";
    // The cases share one folder and are checked after each run, so a leftover file is pinned on
    // the case that made it. The last case also shows that a missing parent folder isn't created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        add(c.what, c.url, folder.file(c.target));
        ASSERT_TRUE(finished(c.what));
        const Report& report = *reportOf(c.what);
        EXPECT_EQ(report.code, c.code);
        if (c.internal == -1)
            EXPECT_NE(report.internal, 0);
        else
            EXPECT_EQ(report.internal, c.internal);
        // An empty expected text is found in any message, so the unreachable case leaves the
        // wording open.
        EXPECT_NE(report.text.find(c.text), std::string::npos) << report.text;
        EXPECT_EQ(readFile(folder.file("target.bin")), "previous");
        EXPECT_TRUE(std::filesystem::is_directory(folder.file("a-folder")));
        EXPECT_EQ(entries(), (std::vector<std::string>{"a-folder", "target.bin"}));
    }
}

// A target may be an absolute path, a path relative to the writable path, or a file URL, in which
// "%20" is decoded to a space.
TEST_F(DownloaderLinuxTest, TargetPathForms) {
    FileUtils::getInstance()->setWritablePath(folder.path() + "/");
    // The folder must exist beforehand, because a missing parent makes a file task fail.
    std::filesystem::create_directory(folder.file("with space"));
    struct Case {
        std::string targetPath;
        std::string file;
    };
    const Case cases[] = {
        {folder.file("absolute.bin"), folder.file("absolute.bin")},
        {"relative.bin", folder.file("relative.bin")},
        {"file://" + folder.path() + "/with%20space/url.bin", folder.file("with space/url.bin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetPath);
        add(c.targetPath, "/file", c.targetPath);
        ASSERT_TRUE(finished(c.targetPath));
        EXPECT_EQ(reportOf(c.targetPath)->code, IDownloaderImpl::ERROR_NONE);
        EXPECT_EQ(readFile(c.file), kBody);
    }
}

TEST_F(DownloaderLinuxTest, FileTaskResumesFromWhatTheLastDownloaderKept) {
    test::LogCapture logs;
    const std::string target = folder.file("big.bin");
    add("first", "/hold-file", target);
    // The server stops after 100000 of the 200000 bytes, so this waits until everything it will
    // send for now has arrived. Deleting earlier would keep less and change the range expected
    // below.
    ASSERT_TRUE(frameUntil([&] { return lastTotal >= int64_t(kBody.size() / 2); }));
    delete downloader;  // cancels: what arrived is kept beside the target
    downloader = nullptr;
    // The held reply may now go on. The frames after it give a late callback of the deleted
    // downloader the chance to show up, and none may.
    server.release("file");
    tern::test::runFrames(10);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(std::filesystem::exists(target + ".part"));

    // The same URL and target continue from there.
    makeDownloader();
    add("second", "/hold-file", target);
    ASSERT_TRUE(finished("second"));
    EXPECT_EQ(reportOf("second")->code, IDownloaderImpl::ERROR_NONE);
    // Half of the body was kept, so the request asks for "bytes=100000-". If-Range carries the
    // ETag of the first reply, which tells a server to send the whole file if it has changed
    // since.
    EXPECT_EQ(server.exchanges().back().header("Range"), "bytes=" + std::to_string(kBody.size() / 2) + "-");
    EXPECT_EQ(server.exchanges().back().header("If-Range"), "\"v1\"");
    EXPECT_EQ(readFile(target), kBody);
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    EXPECT_TRUE(logs.contains("didResumeAtOffset"));
    // Besides the partial file, whatever else was stored for resuming must be gone too.
    EXPECT_EQ(entries(), std::vector<std::string>{"big.bin"});
}

// Target and temporary name are the same as for the first task, so just the URL tells the two
// downloads apart. Without that check the second would append to bytes from another address.
TEST_F(DownloaderLinuxTest, KeptDataOfAnotherAddressIsNotResumedFrom) {
    const std::string target = folder.file("big.bin");
    add("first", "/hold-file", target);
    ASSERT_TRUE(frameUntil([&] { return lastTotal >= int64_t(kBody.size() / 2); }));
    delete downloader;
    server.release("file");
    makeDownloader();
    add("second", "/file", target);  // kept data names "/hold-file"
    ASSERT_TRUE(finished("second"));
    // No Range header means that the download began again from the first byte.
    EXPECT_EQ(server.exchanges().back().header("Range"), "");
    EXPECT_EQ(readFile(target), kBody);
}

TEST_F(DownloaderLinuxTest, TaskLimitHoldsTasksBackUntilCompletions) {
    delete downloader;
    hints.countOfMaxProcessingTasks = 2;
    makeDownloader();
    for (const char* key : {"a", "b", "c", "d"}) add(key, std::string("/hold/") + key);
    ASSERT_TRUE(frameUntil([&] { return server.exchangeCount() == 2; }));
    // Two requests have arrived, which fills the limit. The extra frames give a waiting task time
    // to start wrongly before the check.
    tern::test::runFrames(20);
    EXPECT_EQ(requestsFor("/hold/c") + requestsFor("/hold/d"), 0u);

    server.release("a");
    ASSERT_TRUE(finished("a"));
    // One completion lets one waiting task start, in the order of adding: the end of "a" brings
    // "c", and the end of "b" brings "d".
    EXPECT_TRUE(frameUntil([&] { return requestsFor("/hold/c") == 1; }));
    server.release("b");
    ASSERT_TRUE(finished("b"));
    EXPECT_TRUE(frameUntil([&] { return requestsFor("/hold/d") == 1; }));
    // The queue is empty again, so a new task starts at once: three run together.
    add("e", "/hold/e");
    EXPECT_TRUE(frameUntil([&] { return requestsFor("/hold/e") == 1; }));
    // Just "a" and "b" have reported, so "c", "d" and "e" are all under way, one more than the
    // limit of 2.
    EXPECT_EQ(reports.size(), 2u);
    for (const char* key : {"c", "d", "e"}) server.release(key);
    EXPECT_TRUE(frameUntil([&] { return reports.size() == 5; }));
    EXPECT_EQ(reportOf("e")->data, "held e");
}

// A limit of 0 isn't read as unlimited: the task stays queued, and neither a request nor a report
// appears.
TEST_F(DownloaderLinuxTest, NoLimitMeansNoTaskStarts) {
    delete downloader;
    hints.countOfMaxProcessingTasks = 0;
    makeDownloader();
    add("never", "/data");
    tern::test::runFrames(50);
    EXPECT_EQ(server.exchangeCount(), 0u);
    EXPECT_TRUE(reports.empty());
}
