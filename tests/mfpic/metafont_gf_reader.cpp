#include "tests/mfpic/metafont_gf_reader.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// GF opcodes (the file format of METAFONT's bitmap output).
constexpr int kPaint1 = 64, kPaint3 = 66;
constexpr int kBoc = 67, kBoc1 = 68, kEoc = 69;
constexpr int kSkip0 = 70, kSkip3 = 73;
constexpr int kNewRow0 = 74, kNewRow164 = 238;
constexpr int kXxx1 = 239, kXxx4 = 242, kYyy = 243, kNoOp = 244;
constexpr int kCharLoc = 245, kCharLoc0 = 246;
constexpr int kPre = 247, kPost = 248, kPostPost = 249;
constexpr int kGfId = 131;
// Row and column numbers beyond this are not METAFONT's.
constexpr std::int64_t kCoordinateLimit = 1 << 16;

struct ByteReader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
  bool failed = false;

  std::uint32_t Unsigned(int count) {
    if (bytes.size() - at < static_cast<std::size_t>(count)) {
      failed = true;
      at = bytes.size();
      return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at++];
    return value;
  }
  std::int64_t Signed4() {
    const std::uint32_t raw = Unsigned(4);
    return raw >= 0x80000000u ? static_cast<std::int64_t>(raw) - (std::int64_t{1} << 32)
                              : static_cast<std::int64_t>(raw);
  }
  void Skip(std::uint32_t count) {
    if (bytes.size() - at < count) {
      failed = true;
      at = bytes.size();
    } else {
      at += count;
    }
  }
};

bool InRange(std::int64_t v) { return v > -kCoordinateLimit && v < kCoordinateLimit; }

// Reads the paint commands of one character, after its boc, up to its eoc.
bool ReadCharacterRows(ByteReader& in, GfCharacter& ch, std::string& error) {
  std::int64_t m = ch.minM, n = ch.maxN;
  bool paintBlack = false;
  auto paint = [&](std::int64_t count) {
    if (paintBlack) {
      if (n < ch.minN || n > ch.maxN || m < ch.minM || m + count - 1 > ch.maxM) {
        error = "paint outside the character's box";
        return false;
      }
      for (std::int64_t i = 0; i < count; ++i)
        ch.black[static_cast<std::size_t>((ch.maxN - n) * ch.Width() + (m + i - ch.minM))] = 1;
    }
    m += count;
    if (m > kCoordinateLimit) {
      error = "row runs too far";
      return false;
    }
    paintBlack = !paintBlack;
    return true;
  };
  while (!in.failed) {
    const int op = static_cast<int>(in.Unsigned(1));
    if (in.failed) break;
    if (op < kPaint1) {
      if (!paint(op)) return false;
    } else if (op <= kPaint3) {
      if (!paint(in.Unsigned(op - kPaint1 + 1))) return false;
    } else if (op == kEoc) {
      return true;
    } else if (op >= kSkip0 && op <= kSkip3) {
      const std::int64_t rows = op == kSkip0 ? 0 : in.Unsigned(op - kSkip0);
      n -= rows + 1;
      m = ch.minM;
      paintBlack = false;
    } else if (op >= kNewRow0 && op <= kNewRow164) {
      n -= 1;
      m = ch.minM + (op - kNewRow0);
      paintBlack = true;
    } else if (op >= kXxx1 && op <= kXxx4) {
      in.Skip(in.Unsigned(op - kXxx1 + 1));
    } else if (op == kYyy) {
      in.Skip(4);
    } else if (op == kNoOp) {
    } else {
      error = "unexpected opcode " + std::to_string(op) + " inside a character";
      return false;
    }
    if (n < ch.minN - 1) {
      error = "rows below the character's box";
      return false;
    }
  }
  error = "file ends inside a character";
  return false;
}

bool ReadPostamble(ByteReader& in, GfFont& font, std::string& error) {
  in.Skip(4 + 4 + 4);  // pointer to the last boc, design size, check sum
  font.horizontalPixelsPerPoint = static_cast<double>(in.Signed4()) / 65536.0;
  font.verticalPixelsPerPoint = static_cast<double>(in.Signed4()) / 65536.0;
  in.Skip(16);  // overall box
  while (!in.failed) {
    const int op = static_cast<int>(in.Unsigned(1));
    if (op == kPostPost) return true;
    if (op != kCharLoc && op != kCharLoc0) break;
    const int code = static_cast<int>(in.Unsigned(1));
    double dx = 0;
    if (op == kCharLoc) {
      dx = static_cast<double>(in.Signed4()) / 65536.0;
      in.Skip(4);  // dy
    } else {
      dx = in.Unsigned(1);
    }
    in.Skip(8);  // TFM width, pointer
    // The postamble gives codes modulo 256, as the character's boc does.
    for (auto& [fullCode, ch] : font.characters)
      if (((fullCode % 256) + 256) % 256 == code) ch.escapementPixels = dx;
  }
  error = "malformed postamble";
  return false;
}

}  // namespace

bool ReadGfFile(const std::string& path, GfFont& font, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  ByteReader in{bytes};
  if (in.Unsigned(1) != kPre || in.Unsigned(1) != kGfId) {
    error = "not a GF file";
    return false;
  }
  in.Skip(in.Unsigned(1));  // comment
  font = GfFont{};
  while (!in.failed) {
    const int op = static_cast<int>(in.Unsigned(1));
    if (in.failed) break;
    GfCharacter ch;
    std::int64_t code = 0;
    if (op == kBoc) {
      code = in.Signed4();
      in.Skip(4);  // pointer to the previous character
      const std::int64_t minM = in.Signed4(), maxM = in.Signed4();
      const std::int64_t minN = in.Signed4(), maxN = in.Signed4();
      if (!InRange(minM) || !InRange(maxM) || !InRange(minN) || !InRange(maxN)) {
        error = "character box out of range";
        return false;
      }
      ch.minM = static_cast<int>(minM);
      ch.maxM = static_cast<int>(maxM);
      ch.minN = static_cast<int>(minN);
      ch.maxN = static_cast<int>(maxN);
    } else if (op == kBoc1) {
      code = in.Unsigned(1);
      const int deltaM = static_cast<int>(in.Unsigned(1));
      ch.maxM = static_cast<int>(in.Unsigned(1));
      const int deltaN = static_cast<int>(in.Unsigned(1));
      ch.maxN = static_cast<int>(in.Unsigned(1));
      ch.minM = ch.maxM - deltaM;
      ch.minN = ch.maxN - deltaN;
    } else if (op >= kXxx1 && op <= kXxx4) {
      in.Skip(in.Unsigned(op - kXxx1 + 1));
      continue;
    } else if (op == kYyy) {
      in.Skip(4);
      continue;
    } else if (op == kNoOp) {
      continue;
    } else if (op == kPost) {
      return ReadPostamble(in, font, error);
    } else {
      error = "unexpected opcode " + std::to_string(op) + " between characters";
      return false;
    }
    // An empty character has maxM < minM; it keeps no bitmap.
    if (ch.maxM >= ch.minM && ch.maxN >= ch.minN)
      ch.black.assign(static_cast<std::size_t>(ch.Width()) * ch.Height(), 0);
    else
      ch.maxM = ch.minM - 1, ch.maxN = ch.minN - 1;
    if (!ReadCharacterRows(in, ch, error)) return false;
    font.characters[static_cast<int>(code)] = std::move(ch);
  }
  error = "file ends before the postamble";
  return false;
}
