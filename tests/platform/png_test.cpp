// Pictures of the screen: a valid PNG that holds the framebuffer.
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/graphics.h"
#include "tests/support/scratch_folder.h"

namespace {

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         bytes[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks, checking every chunk's CRC on the way.
std::vector<Chunk> ChunksOf(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian(png, at);
    if (at + 12 + length > png.size()) break;
    Chunk chunk;
    chunk.type.assign(png.begin() + long(at + 4), png.begin() + long(at + 8));
    chunk.data.assign(png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
    EXPECT_EQ(BigEndian(png, at + 8 + length), Crc32(png.data() + at + 4, length + 4)) << chunk.type;
    chunks.push_back(chunk);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// The image data of stored deflate blocks, with the zlib frame checked.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& zlib) {
  std::vector<std::uint8_t> raw;
  EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check";
  std::size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= zlib.size()) {
    last = zlib[at] & 1;
    EXPECT_EQ(zlib[at] >> 1, 0) << "stored block";
    const unsigned length = zlib[at + 1] | zlib[at + 2] << 8;
    const unsigned inverse = zlib[at + 3] | zlib[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFFu, inverse);
    raw.insert(raw.end(), zlib.begin() + long(at + 5), zlib.begin() + long(at + 5 + length));
    at += 5 + length;
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(at + 4, zlib.size());
  EXPECT_EQ(BigEndian(zlib, at), Adler32(raw.data(), raw.size()));
  return raw;
}

TEST(Checksums, KnownValues) {
  const std::string text = "123456789";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(Crc32(bytes, text.size()), 0xCBF43926u);  // the check value of CRC-32
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const std::uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

// The checksums by their definitions, a bit and a byte at a time.
std::uint32_t CrcBitByBit(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

std::uint32_t AdlerByteByByte(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to,
                              std::uint32_t adler) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  for (std::size_t i = from; i < to; ++i) {
    a = (a + bytes[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

TEST(Checksums, AsTheirDefinitionsAtEveryLengthStartAndSplit) {
  // Eight bytes at a time and sums reduced every 5552 bytes: lengths and
  // starts around those steps, bytes of 0xFF (the largest sums), and runs
  // split in two and chained.
  std::vector<std::uint8_t> bytes(3 * 5552 + 300);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = i < 2 * 5552 ? static_cast<std::uint8_t>(seed >> 24) : 0xFF;
  }
  for (std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{5550}}) {
    std::uint32_t crc = 0, adler = 1;  // of the bytes from `from` to `done`, by the definitions
    std::size_t done = from;
    for (std::size_t to = from; to <= bytes.size(); to += to < from + 40 ? 1 : 997) {
      crc = CrcBitByBit(bytes, done, to, crc);
      adler = AdlerByteByByte(bytes, done, to, adler);
      done = to;
      ASSERT_EQ(Crc32(bytes.data() + from, to - from), crc) << from << ".." << to;
      ASSERT_EQ(Adler32(bytes.data() + from, to - from), adler) << from << ".." << to;
    }
  }
  const std::size_t split = 5555;
  EXPECT_EQ(Crc32(bytes.data() + split, bytes.size() - split, Crc32(bytes.data(), split)),
            CrcBitByBit(bytes, 0, bytes.size(), 0));
  EXPECT_EQ(Adler32(bytes.data() + split, bytes.size() - split, Adler32(bytes.data(), split)),
            AdlerByteByByte(bytes, 0, bytes.size(), 1));
  // The largest sums of all: every byte 0xFF from a start just below the modulus.
  const std::vector<std::uint8_t> ones(20000, 0xFF);
  const std::uint32_t largest = 65520u << 16 | 65520u;
  EXPECT_EQ(Adler32(ones.data(), ones.size(), largest), AdlerByteByByte(ones, 0, ones.size(), largest));
}

TEST(IndexedPng, HoldsHeaderPaletteAndEveryPixel) {
  const int width = 300;
  const int height = 500;  // more than 65535 bytes: several stored blocks
  std::vector<std::uint8_t> pixels(std::size_t(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
  const std::vector<std::uint32_t> palette = {0x000000, 0x123456, 0xABCDEF, 0xFFFFFF, 0, 0, 0, 0,
                                              0,        0,        0,        0,        0, 0, 0, 0x010203};
  const std::vector<std::uint8_t> png = EncodeIndexedPng(pixels.data(), width, height, palette);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10}));
  const std::vector<Chunk> chunks = ChunksOf(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  ASSERT_EQ(chunks[0].data.size(), 13u);
  EXPECT_EQ(BigEndian(chunks[0].data, 0), std::uint32_t(width));
  EXPECT_EQ(BigEndian(chunks[0].data, 4), std::uint32_t(height));
  EXPECT_EQ(chunks[0].data[8], 8);  // bit depth
  EXPECT_EQ(chunks[0].data[9], 3);  // indexed colour
  EXPECT_EQ(chunks[1].type, "PLTE");
  ASSERT_EQ(chunks[1].data.size(), 48u);
  EXPECT_EQ(chunks[1].data[3], 0x12);
  EXPECT_EQ(chunks[1].data[47], 0x03);
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[3].type, "IEND");
  const std::vector<std::uint8_t> raw = Inflate(chunks[2].data);
  ASSERT_EQ(raw.size(), std::size_t(width + 1) * height);
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(raw[std::size_t(y) * (width + 1)], 0) << "filter of row " << y;
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(raw[std::size_t(y) * (width + 1) + 1 + x], pixels[std::size_t(y) * width + x]);
    }
  }
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  ::pclose(pipe);
  return output;
}

TEST(ScreenPng, APictureOfTheScreenReadsBackInAnotherProgram) {
  if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.PathOf("screen.png");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  GraphicsInit(AdapterDetect, 0, "");
  ASSERT_EQ(GraphicsResult(), GraphicsOk);
  GraphicsSetBackground(1);  // the picture shows colour 0 as the background colour
  GraphicsSetColour(14);
  GraphicsLine(0, 479, 639, 0);
  GraphicsPutPixel(10, 20, 12);
  ASSERT_TRUE(GraphicsSavePng(path));
  GraphicsClose();

  EXPECT_EQ(CommandOutput("identify -format '%w %h' " + path + " 2>&1"), "640 480");
  // "txt:" lists pixels as "x,y: (r,g,b...) #RRGGBB ..." lines.
  const std::string pixels = CommandOutput("convert " + path + " -depth 8 txt:- 2>&1");
  auto colourAt = [&pixels](int x, int y) {
    const std::string key = "\n" + std::to_string(x) + "," + std::to_string(y) + ":";
    const std::size_t at = pixels.find(key);
    if (at == std::string::npos) return std::string("missing");
    const std::size_t hash = pixels.find('#', at);
    return pixels.substr(hash, 7);
  };
  EXPECT_EQ(colourAt(0, 479), "#FFFF55");
  EXPECT_EQ(colourAt(639, 0), "#FFFF55");
  EXPECT_EQ(colourAt(10, 20), "#FF5555");
  EXPECT_EQ(colourAt(5, 5), "#0000AA");
}

}  // namespace
