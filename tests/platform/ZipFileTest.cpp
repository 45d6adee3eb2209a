/*
 * Writes small archives with minizip and checks what ZipFile reads back from them. Before each
 * test the fixture packs kEntries into good.zip and keeps its bytes for opening the same archive
 * from memory. Entries are read through the fixture's read, which tries both getFileData overloads
 * and compares them. The last test builds its own archive of raw entries with false sizes or
 * checksums, and expects a log line and no data from each one except a control entry.
 */
#include "tern/platform/ZipFile.h"

#include "platform/FileTestSupport.h"
#include "tern/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tern;

namespace {
// One entry to write. Raw entries are written as given, with the claimed size and checksum, so
// that an archive can lie about its contents.
struct Entry {
    std::string name;
    std::string data;
    int method = Z_DEFLATED;
    bool raw = false;
    uLong claimedSize = 0;
    uLong claimedCrc = 0;
};

// Packs data as a bare deflate stream, the form a zip entry holds: negative windowBits leaves out
// the zlib header and trailer. The buffer is sized by deflateBound, so one Z_FINISH call completes
// the stream.
std::string rawDeflate(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, data.size()) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// A zip entry's CRC-32 is taken over the unpacked bytes, not the deflated ones.
uLong crcOf(const std::string& data) {
    return crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
}

// Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this function,
// so the caller runs on with an incomplete archive.
void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info{};
        // Raw bytes are copied unchanged, so they must already be in the form that method names: a
        // bare deflate stream, or plain bytes for method 0.
        ASSERT_EQ(zipOpenNewFileInZip2(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                       e.method ? 9 : 0, e.raw ? 1 : 0),
                  ZIP_OK);
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), unsigned(e.data.size())), ZIP_OK);
        }
        // A raw close takes the unpacked size and checksum from the caller, which is where false
        // claims enter; a normal close records what minizip counted itself.
        const int closed = e.raw ? zipCloseFileInZipRaw(zf, e.claimedSize, e.claimedCrc) : zipCloseFileInZip(zf);
        ASSERT_EQ(closed, ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Repeats a 29-character phrase and cuts it to exactly n: for n = 100 the loop stops at 116 and
// resize drops 16.
std::string text(size_t n) {
    std::string s;
    while (s.size() < n) s += "grubbleton tiles and sprites ";
    s.resize(n);
    return s;
}

// The explicit length 5 matters: a string built from the literal alone would end at its leading
// NUL and be empty.
const std::vector<Entry> kEntries = {
    {"a.txt", text(5000)},
    {"dir/b.bin", std::string("\0\1\2\3\xFF", 5), 0},
    {"empty", ""},
    {"dir/", ""},
};

class ZipFileTest : public test::SharedFileUtilsTest {
protected:
    void SetUp() override {
        SharedFileUtilsTest::SetUp();
        writeZip(tmp / "good.zip", kEntries);
        archiveBytes = test::readFile(tmp / "good.zip");
    }

    // Returns an entry's bytes, or "<null>" when the pointer overload gives none, so that a
    // refused name differs from an empty entry. size starts at -1 to show that a failed read sets
    // it to 0.
    std::string read(ZipFile& zip, const std::string& name) {
        int64_t size = -1;
        unsigned char* bytes = zip.getFileData(name, &size);
        if (!bytes) {
            EXPECT_EQ(size, 0);
            return "<null>";
        }
        std::string out(reinterpret_cast<char*>(bytes), size_t(size));
        std::free(bytes);
        std::string viaBuffer;
        ResizableBufferAdapter<std::string> adapter(&viaBuffer);
        EXPECT_TRUE(zip.getFileData(name, &adapter));
        EXPECT_EQ(viaBuffer, out);
        return out;
    }

    std::string archiveBytes;
};
}  // namespace

TEST_F(ZipFileTest, ListsAndReadsEntriesFromFileAndFromMemory) {
    ZipFile fromFile(tmp / "good.zip");
    std::unique_ptr<ZipFile> fromMemory(ZipFile::createWithBuffer(archiveBytes.data(), archiveBytes.size()));
    ASSERT_TRUE(fromMemory);
    for (ZipFile* zip : {&fromFile, fromMemory.get()}) {
        for (const Entry& e : kEntries) {
            EXPECT_TRUE(zip->fileExists(e.name)) << e.name;
            EXPECT_EQ(read(*zip, e.name), e.data) << e.name;
        }
        EXPECT_FALSE(zip->fileExists("dir"));
        EXPECT_EQ(read(*zip, "missing"), "<null>");
        EXPECT_EQ(read(*zip, ""), "<null>");

        std::vector<std::string> walked;
        // An empty name ends the walk, and asking again after the end gives an empty name too.
        for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename())
            walked.push_back(name);
        EXPECT_EQ(walked, (std::vector<std::string>{"a.txt", "dir/b.bin", "empty", "dir/"}));
        EXPECT_EQ(zip->getNextFilename(), "");

        std::string name;
        unz_file_info info{};
        // Moves back to the first entry, since the walk ran off the end and getCurrentFileInfo
        // describes the current one.
        zip->getFirstFilename();
        EXPECT_EQ(zip->getCurrentFileInfo(&name, &info), UNZ_OK);
        EXPECT_EQ(name, "a.txt");
        EXPECT_EQ(info.uncompressed_size, 5000u);
    }
}

// The non-null pointer is what tells an entry of no bytes from a missing one, as the size is 0 for
// both.
TEST_F(ZipFileTest, EmptyEntryReadsAsEmptyNonNullBuffer) {
    ZipFile zip(tmp / "good.zip");
    int64_t size = -1;
    unsigned char* bytes = zip.getFileData("empty", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    std::free(bytes);
}

TEST_F(ZipFileTest, FilterListsOnlyNamesBeginningWithIt) {
    ZipFile zip(tmp / "good.zip", "dir/");
    struct Case {
        std::string filter;
        std::set<std::string> listed;
    };
    // "dir/b.bin.old" begins with a listed name, but no name begins with it, so it lists nothing.
    for (const Case& c : {Case{"dir/", {"dir/", "dir/b.bin"}}, Case{"dir/b.bin.old", {}}, Case{"a", {"a.txt"}},
                          Case{"", {"a.txt", "dir/b.bin", "empty", "dir/"}}}) {
        ASSERT_TRUE(zip.setFilter(c.filter));
        std::set<std::string> listed;
        for (const Entry& e : kEntries)
            if (zip.fileExists(e.name)) listed.insert(e.name);
        EXPECT_EQ(listed, c.listed) << c.filter;
    }
    ASSERT_TRUE(zip.setFilter("dir/"));
    // The filter hides entries from reading as well as from listing.
    EXPECT_EQ(read(zip, "a.txt"), "<null>");
    EXPECT_EQ(read(zip, "dir/b.bin"), std::string("\0\1\2\3\xFF", 5));
}

TEST_F(ZipFileTest, MissingOrInvalidArchiveReadsNothing) {
    files->setPopupNotify(false);
    ZipFile missing(tmp / "missing.zip");
    EXPECT_FALSE(missing.setFilter(""));
    EXPECT_FALSE(missing.fileExists("a.txt"));
    EXPECT_EQ(read(missing, "a.txt"), "<null>");
    EXPECT_EQ(missing.getFirstFilename(), "");
    EXPECT_EQ(missing.getNextFilename(), "");
    std::string name = "stale";
    // Failure must clear the caller's name, hence the stale text beforehand.
    EXPECT_NE(missing.getCurrentFileInfo(&name, nullptr), UNZ_OK);
    EXPECT_EQ(name, "");

    const std::string garbage(300, 'x');
    EXPECT_EQ(ZipFile::createWithBuffer(garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ(ZipFile::createWithBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(ZipFile::createWithBuffer(archiveBytes.data(), 0), nullptr);
    // Cut before the central directory: not an archive.
    EXPECT_EQ(ZipFile::createWithBuffer(archiveBytes.data(), archiveBytes.size() / 2), nullptr);
}

// Sizes and checksums an archive claims are checked: before allocating, and against what was read.
TEST_F(ZipFileTest, LyingEntriesAreRefused) {
    const std::string body = text(100);
    const std::string packed = rawDeflate(body);
    const std::string sizeWrong = "the file size is wrong\n";
    struct Case {
        Entry entry;
        std::string log;
    };
    // body is 100 bytes. "short" claims 150, so the stream ends before the claim is met. "long"
    // claims 50, so only the checksum, taken over all 100 bytes, exposes it. 100u << 20 is
    // 104857600 bytes, far past deflate's limit of about 1032 to 1. A stored entry must have equal
    // sizes, so 101 from 100 is refused. "stored short" claims its true size and is the control.
    const std::vector<Case> cases = {
        {{"short", packed, Z_DEFLATED, true, 150, crcOf(body)}, sizeWrong},
        {{"empty read", rawDeflate(""), Z_DEFLATED, true, 10, crcOf(body)}, sizeWrong},
        {{"stored short", body, 0, true, 100, crcOf(body)}, ""},
        {{"long", packed, Z_DEFLATED, true, 50, crcOf(body)},
         "tern: ZipFile: long: checksum mismatch; entry dropped\n"},
        {{"bad crc", packed, Z_DEFLATED, true, 100, crcOf(body) ^ 1},
         "tern: ZipFile: bad crc: checksum mismatch; entry dropped\n"},
        {{"huge", packed, Z_DEFLATED, true, 0xFFFFFFF0, 0},
         "tern: ZipFile: huge claims 4294967280 bytes from " + std::to_string(packed.size()) +
             " compressed bytes; entry dropped\n"},
        {{"ratio", packed, Z_DEFLATED, true, 100u << 20, 0},
         "tern: ZipFile: ratio claims 104857600 bytes from " + std::to_string(packed.size()) +
             " compressed bytes; entry dropped\n"},
        {{"stored mismatch", body, 0, true, 101, crcOf(body)},
         "tern: ZipFile: stored mismatch claims 101 bytes from 100 compressed bytes; entry dropped\n"},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    writeZip(tmp / "lying.zip", entries);

    ZipFile zip(tmp / "lying.zip");
    for (const Case& c : cases) {
        // False claims don't hide an entry from listing; the refusal comes on reading.
        ASSERT_TRUE(zip.fileExists(c.entry.name));
        testing::internal::CaptureStdout();
        int64_t size = -1;
        unsigned char* bytes = zip.getFileData(c.entry.name, &size);
        std::string viaBuffer;
        ResizableBufferAdapter<std::string> adapter(&viaBuffer);
        const bool second = zip.getFileData(c.entry.name, &adapter);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.log.empty()) {  // the well-formed control entry
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size_t(size)), body);
            EXPECT_TRUE(second);
        } else {
            EXPECT_EQ(bytes, nullptr) << c.entry.name;
            EXPECT_EQ(size, 0) << c.entry.name;
            EXPECT_FALSE(second) << c.entry.name;
            // The capture spans both overloads, so each refusal logs its line twice.
            EXPECT_EQ(log, c.log + c.log) << c.entry.name;
        }
        std::free(bytes);
    }
}
