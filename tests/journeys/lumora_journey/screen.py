"""Screenshots straight from the X server's frame buffer.

Xvfb started with `-fbdir DIR` keeps its screen in DIR/Xvfb_screen0 as an XWD file that is always
current, so a screenshot is a read of that file and a PNG encoding with the standard library: no
screenshot tool, no image library.
"""
import struct
import zlib

_HEADER = struct.Struct(">25I")


def _png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rgb):
    """rgb: width * height * 3 bytes, rows top to bottom."""
    stride = width * 3
    raw = bytearray()
    for y in range(height):
        raw += b"\x00"
        raw += rgb[y * stride:(y + 1) * stride]
    return (b"\x89PNG\r\n\x1a\n"
            + _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _png_chunk(b"IDAT", zlib.compress(bytes(raw), 6))
            + _png_chunk(b"IEND", b""))


def _byte_index(mask, little_endian):
    shift = (mask & -mask).bit_length() - 1
    index = shift // 8
    return index if little_endian else 3 - index


def grab(xwd_path, box=None):
    """Returns (width, height, rgb bytes) of the screen, or of box = (x, y, w, h) clipped to it."""
    with open(xwd_path, "rb") as f:
        data = f.read()
    h = _HEADER.unpack_from(data, 0)
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    red_mask, green_mask, blue_mask, ncolors = h[14], h[15], h[16], h[19]
    if bits_per_pixel != 32:
        raise RuntimeError(f"screen has {bits_per_pixel} bits per pixel; start Xvfb with depth 24")
    pixels = header_size + ncolors * 12
    x0, y0, w, hgt = box if box else (0, 0, width, height)
    x0, y0 = max(0, int(x0)), max(0, int(y0))
    w, hgt = min(int(w), width - x0), min(int(hgt), height - y0)
    if w <= 0 or hgt <= 0:
        x0, y0, w, hgt = 0, 0, width, height
    little = byte_order == 0
    ri, gi, bi = (_byte_index(m, little) for m in (red_mask, green_mask, blue_mask))
    rgb = bytearray(w * hgt * 3)
    for row in range(hgt):
        start = pixels + (y0 + row) * bytes_per_line + x0 * 4
        line = data[start:start + w * 4]
        out = row * w * 3
        rgb[out:out + w * 3:3] = line[ri::4]
        rgb[out + 1:out + w * 3:3] = line[gi::4]
        rgb[out + 2:out + w * 3:3] = line[bi::4]
    return w, hgt, bytes(rgb)


def save_png(xwd_path, png_path, box=None):
    w, h, rgb = grab(xwd_path, box)
    with open(png_path, "wb") as f:
        f.write(encode_png(w, h, rgb))
    return w, h
