#include "print/pcl_bytes.h"

#include <charconv>

#include "print/printer_stream.h"

void PutPclEscape(std::string_view text) {
  PutPrinterByte(PclEscapeByte);
  PutPrinterText(text);
}

void PutPclNumber(std::int64_t value, bool plusWhenPositive) {
  char digits[24];
  char* begin = digits;
  if (plusWhenPositive && value > 0) *begin++ = '+';
  const auto end = std::to_chars(begin, digits + sizeof digits, value).ptr;
  PutPrinterBytes(reinterpret_cast<const unsigned char*>(digits), static_cast<std::size_t>(end - digits));
}
