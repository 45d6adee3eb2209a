#!/usr/bin/env python3
"""Writes the small seed corpora of the compression, text, nine-patch and navigation-mesh fuzz targets into fuzz/corpus/.

Run from anywhere; the files are committed, so this only needs running again when a seed changes.
Each seed of inflate and ccz starts with the selector byte that the target reads first.
"""
import gzip
import io
import os
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
TEXT = "Grubbleton: h\u00e9llo \u4e2d\u6587 \U0001F600 \u3000end\n".encode("utf-8") * 3


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def gzip_bytes(data):
    buf = io.BytesIO()
    with gzip.GzipFile(fileobj=buf, mode="wb", mtime=0) as g:
        g.write(data)
    return buf.getvalue()


def inflate_seeds():
    write("inflate", "zlib_small_hint", bytes([4]) + zlib.compress(TEXT, 9))
    write("inflate", "zlib_large_hint", bytes([18]) + zlib.compress(TEXT, 1))
    write("inflate", "gzip", bytes([6]) + gzip_bytes(TEXT))
    write("inflate", "zlib_empty", bytes([0]) + zlib.compress(b""))
    write("inflate", "zlib_truncated", bytes([3]) + zlib.compress(TEXT)[:20])
    write("inflate", "zeros_64k", bytes([10]) + zlib.compress(bytes(65536), 9))


def ccz(magic, data, version=0, method=0, length=None):
    packed = zlib.compress(data, 9)
    n = len(data) if length is None else length
    return magic + struct.pack(">HHII", method, version, 0, n) + packed


FUZZ_KEY = (0x0BADF00D, 0xFEEDFACE, 0x12345678, 0x9ABCDEF0)  # the key fuzz/ccz.cpp sets


def keystream(key, n=1024):
    """XXTEA encryption of the words 0..n-1, as ZipUtils derives the CCZ keystream."""
    m = 0xFFFFFFFF
    v = list(range(n))
    total, z = 0, v[n - 1]
    for _ in range(6 + 52 // n):
        total = (total + 0x9E3779B9) & m
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            mx = ((((z >> 5) ^ (y << 2) & m) + ((y >> 3) ^ (z << 4) & m)) & m) ^ (((total ^ y) + (key[(p & 3) ^ e] ^ z)) & m)
            v[p] = (v[p] + mx) & m
            z = v[p]
    return v


def encipher(plain, key):
    """Enciphers a CCZp buffer whose header holds the plain length: sets the checksum, XORs the words."""
    body = bytearray(plain)
    count = (len(body) - 12) // 4
    words = list(struct.unpack("<%dI" % count, bytes(body[12:12 + 4 * count])))
    checksum = 0
    for w in words[:128]:
        checksum ^= w
    stream = keystream(key)
    words = [w ^ stream[i % len(stream)] for i, w in enumerate(words)]
    body[12:12 + 4 * count] = struct.pack("<%dI" % count, *words)
    body[8:12] = struct.pack(">I", checksum)
    return bytes(body)


def ccz_seeds():
    write("ccz", "plain", b"\0" + ccz(b"CCZ!", TEXT))
    write("ccz", "plain_v2", b"\0" + ccz(b"CCZ!", TEXT, version=2))
    write("ccz", "short_length", b"\0" + ccz(b"CCZ!", TEXT, length=len(TEXT) + 5))
    write("ccz", "enciphered_no_key", b"\0" + ccz(b"CCZp", TEXT))
    write("ccz", "enciphered_key", b"\1" + encipher(ccz(b"CCZp", TEXT), FUZZ_KEY))
    write("ccz", "header_only", b"\0" + b"CCZ!" + bytes(12))


def utf_seeds():
    write("utf_conversion", "utf8", b"\0" + TEXT)
    write("utf_conversion", "utf8_bad", b"\0" + b"a\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82")
    write("utf_conversion", "utf16", b"\1" + TEXT.decode("utf-8").encode("utf-16-le"))
    write("utf_conversion", "utf16_lone", b"\1" + struct.pack("<4H", 0x61, 0xD83D, 0x62, 0xDC00))
    write("utf_conversion", "utf32", b"\2" + TEXT.decode("utf-8").encode("utf-32-le"))
    write("utf_conversion", "utf32_bad", b"\2" + struct.pack("<3I", 0x61, 0xD800, 0x110000))


def zip_bytes(entries, compression):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = compression
            z.writestr(info, data)
    return buf.getvalue()


def zip_seeds():
    entries = [("a.txt", TEXT), ("dir/b.bin", bytes(range(256)) * 4), ("empty", b""), ("dir/", b"")]
    write("zip_archive", "deflated", zip_bytes(entries, zipfile.ZIP_DEFLATED))
    write("zip_archive", "stored", zip_bytes(entries, zipfile.ZIP_STORED))
    write("zip_archive", "no_entries", zip_bytes([], zipfile.ZIP_STORED))
    whole = zip_bytes([("x", TEXT)], zipfile.ZIP_DEFLATED)
    write("zip_archive", "cut_in_data", whole[:40] + whole[-60:])


def rgba_png(rows):
    """A PNG of RGBA8 pixels; rows is a list of rows of (r, g, b, a)."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


def nine_patch_png(w, h, columns, rows):
    """A nine-patch picture: marks in the top row over `columns`, in the left column beside `rows`."""
    clear, mark, fill = (0, 0, 0, 0), (0, 0, 0, 255), (200, 100, 50, 255)
    def pixel(x, y):
        if y == 0:
            return mark if x in columns else clear
        if x == 0:
            return mark if y in rows else clear
        return fill
    return rgba_png([[pixel(x, y) for x in range(w)] for y in range(h)])


def nine_patch_seeds():
    # The target reads a frame (x, y, width, height as little-endian int16) and a rotated flag first.
    def frame(x, y, w, h, rotated):
        return struct.pack("<hhhhB", x, y, w, h, rotated)
    picture = nine_patch_png(12, 10, range(4, 8), range(3, 6))
    write("nine_patch", "whole_frame", frame(0, 0, 12, 10, 0) + picture)
    write("nine_patch", "inner_frame_rotated", frame(2, 1, 8, 6, 1) + picture)
    write("nine_patch", "frame_outside", frame(10, 10, 40, 40, 0) + picture)
    write("nine_patch", "no_marks", frame(0, 0, 6, 6, 0) + nine_patch_png(6, 6, [], []))
    write("nine_patch", "one_pixel", frame(0, 0, 1, 1, 0) + rgba_png([[(0, 0, 0, 255)]]))
    write("nine_patch", "negative_frame", frame(-3, -2, 5, 5, 1) + nine_patch_png(8, 8, [2, 3], [5]))


def navmesh_file_seeds():
    """Geometry text, then the navigation data from its magic "TEST" on (tests/data/navmesh/)."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "navmesh")
    with open(os.path.join(fixture, "floor_box_link.gset"), "rb") as f:
        geom = f.read()
    with open(os.path.join(fixture, "floor_box_link.bin"), "rb") as f:
        nav = f.read()
    first_size = struct.unpack_from("<i", nav, 96)[0]
    write("navmesh_file", "fixture", geom + nav)
    write("navmesh_file", "first_tile_only", geom + nav[:8] + struct.pack("<i", 1) + nav[12:100 + first_size])
    write("navmesh_file", "truncated_tile", geom + nav[: len(nav) - 7])
    write("navmesh_file", "header_only", geom + nav[:92])
    write("navmesh_file", "bad_body", geom + nav[:100 + 56] + bytes([0xE0]) + nav[100 + 57:])
    write("navmesh_file", "geometry_only", geom + b"c 1 2 3 4 5 6\n  c 0 0 0  1 1 1 0.5 1 2 3\r\n")
    write("navmesh_file", "no_geometry", nav)


if __name__ == "__main__":
    inflate_seeds()
    ccz_seeds()
    utf_seeds()
    zip_seeds()
    nine_patch_seeds()
    navmesh_file_seeds()
