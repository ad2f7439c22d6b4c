#include "platform/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The CRC of a byte, and seven more tables for the CRC of that byte followed
// by one to seven zero bytes: eight bytes then take eight lookups at once
// (slicing by eight) instead of eight lookups one after the other.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
  return tables;
}

constexpr CrcTables Crc = MakeCrcTables();

// Four bytes, the first the lowest.
std::uint32_t LowFirst(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
  crc = ~crc;
  for (; count >= 8; bytes += 8, count -= 8) {
    const std::uint32_t one = LowFirst(bytes) ^ crc, two = LowFirst(bytes + 4);
    crc = Crc[7][one & 0xFF] ^ Crc[6][(one >> 8) & 0xFF] ^ Crc[5][(one >> 16) & 0xFF] ^ Crc[4][one >> 24] ^
          Crc[3][two & 0xFF] ^ Crc[2][(two >> 8) & 0xFF] ^ Crc[1][(two >> 16) & 0xFF] ^ Crc[0][two >> 24];
  }
  for (; count > 0; ++bytes, --count) crc = Crc[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t count, std::uint32_t adler) {
  // 5552 bytes are the most whose sums cannot pass 32 bits before they are
  // reduced (from sums below 65521).
  constexpr std::size_t MostBeforeReducing = 5552;
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  while (count > 0) {
    const std::size_t run = count < MostBeforeReducing ? count : MostBeforeReducing;
    for (std::size_t i = 0; i < run; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    bytes += run;
    count -= run;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodeIndexedPng(const std::uint8_t* indices, int width, int height,
                                           const std::vector<std::uint32_t>& palette) {
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) return {};
  // Every row is preceded by filter type 0 (none); the rows go into stored
  // deflate blocks of at most 65535 bytes, each behind its five-byte head.
  const std::size_t rowBytes = static_cast<std::size_t>(width);
  const std::size_t rawBytes = (rowBytes + 1) * static_cast<std::size_t>(height);
  constexpr std::size_t StoredMost = 65535;
  const std::size_t blocks = (rawBytes + StoredMost - 1) / StoredMost;
  const std::size_t zlibBytes = 2 + 5 * blocks + rawBytes + 4;
  // The whole file is put together in place: signature, IHDR, PLTE, IDAT
  // and IEND (twelve bytes of length, type and CRC each besides its data).
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.reserve(png.size() + (12 + 13) + (12 + 3 * palette.size()) + (12 + zlibBytes) + 12);

  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // depth 8, indexed, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);

  std::vector<std::uint8_t> colours;
  for (std::uint32_t rgb : palette) {
    colours.push_back(static_cast<std::uint8_t>(rgb >> 16));
    colours.push_back(static_cast<std::uint8_t>(rgb >> 8));
    colours.push_back(static_cast<std::uint8_t>(rgb));
  }
  PutChunk(png, "PLTE", colours);

  PutBigEndian(png, static_cast<std::uint32_t>(zlibBytes));
  const std::size_t typeStart = png.size();
  for (char c : {'I', 'D', 'A', 'T'}) png.push_back(static_cast<std::uint8_t>(c));
  png.push_back(0x78);
  png.push_back(0x01);
  // The raw bytes (filter bytes and rows) in turn, cut into stored blocks.
  std::size_t done = 0, row = 0, inRow = 0;  // inRow: 0 is the filter byte, then 1 + the pixel's column
  std::uint32_t adler = 1;
  while (done < rawBytes) {
    const std::size_t length = std::min(rawBytes - done, StoredMost);
    const bool last = done + length == rawBytes;
    png.insert(png.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(length),
                           static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                           static_cast<std::uint8_t>(~length >> 8)});
    const std::size_t blockStart = png.size();
    for (std::size_t left = length; left > 0;) {
      if (inRow == 0) {
        png.push_back(0);
        inRow = 1;
        --left;
        continue;
      }
      const std::size_t take = std::min(left, rowBytes + 1 - inRow);
      const std::uint8_t* from = indices + rowBytes * row + (inRow - 1);
      png.insert(png.end(), from, from + take);
      left -= take;
      inRow += take;
      if (inRow == rowBytes + 1) {
        inRow = 0;
        ++row;
      }
    }
    adler = Adler32(png.data() + blockStart, length, adler);
    done += length;
  }
  PutBigEndian(png, adler);
  PutBigEndian(png, Crc32(png.data() + typeStart, png.size() - typeStart));
  PutChunk(png, "IEND", {});
  return png;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}
