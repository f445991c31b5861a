#!/usr/bin/env python3
"""Builds pixtoma.ico from the rendered PNGs in icons/.

Frames: 16, 24, 32, 48 and 256 px at 16 and at 256 colours, and 16 to 256 px
at 32 bits. ImageMagick writes every ICO frame as 32-bit, so the palette frames
are made here: a median-cut palette refined by a few k-means rounds, one
palette per frame, with a 1-bit AND mask for transparency. Frames of 256 px
are stored as PNG, smaller ones as BMP, as Windows expects.

Standard library only, so it runs wherever Python 3 does:
    python3 make_ico.py            (writes pixtoma.ico next to this script)
"""

import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

PALETTE_SIZES = (16, 24, 32, 48, 256)
TRUECOLOUR_SIZES = (16, 24, 32, 48, 64, 72, 96, 128, 256)

# Alpha at or above this counts as opaque in the palette frames, which have
# only an on/off mask.
OPAQUE_FROM = 128

# Floyd-Steinberg smooths the gradients of the large 256-colour frames. On
# the small frames it would only sprinkle noise over edges drawn to the pixel,
# and with 16 colours it turns every anti-aliased edge into speckles, so flat
# bands look cleaner there.
DITHER_FROM = 96
DITHER_MIN_COLOURS = 256

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


# --- PNG reading and writing ------------------------------------------------

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Returns (width, height, pixels) with pixels a list of (r, g, b, a)."""
    data = Path(path).read_bytes()
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError(f"{path}: not a PNG file")
    pos = len(PNG_SIGNATURE)
    idat = bytearray()
    header = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is handled "
                         f"(depth {depth}, colour type {colour_type}, interlace {interlace})")
    channels = 4 if colour_type == 6 else 3
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: image data has the wrong length")

    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 0:
                predicted = 0
            elif kind == 1:
                predicted = left
            elif kind == 2:
                predicted = up
            elif kind == 3:
                predicted = (left + up) >> 1
            elif kind == 4:
                predicted = _paeth(left, up, upper_left)
            else:
                raise ValueError(f"{path}: unknown row filter {kind}")
            line[i] = (line[i] + predicted) & 0xFF
        rows.append(line)
        previous = line

    pixels = []
    for line in rows:
        for x in range(width):
            p = line[x * channels:(x + 1) * channels]
            pixels.append((p[0], p[1], p[2], p[3] if channels == 4 else 255))
    return width, height, pixels


def _chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_palette_png(width, height, bits, palette, indices):
    """A colour-type-3 PNG; palette index 0 is fully transparent."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        row = indices[y * width:(y + 1) * width]
        raw += _pack_indices(row, bits)
    plte = b"".join(bytes(c) for c in palette)
    return (PNG_SIGNATURE
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bits, 3, 0, 0, 0))
            + _chunk(b"PLTE", plte)
            + _chunk(b"tRNS", b"\x00")
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


# --- Palette reduction ------------------------------------------------------

def _distance(a, b):
    # Weighted towards green, where the eye tells shades apart best.
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db


def _nearest(colour, palette):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = _distance(colour, p)
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def _median_cut(histogram, count):
    """histogram: dict colour -> weight. Returns up to `count` colours."""
    boxes = [list(histogram.items())]

    def spread(box):
        ranges = [max(c[k] for c, _ in box) - min(c[k] for c, _ in box) for k in range(3)]
        weight = sum(w for _, w in box)
        return max(ranges) * weight, ranges.index(max(ranges))

    while len(boxes) < count:
        splittable = [(spread(b), i) for i, b in enumerate(boxes) if len(b) > 1]
        if not splittable:
            break
        (score, channel), index = max(splittable)
        if score == 0:
            break
        box = sorted(boxes.pop(index), key=lambda cw: cw[0][channel])
        half = sum(w for _, w in box) / 2
        running, cut = 0, 1
        for cut in range(1, len(box)):
            running += box[cut - 1][1]
            if running >= half:
                break
        boxes += [box[:cut], box[cut:]]

    return [_mean(box) for box in boxes]


def _mean(members):
    total = sum(w for _, w in members)
    return tuple(round(sum(c[k] * w for c, w in members) / total) for k in range(3))


def _refine(histogram, palette, rounds=4):
    """A few k-means rounds move each palette colour to the centre of the
    colours that map to it, which median cut alone leaves off-centre."""
    items = list(histogram.items())
    for _ in range(rounds):
        groups = [[] for _ in palette]
        for colour, weight in items:
            groups[_nearest(colour, palette)].append((colour, weight))
        palette = [_mean(g) if g else p for g, p in zip(groups, palette)]
    return palette


def reduce_colours(width, height, pixels, colours):
    """Returns (palette, indices). Index 0 is kept for transparent pixels
    (black, so the AND/XOR pair leaves the background untouched); opaque
    pixels get the other colours - 1 entries."""
    opaque = [p[3] >= OPAQUE_FROM for p in pixels]
    histogram = {}
    for p, keep in zip(pixels, opaque):
        if keep:
            histogram[p[:3]] = histogram.get(p[:3], 0) + 1
    palette = _refine(histogram, _median_cut(histogram, colours - 1))
    full_palette = [(0, 0, 0)] + palette + [(0, 0, 0)] * (colours - 1 - len(palette))

    indices = [0] * (width * height)
    cache = {}

    def index_of(colour):
        if colour not in cache:
            cache[colour] = 1 + _nearest(colour, palette)
        return cache[colour]

    if width < DITHER_FROM or colours < DITHER_MIN_COLOURS:
        for i, p in enumerate(pixels):
            if opaque[i]:
                indices[i] = index_of(p[:3])
        return full_palette, indices

    # Floyd-Steinberg, spreading error only between opaque pixels.
    work = [list(map(float, p[:3])) for p in pixels]
    for y in range(height):
        for x in range(width):
            i = y * width + x
            if not opaque[i]:
                continue
            colour = tuple(min(255, max(0, round(v))) for v in work[i])
            index = index_of(colour)
            indices[i] = index
            chosen = full_palette[index]
            error = [work[i][k] - chosen[k] for k in range(3)]
            for dx, dy, share in ((1, 0, 7), (-1, 1, 3), (0, 1, 5), (1, 1, 1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < width and ny < height and opaque[ny * width + nx]:
                    target = work[ny * width + nx]
                    for k in range(3):
                        target[k] += error[k] * share / 16
    return full_palette, indices


# --- ICO frames -------------------------------------------------------------

def _pack_indices(row, bits):
    if bits == 8:
        return bytes(row)
    packed = bytearray()
    for x in range(0, len(row), 2):
        low = row[x + 1] if x + 1 < len(row) else 0
        packed.append((row[x] << 4) | low)
    return bytes(packed)


def _pad4(data):
    return data + b"\x00" * (-len(data) % 4)


def _and_mask(width, height, transparent):
    """1-bit mask, bottom row first, set where the background shows."""
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if transparent[y * width + x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += _pad4(bytes(row))
    return bytes(out)


def _bmp_header(width, height, bits, image_bytes, colours_used):
    # An icon BMP states twice the height: the colour image and the mask.
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                       image_bytes, 0, 0, colours_used, 0)


def palette_bmp(width, height, bits, palette, indices):
    colour_rows = b"".join(
        _pad4(_pack_indices(indices[y * width:(y + 1) * width], bits))
        for y in reversed(range(height)))
    mask = _and_mask(width, height, [i == 0 for i in indices])
    table = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 0) for c in palette)
    return (_bmp_header(width, height, bits, len(colour_rows) + len(mask), len(palette))
            + table + colour_rows + mask)


def truecolour_bmp(width, height, pixels):
    colour_rows = bytearray()
    for y in reversed(range(height)):
        for r, g, b, a in pixels[y * width:(y + 1) * width]:
            colour_rows += bytes((b, g, r, a))
    mask = _and_mask(width, height, [p[3] == 0 for p in pixels])
    return _bmp_header(width, height, 32, len(colour_rows) + len(mask), 0) + colour_rows + mask


def build_frames(icon_dir):
    """Returns a list of (size, bits, data)."""
    frames = []
    for size in TRUECOLOUR_SIZES:
        path = icon_dir / f"pixtoma-{size}.png"
        width, height, pixels = read_png(path)
        if (width, height) != (size, size):
            raise ValueError(f"{path}: expected {size} x {size}, found {width} x {height}")
        if size >= 256:
            frames.append((size, 32, path.read_bytes()))
        else:
            frames.append((size, 32, truecolour_bmp(width, height, pixels)))
    for bits in (8, 4):
        for size in PALETTE_SIZES:
            width, height, pixels = read_png(icon_dir / f"pixtoma-{size}.png")
            palette, indices = reduce_colours(width, height, pixels, 1 << bits)
            if size >= 256:
                data = write_palette_png(width, height, bits, palette, indices)
            else:
                data = palette_bmp(width, height, bits, palette, indices)
            frames.append((size, bits, data))
    return frames


def write_ico(frames):
    directory = struct.pack("<HHH", 0, 1, len(frames))
    offset = len(directory) + 16 * len(frames)
    body = b""
    for size, bits, data in frames:
        side = 0 if size >= 256 else size  # 0 stands for 256
        colour_count = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", side, side, colour_count, 0, 1, bits,
                                 len(data), offset)
        offset += len(data)
        body += data
    return directory + body


def main(argv):
    target = Path(argv[1]) if len(argv) > 1 else HERE / "pixtoma.ico"
    frames = build_frames(HERE / "icons")
    target.write_bytes(write_ico(frames))
    for size, bits, data in frames:
        kind = "PNG" if data.startswith(PNG_SIGNATURE) else "BMP"
        print(f"{size:4d} px {bits:2d} bit  {kind}  {len(data):7d} bytes")
    print(f"wrote {target}")


if __name__ == "__main__":
    main(sys.argv)
