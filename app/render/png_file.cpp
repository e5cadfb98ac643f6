/*
 * Writes a picture as a PNG: the signature, an IHDR chunk, the compressed rows as IDAT chunks, and
 * IEND. Rows pass through zlib one at a time, and its output is written whenever a call yields
 * some, so the whole compressed picture is never held in memory. Write errors gather in the
 * stream's state and are checked once, after closing.
 */
#include "render/png_file.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace tw::render {
namespace {

// Highest byte first, as PNG wants: 1280 (0x500) becomes 00 00 05 00.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its length, type and data, and the CRC of type and data.
void writeChunk(std::ofstream& out, const char (&type)[5], const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  putBigEndian(head, static_cast<uint32_t>(size));
  // Four letters only: the array's fifth byte is the string's terminator.
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
  // Skipped for an empty chunk: given a null pointer, crc32 returns its start value and the type's
  // CRC would be lost.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::vector<uint8_t> tail;
  putBigEndian(tail, static_cast<uint32_t>(crc));
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
}

// Deflates the rows (each after its filter byte, 0: none) into IDAT chunks as the output fills.
bool writeImageData(std::ofstream& out, int width, int height, const uint8_t* rgba, size_t pitch) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  // Byte 0 stays 0 as the filter byte, and the pixels are copied in after it: a width of 2 makes 9
  // bytes.
  std::vector<uint8_t> row(1 + static_cast<size_t>(width) * 4, 0);
  std::vector<uint8_t> chunk(1 << 16);
  bool ok = true;
  // One round more than there are rows: the last has no input and makes zlib finish the stream.
  for (int y = 0; y <= height && ok; ++y) {
    const bool last = y == height;
    if (!last) std::memcpy(row.data() + 1, rgba + static_cast<size_t>(y) * pitch, row.size() - 1);
    z.next_in = last ? nullptr : row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int status = Z_OK;
    // A full output buffer may mean more is waiting, so deflate is called again until it leaves
    // room, and in the last round until the stream ends.
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const size_t made = chunk.size() - z.avail_out;
      if (made > 0) writeChunk(out, "IDAT", chunk.data(), made);
    } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
  }
  deflateEnd(&z);
  return ok;
}

}  // namespace

bool writePngFile(const std::filesystem::path& path, int width, int height, const uint8_t* rgba, size_t pitch,
                  std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + path.string() + ": " + why;
    return false;
  };
  if (width <= 0 || height <= 0 || !rgba || pitch < static_cast<size_t>(width) * 4) return fail("no picture");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(std::strerror(errno));
  static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.write(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
  std::vector<uint8_t> header;
  putBigEndian(header, static_cast<uint32_t>(width));
  putBigEndian(header, static_cast<uint32_t>(height));
  // 8 bits a channel, colour with alpha, deflate, adaptive filtering (each row says its own), no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  writeChunk(out, "IHDR", header.data(), header.size());
  if (!writeImageData(out, width, height, rgba, pitch)) return fail("the compressor failed");
  writeChunk(out, "IEND", nullptr, 0);
  // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
  // check below.
  out.close();
  if (!out) return fail(std::strerror(errno));
  return true;
}

}  // namespace tw::render
