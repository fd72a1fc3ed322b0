#!/usr/bin/env python3
"""Draws a 16-bit WAV file as waveform strips in a PNG image (standard
library only), to look at recordings of the engine for steps and clicks.

    wave-plot.py <in.wav> <out.png> [start:length ...]

Without windows it draws the whole file; each start:length window (seconds)
becomes one strip with the left channel above the right one, scaled so that
the loudest sample of the window fills it (its level is in the label)."""
import struct
import sys
import wave
import zlib

WIDTH, STRIP, GAP = 1000, 160, 18
BACK, AXIS, LEFT, RIGHT, TEXT = (255, 255, 255), (200, 200, 200), (20, 60, 160), (160, 40, 40), (0, 0, 0)

# A 3x5 pixel font for the labels.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", "s": "000011010001110",
    "-": "000000111000000", " ": "000000000000000", ":": "000010000010000", "%": "101001010100101",
    "p": "110101110100100", "e": "010101111100011", "a": "000011101101011", "k": "100101110101101",
}


def read(path):
    with wave.open(path, "rb") as wav:
        assert wav.getsampwidth() == 2 and wav.getnchannels() == 2
        rate, count = wav.getframerate(), wav.getnframes()
        data = struct.unpack("<%dh" % (2 * count), wav.readframes(count))
    return rate, data[0::2], data[1::2]


class Image:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(BACK) * width * height)

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            at = 3 * (y * self.width + x)
            self.pixels[at:at + 3] = bytes(colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.put(x, y, colour)

    def text(self, x, y, words):
        for char in words:
            glyph = GLYPHS.get(char, GLYPHS[" "])
            for row in range(5):
                for column in range(3):
                    if glyph[3 * row + column] == "1":
                        for dy in range(2):
                            for dx in range(2):
                                self.put(x + 2 * column + dx, y + 2 * row + dy, TEXT)
            x += 8

    def save(self, path):
        rows = b"".join(b"\0" + bytes(self.pixels[3 * y * self.width:3 * (y + 1) * self.width])
                        for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def draw(image, top, samples, first, last, peak, colour):
    middle, half = top + STRIP // 4, STRIP // 4 - 2
    for x in range(WIDTH):
        image.put(x, middle, AXIS)
    span = max(1, last - first)
    previous = None
    for x in range(WIDTH):
        a = first + span * x // WIDTH
        b = max(a + 1, first + span * (x + 1) // WIDTH)
        window = samples[a:min(b, len(samples))] or [0]
        low, high = min(window), max(window)
        if previous is not None:  # joins the columns when zoomed in
            low, high = min(low, previous), max(high, previous)
        image.vline(x, middle - high * half // peak, middle - low * half // peak, colour)
        previous = window[-1]


def main():
    rate, left, right = read(sys.argv[1])
    windows = [tuple(float(v) for v in w.split(":")) for w in sys.argv[3:]] or [(0.0, len(left) / rate)]
    image = Image(WIDTH, len(windows) * (STRIP + GAP))
    for index, (start, length) in enumerate(windows):
        top = index * (STRIP + GAP) + GAP
        first, last = int(start * rate), int((start + length) * rate)
        peak = max([abs(v) for v in left[first:last] + right[first:last]] + [1])
        image.text(4, top - 14, "%.3fs - %.3fs   peak %.1f%%" % (start, start + length, 100.0 * peak / 32768))
        draw(image, top, left, first, last, peak, LEFT)
        draw(image, top + STRIP // 2, right, first, last, peak, RIGHT)
    image.save(sys.argv[2])


if __name__ == "__main__":
    main()
