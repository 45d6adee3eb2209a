// Reading whole files and zip entries.
#include "FileTestSupport.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Under AddressSanitizer an impossible allocation must fail as it does in production (a null
// result), not stop the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

using namespace tern;
using tern::test::readFile;
using tern::test::SharedFileUtilsTest;
using tern::test::writeFile;
using Status = FileUtils::Status;

namespace {

// The length comes from getSize, so zero bytes are kept. A null Data becomes "", which makes it
// look the same as an empty one.
std::string asString(const Data& d) {
    return d.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
}

// Cuts the file to three bytes right after the reader sized its buffer, as a file shrinking under
// the reader would.
class ShrinkingBuffer : public ResizableBuffer {
public:
    ShrinkingBuffer(std::string path, ResizableBuffer* inner) : _path(std::move(path)), _inner(inner) {}
    // The first call comes when the reader already knows the file's size, so the cut falls between
    // measuring and reading. The flag limits it to that call; a later one, such as trimming to the
    // bytes read, passes straight through.
    bool resize(size_t size) override {
        if (!_shrunk) {
            _shrunk = true;
            EXPECT_EQ(::truncate(_path.c_str(), 3), 0);
        }
        return _inner->resize(size);
    }
    void* buffer() const override { return _inner->buffer(); }

private:
    std::string _path;
    // Borrowed: the wrapped buffer must outlive this object, which does not delete it.
    ResizableBuffer* _inner;
    bool _shrunk = false;
};

// Every read of this instance sees its file shrink.
class ShrinkingFileUtils : public FileUtilsLinux {
public:
    Status getContents(const std::string& filename, ResizableBuffer* buffer) override {
        // Truncating needs the path on disk, so the name is resolved here, while the base class
        // still gets the name as asked.
        ShrinkingBuffer shrinking(fullPathForFilename(filename), buffer);
        return FileUtilsLinux::getContents(filename, &shrinking);
    }
};

// A zip archive with the given entries, deflated or stored.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              int method = Z_DEFLATED) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                      method == 0 ? 0 : Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Overwrites a little-endian 32-bit field of the first entry in both its local and its
// central-directory record (the reader checks that they agree).
enum class Field { Crc, CompressedSize, UncompressedSize };
void patchEntry(const std::string& path, Field field, uint32_t value) {
    std::string bytes = readFile(path);
    // The first match is taken as the record, which holds as long as no earlier bytes happen to
    // contain the same four. The payload patched here is a run of "q".
    const size_t local = bytes.find(std::string("PK\x03\x04", 4));
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    const size_t index = static_cast<size_t>(field);
    // The three fields lie side by side, four bytes each, in the order of the enum, so that order
    // must not change. UncompressedSize has index 2: offset 14 + 8 = 22 in the local record and 16
    // + 8 = 24 in the central one.
    for (size_t at : {local + 14 + 4 * index, central + 16 + 4 * index}) {
        // Lowest byte first: 2000 is 0x7d0 and is written as d0 07 00 00.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    writeFile(path, bytes);
}

}  // namespace

using FileUtilsRead = SharedFileUtilsTest;

TEST_F(FileUtilsRead, MissingFilesGiveNotFoundAndEmptyResults) {
    files->setPopupNotify(false);
    std::string s = "old";
    Data d;
    EXPECT_EQ(files->getContents("", &s), Status::NotFound);
    EXPECT_EQ(files->getContents("missing.bin", &s), Status::NotFound);
    EXPECT_EQ(files->getContents("missing.bin", &d), Status::NotFound);
    EXPECT_TRUE(files->getDataFromFile("missing.bin").isNull());
    EXPECT_EQ(files->getStringFromFile("missing.bin"), "");
    // Starts at a value other than 0, so that the reset on failure can be seen.
    int64_t size = 99;
    EXPECT_EQ(files->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsRead, OnlyRegularFilesAreOpened) {
    std::filesystem::create_directories(res("folder"));
    ASSERT_EQ(::mkfifo(res("pipe").c_str(), 0600), 0);  // opening it for reading would block
    std::string s;
    // The lookup does find the folder and the pipe, so the answer is CannotOpen and not NotFound,
    // and a caller can tell the two apart.
    EXPECT_EQ(files->getContents("folder", &s), Status::CannotOpen);
    EXPECT_EQ(files->getContents("pipe", &s), Status::CannotOpen);
    EXPECT_EQ(files->getContents("/dev/null", &s), Status::CannotOpen);
    // This device has no end, so reading it whole would not finish.
    EXPECT_EQ(files->getContents("/dev/zero", &s), Status::CannotOpen);
    EXPECT_TRUE(files->getDataFromFile("pipe").isNull());

    if (::geteuid() != 0) {  // root reads anything
        writeFile(res("secret"), "x");
        ::chmod(res("secret").c_str(), 0);
        EXPECT_EQ(files->getContents("secret", &s), Status::CannotOpen);
    }
}

TEST_F(FileUtilsRead, ReadsWholeFilesIntoStringsAndData) {
    const std::string withZero("ab\0cd", 5);
    writeFile(res("zero.bin"), withZero);
    writeFile(res("empty.bin"), "");

    // getStringFromFile stops at the first zero byte, while Data keeps all five bytes. Content
    // that may hold zero bytes has to be read as Data.
    EXPECT_EQ(files->getStringFromFile("zero.bin"), "ab");
    EXPECT_EQ(asString(files->getDataFromFile("zero.bin")), withZero);

    std::string s = "left over";
    EXPECT_EQ(files->getContents("empty.bin", &s), Status::Success);
    EXPECT_EQ(s, "");
    Data d;
    // Ten bytes go in first, so that a size left over from them would show.
    d.copy(reinterpret_cast<const unsigned char*>("0123456789"), 10);
    EXPECT_EQ(files->getContents("empty.bin", &d), Status::Success);
    EXPECT_EQ(d.getSize(), 0);

    // A Data holding more than the file ends up with exactly the file's bytes.
    d.copy(reinterpret_cast<const unsigned char*>("0123456789"), 10);
    EXPECT_EQ(files->getContents("zero.bin", &d), Status::Success);
    EXPECT_EQ(asString(d), withZero);

    int64_t size = 0;
    // The block belongs to the caller and is released with free, not delete[]. The mode "r" gives
    // the same bytes as "rb".
    unsigned char* bytes = files->getFileData("zero.bin", "r", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), withZero);
    std::free(bytes);
}

TEST_F(FileUtilsRead, ShortReadKeepsExactlyTheBytesRead) {
    writeFile(res("shrinks.txt"), "0123456789");
    std::string s;
    ResizableBufferAdapter<std::string> adapter(&s);
    ShrinkingBuffer buffer(res("shrinks.txt"), &adapter);
    EXPECT_EQ(files->getContents("shrinks.txt", &buffer), Status::ShortRead);
    EXPECT_EQ(s, "012");

    ShrinkingFileUtils shrinking;
    ASSERT_TRUE(shrinking.init());
    shrinking.setResourceRoot(tmp / "res");
    writeFile(res("shrinks.txt"), "0123456789");
    int64_t size = 42;
    // The helpers differ on a short read: getFileData gives null and size 0, while getDataFromFile
    // hands over the three bytes it got. The file is written again before each read because each
    // read cuts it.
    EXPECT_EQ(shrinking.getFileData("shrinks.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    writeFile(res("shrinks.txt"), "0123456789");
    EXPECT_EQ(asString(shrinking.getDataFromFile("shrinks.txt")), "012");
}

TEST(ResizableBufferAdapter, DataGrowsByReallocationAndShrinksInPlace) {
    Data d;
    ResizableBufferAdapter<Data> adapter(&d);
    EXPECT_EQ(adapter.buffer(), nullptr);
    ASSERT_TRUE(adapter.resize(4));
    std::memcpy(adapter.buffer(), "abcd", 4);
    ASSERT_TRUE(adapter.resize(8));
    EXPECT_EQ(d.getSize(), 8);
    // Only the first four bytes are compared, as growing by reallocation leaves the added ones
    // undefined. A string, tested below, gets zeros there.
    EXPECT_EQ(std::memcmp(d.getBytes(), "abcd", 4), 0);
    void* block = adapter.buffer();
    ASSERT_TRUE(adapter.resize(2));
    EXPECT_EQ(d.getSize(), 2);
    EXPECT_EQ(adapter.buffer(), block);
    // A growth the allocator refuses (the address sanitizer's says so on stderr, and returns null as
    // the test runs ask it to): the Data keeps its bytes.
    EXPECT_FALSE(adapter.resize(SIZE_MAX / 2));
    EXPECT_EQ(d.getSize(), 2);
    EXPECT_EQ(std::memcmp(d.getBytes(), "ab", 2), 0);

    std::string s = "xy";
    ResizableBufferAdapter<std::string> text(&s);
    ASSERT_TRUE(text.resize(4));
    EXPECT_EQ(s, std::string("xy\0\0", 4));
    // No std::string can be that long, and its resize would throw; the adapter turns this into
    // false and the text keeps its four bytes.
    EXPECT_FALSE(text.resize(SIZE_MAX));
    EXPECT_EQ(s.size(), 4u);
}

TEST_F(FileUtilsRead, ZipEntriesAreFoundByTheirExactName) {
    const std::string zip = tmp / "pack.zip";
    const std::string big(100000, 'z');
    writeZip(zip, {{"dir/Sheet.plist", "<plist/>"}, {"big.bin", big}, {"empty", ""}});

    int64_t size = -1;
    unsigned char* bytes = files->getFileDataFromZip(zip, "dir/Sheet.plist", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "<plist/>");
    std::free(bytes);

    bytes = files->getFileDataFromZip(zip, "big.bin", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), big);
    std::free(bytes);

    bytes = files->getFileDataFromZip(zip, "empty", &size);
    // An empty entry gives a block that is not null with size 0, since null stands for failure.
    // Callers must test the pointer and not the size.
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    std::free(bytes);

    struct Miss {
        std::string archive;
        std::string entry;
    };
    const Miss misses[] = {
        {zip, "dir/sheet.plist"},  // letter case differs
        {zip, "missing"},
        {"", "dir/Sheet.plist"},
        {tmp / "nothing.zip", "dir/Sheet.plist"},
        {res(""), "dir/Sheet.plist"},  // a folder
    };
    for (const auto& m : misses) {
        size = 7;
        EXPECT_EQ(files->getFileDataFromZip(m.archive, m.entry, &size), nullptr) << m.entry;
        EXPECT_EQ(size, 0);
    }
}

TEST_F(FileUtilsRead, DamagedZipEntriesGiveNothing) {
    struct Case {
        const char* what;
        int method;
        Field field;
        uint32_t value;
        const char* log;
    };
    // The payload is 1000 bytes. Deflated entries claiming 2000 or 500 and the one with a wrong
    // checksum end in the same message, so that text does not prove a size error. A stored entry
    // holds its bytes unchanged, so both of its sizes must agree: 1001 against 1000 is already
    // refused.
    const Case cases[] = {
        {"claims more bytes than it holds", Z_DEFLATED, Field::UncompressedSize, 2000, "the file size is wrong"},
        {"claims fewer bytes than it holds", Z_DEFLATED, Field::UncompressedSize, 500, "the file size is wrong"},
        {"wrong checksum", Z_DEFLATED, Field::Crc, 0x12345678, "the file size is wrong"},
        {"claims an absurd size", Z_DEFLATED, Field::UncompressedSize, 0xfffffff0u, "claims"},
        {"stored entry claims more than stored", 0, Field::UncompressedSize, 1001, "claims"},
        {"stored entry claims a huge stored size", 0, Field::CompressedSize, 0x7ffffff0u, "claims"},
    };
    const std::string payload(1000, 'q');
    for (const auto& c : cases) {
        const std::string zip = tmp / "damaged.zip";
        std::filesystem::remove(zip);
        writeZip(zip, {{"entry", payload}}, c.method);
        patchEntry(zip, c.field, c.value);
        int64_t size = 5;
        testing::internal::CaptureStdout();
        unsigned char* bytes = files->getFileDataFromZip(zip, "entry", &size);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bytes, nullptr) << c.what;
        EXPECT_EQ(size, 0) << c.what;
        // The log tells which check refused the entry; the null result is the same in each case.
        EXPECT_NE(out.find(c.log), std::string::npos) << c.what << ": " << out;
        // free accepts null, so there is something to release only when a case fails.
        std::free(bytes);
    }
}
