/*
 * Turns cairo's ARGB32 pixels into PNG files in two ways. WriteImagePng feeds a whole image to
 * libpng row by row; CompressPngBand deflates bands separately, and WritePngOfBands joins them
 * into one file without libpng. Both ways share ConvertRow, the Sub filter and level 1, and send
 * their bytes through a cairo write callback. Each band leaves its length and checksum in a
 * PngBandCode, from which the joined zlib stream is completed. The opaque flag must be the same
 * for the bands and the header, since it fixes the bytes per pixel.
 */
#include "convert/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "convert/cairo_library.h"

namespace {

// Travels through libpng as its io pointer, and lives on WriteImagePng's stack for as long as the
// writing lasts.
struct PngSink {
  cairo_write_func_t write;
  void* closure;
  bool failed;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  if (sink->write(sink->closure, data, static_cast<unsigned int>(length)) != CAIRO_STATUS_SUCCESS) {
    // The flag is set first because png_error does not come back: it goes through QuietError to
    // the setjmp in WriteImagePng.
    sink->failed = true;
    png_error(png, "write failed");
  }
}

// Given a null flush function, libpng may use its own, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// libpng's own handlers print to standard error; the program reports the
// failed write itself.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Cairo's pixels are premultiplied 0xAARRGGBB words; PNG wants straight
// colour bytes.
void ConvertRow(const std::uint32_t* pixels, int width, bool opaque, std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = pixels[x];
    std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // On an opaque background alpha is 255 everywhere, so the premultiplied colours are already
    // the straight ones and alpha can be dropped.
    if (opaque) {
      *row++ = static_cast<std::uint8_t>(r);
      *row++ = static_cast<std::uint8_t>(g);
      *row++ = static_cast<std::uint8_t>(b);
      continue;
    }
    const std::uint32_t a = p >> 24;
    // Alpha 0 would divide by zero and 255 changes nothing. Otherwise a / 2 rounds to nearest: red
    // 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    *row++ = static_cast<std::uint8_t>(r);
    *row++ = static_cast<std::uint8_t>(g);
    *row++ = static_cast<std::uint8_t>(b);
    *row++ = static_cast<std::uint8_t>(a);
  }
}

// The row as PNG wants it, behind its filter byte: Sub, each byte less the
// byte of the pixel before it.
void FilterRowSub(const std::uint8_t* row, std::size_t bytes, int pixelBytes, std::uint8_t* out) {
  // Filter type 1 is Sub, and out must hold bytes + 1. Differences wrap modulo 256, so 10 after 20
  // is stored as 246; the first pixel is stored unchanged. Two white RGB pixels become three bytes
  // of 255 and three of 0, and such runs of zeros compress well.
  out[0] = 1;
  const std::size_t step = static_cast<std::size_t>(pixelBytes);
  for (std::size_t i = 0; i < bytes; ++i)
    out[1 + i] = static_cast<std::uint8_t>(row[i] - (i >= step ? row[i - step] : 0));
}

// PNG stores its integers with the high byte first; shifting gives that order on any machine.
void PutBigEndian(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

// One chunk: length, type, data, and the CRC of type and data.
bool WriteChunk(const char* type, const unsigned char* data, std::size_t length, cairo_write_func_t write,
                void* closure) {
  unsigned char head[8];
  PutBigEndian(head, static_cast<std::uint32_t>(length));
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<unsigned char>(type[i]);
  uLong crc = crc32(0, head + 4, 4);
  // Given a null pointer, zlib's CRC returns its start value and would lose the CRC of the type,
  // so IEND, which has no data, must skip this.
  if (length > 0) crc = crc32_z(crc, data, length);
  unsigned char tail[4];
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  return write(closure, head, 8) == CAIRO_STATUS_SUCCESS &&
         (length == 0 || write(closure, data, static_cast<unsigned int>(length)) == CAIRO_STATUS_SUCCESS) &&
         write(closure, tail, 4) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::size_t PngBandCapacity(int width, int rows, bool opaque) {
  // Each row has one filter byte before its pixels: 10 opaque rows of 100 pixels make 10 * 301 =
  // 3010 bytes.
  const std::size_t raw = static_cast<std::size_t>(rows) * (1 + static_cast<std::size_t>(width) * (opaque ? 3 : 4));
  // Stored blocks at worst, and the flush's empty block.
  return compressBound(static_cast<uLong>(raw)) + 64;
}

bool CompressPngBand(const unsigned char* pixels, int stride, int width, int rows, bool opaque, bool last,
                     unsigned char* out, PngBandCode& code) {
  // The caller sets capacity beforehand; done stays false until the whole band has succeeded,
  // while length is filled in even after a failed row.
  code.done = false;
  code.length = 0;
  code.adler = adler32(0, nullptr, 0);
  const int pixelBytes = opaque ? 3 : 4;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(pixelBytes);
  code.rawLength = static_cast<std::size_t>(rows) * (1 + rowBytes);
  // The negative window bits below ask for bare deflate data, as WritePngOfBands writes the zlib
  // header and checksum once for all bands.
  z_stream z{};
  // The zlib level and strategy libpng takes for filtered rows at level 1.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
  std::vector<std::uint8_t> row(rowBytes), filtered(1 + rowBytes);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(code.capacity);
  // zlib counts output room in 32 bits, so a larger capacity would be cut short by the cast above;
  // the row loop is skipped instead.
  bool ok = code.capacity <= 0xFFFFFFFFu;
  for (int y = 0; ok && y < rows; ++y) {
    ConvertRow(reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride)),
               width, opaque, row.data());
    FilterRowSub(row.data(), rowBytes, pixelBytes, filtered.data());
    // A zlib checksum covers the data before compression, which here means the filtered rows with
    // their filter bytes.
    code.adler = adler32_z(code.adler, filtered.data(), filtered.size());
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    // Only a band's last row flushes. A sync flush ends on a byte boundary without closing the
    // stream, so the next band's bytes can follow directly; Z_FINISH marks the final block and may
    // occur only in the last band.
    const int flush = y + 1 < rows ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    // Output room used up to the last byte counts as failure, because deflate may then still be
    // holding bytes back.
    const int status = deflate(&z, flush);
    // All input taken, and at the end all output given.
    ok = z.avail_in == 0 && (flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK) && z.avail_out > 0;
  }
  // An empty last band never enters the loop, yet the stream still needs its final block.
  if (rows == 0 && last) ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
  code.length = code.capacity - z.avail_out;
  deflateEnd(&z);
  code.done = ok;
  return ok;
}

bool WritePngOfBands(int width, int height, bool opaque, const PngBandCode* codes, int count,
                     const unsigned char* block, cairo_write_func_t write, void* closure) {
  static const unsigned char Signature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  if (write(closure, Signature, 8) != CAIRO_STATUS_SUCCESS) return false;
  unsigned char header[13];
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;                   // bits a channel
  header[9] = opaque ? 2 : 6;      // RGB or RGBA
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
  if (!WriteChunk("IHDR", header, sizeof header, write, closure)) return false;
  // The zlib stream: its header (deflate, 32 KiB window, fastest), the
  // bands' deflate pieces, and the checksum of all the rows.
  static const unsigned char StreamHeader[2] = {0x78, 0x01};
  // Decoders join the data of consecutive IDAT chunks before inflating, so the header, bands and
  // checksum can have chunks of their own, but no other chunk may come between them.
  if (!WriteChunk("IDAT", StreamHeader, 2, write, closure)) return false;
  uLong adler = adler32(0, nullptr, 0);
  for (int i = 0; i < count; ++i) {
    const PngBandCode& code = codes[i];
    // The done flag is not looked at here, so the caller must pass only bands that were compressed
    // successfully.
    if (!WriteChunk("IDAT", block + code.offset, code.length, write, closure)) return false;
    // Combining needs the uncompressed length of the part being added, and the result depends on
    // the order of the bands.
    adler = adler32_combine(adler, code.adler, static_cast<z_off_t>(code.rawLength));
  }
  unsigned char checksum[4];
  PutBigEndian(checksum, static_cast<std::uint32_t>(adler));
  return WriteChunk("IDAT", checksum, 4, write, closure) && WriteChunk("IEND", nullptr, 0, write, closure);
}

bool WriteImagePng(cairo_surface_t* image, bool opaque, cairo_write_func_t write, void* closure) {
  // Cairo may hold back drawing; the flush puts it into the pixels before they are read directly.
  Cairo().cairo_surface_flush(image);
  const int width = Cairo().cairo_image_surface_get_width(image);
  const int height = Cairo().cairo_image_surface_get_height(image);
  const int stride = Cairo().cairo_image_surface_get_stride(image);
  const unsigned char* data = Cairo().cairo_image_surface_get_data(image);
  if (data == nullptr || width <= 0 || height <= 0) return false;

  PngSink sink{write, closure, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row is kept outside the setjmp frame so that a failure frees it.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (opaque ? 3 : 4));
  // A libpng error returns here a second time with a nonzero value. Both png and info were set
  // before setjmp and are not changed after it, so they can still be destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ConvertRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride), width, opaque,
               row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return !sink.failed;
}
