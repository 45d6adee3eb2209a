#!/usr/bin/env python3
"""Writes the small seed corpora of the compression, text, nine-patch, tile-map, particle and navigation-mesh
fuzz targets into fuzz/corpus/.

Run from anywhere; the files are committed, so this only needs running again when a seed changes.
Each seed of inflate and ccz starts with the selector byte that the target reads first.
"""
import base64
import glob
import gzip
import io
import os
import plistlib
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus")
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


def tmx_reader_seeds():
    # The tile-map test maps, and maps of the other orientations with layer offsets and depth settings.
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tilemap", "data")
    for path in sorted(glob.glob(os.path.join(data, "*.tmx")) + glob.glob(os.path.join(data, "*.tsx"))):
        with open(path, "rb") as f:
            write("tmx_reader", os.path.basename(path), f.read())
    csv = ",".join(["1", "2", "2147483649", "1073741826", "536870913", "0"] * 4)
    for orientation in ("isometric", "staggered", "hexagonal", "orthogonal"):
        write("tmx_reader", orientation + ".tmx", (
            '<map version="1.0" orientation="%s" width="6" height="4" tilewidth="16" tileheight="8">'
            '<tileset firstgid="1" name="t" tilewidth="8" tileheight="8" margin="1" spacing="2">'
            '<image source="tiles.png"/></tileset>'
            '<layer name="l" width="6" height="4" x="1" y="3"><properties>'
            '<property name="tn_vertexz" value="automatic"/><property name="tn_alpha_func" value="0.5"/>'
            '</properties><data encoding="csv">%s</data></layer>'
            '<objectgroup name="g" x="2" y="1"><object name="o" x="3" y="4" width="5" height="6">'
            '<polygon points="0,0 3,4  5"/></object></objectgroup></map>' % (orientation, csv)).encode())
    # The target writes each input as fuzz.tsx too: a map naming it reads itself as a tileset file.
    write("tmx_reader", "names_itself.tmx", (
        '<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">'
        '<tileset firstgid="1" source="fuzz.tsx"/><tileset firstgid="3" name="t" tilewidth="8" tileheight="8">'
        '<image source="tiles.png"/></tileset><layer name="l" width="2" height="1">'
        '<data encoding="csv">1,3</data></layer></map>').encode())


def particle_list(**changes):
    white = {k: 1.0 for k in ("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                             "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha")}
    base = dict(white, maxParticles=50, particleLifespan=1.0, particleLifespanVariance=0.5, duration=-1.0,
                emitterType=0, speed=40.0, speedVariance=10.0, angle=90.0, angleVariance=30.0, gravityx=0.0,
                gravityy=-20.0, radialAcceleration=5.0, tangentialAcceleration=-5.0, startParticleSize=8.0,
                finishParticleSize=2.0, rotationEnd=180.0, blendFuncSource=770, blendFuncDestination=1,
                sourcePositionx=10.0, sourcePositiony=20.0, sourcePositionVariancex=4.0,
                textureFileName="spark.png")
    base.update(changes)
    return plistlib.dumps(base, fmt=plistlib.FMT_XML)


def particle_plist_seeds():
    picture = rgba_png([[(255, 255, 255, 255), (255, 0, 0, 128)], [(0, 0, 0, 0), (0, 255, 0, 255)]])
    write("particle_plist", "gravity.plist", particle_list())
    write("particle_plist", "radius.plist", particle_list(
        emitterType=1, configName="ring", maxRadius=40.5, maxRadiusVariance=3.0, minRadius=-1.0,
        rotatePerSecond=90.0, rotatePerSecondVariance=10.0, yCoordFlipped=-1))
    write("particle_plist", "embedded_texture.plist", particle_list(
        textureImageData=base64.b64encode(gzip_bytes(picture)).decode()))
    write("particle_plist", "embedded_not_compressed.plist", particle_list(
        textureImageData=base64.b64encode(picture).decode()))
    write("particle_plist", "no_lifespan.plist", particle_list(particleLifespan=0.0, particleLifespanVariance=0.0))
    write("particle_plist", "hostile_numbers.plist", particle_list(
        maxParticles=2147483647, particleLifespan=float("nan"), speed=float("inf"), angle=float("-inf"),
        duration=float("nan"), startParticleSize=1e38, emitterType=7, yCoordFlipped=-2147483648))
    write("particle_plist", "wrong_kinds.plist", particle_list(
        maxParticles=[1, 2], angle={"a": 1}, textureImageData={"b": 2}, textureFileName=[], configName=True))
def ui_text_seeds():
    # Byte 0 even: an edit script; byte 1 holds the line mode (bit 0) and the limit + 1 (bits 3 up).
    def typed(text):
        return bytes([len(text) * 8]) + text
    def limit(units, multiline=0):
        return bytes([((units + 1) << 3) | multiline])
    write("ui_text", "edit_typing_and_moves", b"\x00" + limit(-1) + typed("h\u00e9llo".encode()) + b"\x04\x04\x02" +
          typed(b"y") + b"\x0e\x03\x06\x05")
    write("ui_text", "edit_limit_utf16", b"\x00" + limit(3) + typed("a\U0001F600".encode()) + typed(b"b") +
          typed(b"c") + b"\x02" + typed(b"z"))
    write("ui_text", "edit_malformed_bytes", b"\x00" + limit(-1, 1) + typed(b"\xff\xc3\x28\xe2\x82\n\x01ok") +
          bytes([7 + 8 * 4]) + b"\xf0\x9f\x98\x80")
    # Byte 0 odd: a label; font size, box width / 2, box height, flags, alignments, then the text.
    write("ui_text", "label_wrapped", b"\x01\x10\x40\x30\x05\x04" + "Grubbleton h\u00e9llo \u4e2d\u6587 end".encode())
    write("ui_text", "label_shrink", b"\x01\x30\x20\x10\x06\x08" + b"a long line that must shrink to fit")
    write("ui_text", "label_outline_empty_box", b"\x01\x08\x00\x00\x10\x00" + b"x\ny\n\n\xff")


def navmesh_file_seeds():
    """Geometry text, then the navigation data from its magic "TEST" on (tests/data/navmesh/)."""
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "navmesh")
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
    tmx_reader_seeds()
    particle_plist_seeds()
    ui_text_seeds()
    navmesh_file_seeds()
