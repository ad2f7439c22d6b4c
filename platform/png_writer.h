// A minimal PNG encoder for pictures of the screen: 8-bit indexed colour,
// the image data in stored (uncompressed) deflate blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);
std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t count, std::uint32_t adler = 1);

// `indices` holds width x height palette indices, row by row; `palette` holds
// 0xRRGGBB values (at most 256).
std::vector<std::uint8_t> EncodeIndexedPng(const std::uint8_t* indices, int width, int height,
                                           const std::vector<std::uint32_t>& palette);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
