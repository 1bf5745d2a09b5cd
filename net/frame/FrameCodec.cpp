/*
 * Turns a frame body into wire bytes and a header, and turns them back. Bodies shorter than
 * kCompressThreshold go out as-is with flag 0, while longer ones are zlib-compressed with flag 1.
 * Secret bodies are compressed through an allocator that wipes each zlib block as it is freed.
 * FrameDecoder keeps one inflate stream, reset for each frame, and one buffer, so a decoded
 * compressed body points into that buffer until the next Decode. A wrong wire length closes the
 * link, while a bad flag or a bad stream only drops the frame.
 */
#include "FrameCodec.h"

#include <zlib.h>

#include <cstdlib>

#include "SecureClear.h"

namespace {

// zlib's allocator for secret bodies: each block remembers its size and is wiped when
// zlib gives it back.
constexpr std::size_t kBlockHead = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                   : sizeof(std::size_t);
// Each block starts with kBlockHead bytes holding the requested size, and zlib gets the address
// just past them. Because kBlockHead is at least alignof(max_align_t), that address stays aligned.
// Where that alignment is 16 and size_t is 8, the head is 16 bytes.
voidpf WipingAlloc(voidpf, uInt items, uInt size) {
  const std::size_t bytes = static_cast<std::size_t>(items) * size;
  char* block = static_cast<char*>(std::malloc(kBlockHead + bytes));
  if (block == nullptr) return Z_NULL;
  *reinterpret_cast<std::size_t*>(block) = bytes;
  return block + kBlockHead;
}
// Steps back over the head to read the size, wipes the bytes zlib used, then frees the whole
// block.
void WipingFree(voidpf, voidpf address) {
  char* block = static_cast<char*>(address) - kBlockHead;
  SecureClear(address, *reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

// zlib's one-shot compress at the default level, with the wiping allocator: the same bytes.
int CompressWiping(Bytef* dest, uLongf* destLength, const Bytef* source, uLong sourceLength) {
  z_stream stream{};
  stream.zalloc = WipingAlloc;
  stream.zfree = WipingFree;
  int status = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) return status;
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = static_cast<uInt>(sourceLength);
  stream.next_out = dest;
  stream.avail_out = static_cast<uInt>(*destLength);
  status = deflate(&stream, Z_FINISH);
  *destLength = stream.total_out;
  deflateEnd(&stream);
  // deflateEnd runs on every path so the wiping free sees each block. Z_STREAM_END maps to Z_OK,
  // and a plain Z_OK after Z_FINISH means the output space ran out, reported as Z_BUF_ERROR.
  return status == Z_STREAM_END ? Z_OK : (status == Z_OK ? Z_BUF_ERROR : status);
}

}  // namespace

bool EncodeFrame(std::string_view body, FrameHeader* header, std::string* wireBody, bool secret) {
  // Empty bodies and bodies over kMaxFrameLength are rejected before any header is written.
  if (body.empty() || body.size() > kMaxFrameLength) return false;
  const auto rawLength = static_cast<std::uint32_t>(body.size());
  // A short body goes out uncompressed, so its wire length equals its raw length.
  if (body.size() < kCompressThreshold) {
    wireBody->assign(body.data(), body.size());
    InitFrameHeader(header, rawLength, rawLength, 0);
    return true;
  }
  // compressBound sizes the output for the worst case, so one call can finish. The string is then
  // shrunk to the bytes actually produced.
  uLongf packedLength = compressBound(rawLength);
  wireBody->resize(packedLength);
  // Both compressors share zlib's one-shot signature, so either one can be called through the same
  // pointer.
  const auto compressor = secret ? CompressWiping : compress;
  if (compressor(reinterpret_cast<Bytef*>(&(*wireBody)[0]), &packedLength,
                 reinterpret_cast<const Bytef*>(body.data()), rawLength) != Z_OK) {
    // A failed compression leaves no partial output behind.
    wireBody->clear();
    return false;
  }
  wireBody->resize(packedLength);
  InitFrameHeader(header, static_cast<std::uint32_t>(packedLength), rawLength, 1);
  return true;
}

struct FrameDecoder::Inflater {
  z_stream stream{};
  bool ready = false;
  // If inflateInit fails, `ready` stays false: Decode then drops every compressed frame, and the
  // destructor skips inflateEnd.
  Inflater() { ready = inflateInit(&stream) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

FrameDecoder::FrameDecoder() : inflater_(new Inflater) {}
FrameDecoder::~FrameDecoder() = default;

FrameStatus FrameDecoder::Decode(const FrameHeader& header, std::string_view wire,
                                 std::string_view* body) {
  // A length that disagrees with the header means the framing is lost, so the link is closed
  // rather than the frame dropped.
  if (wire.size() != header.wireLength) return FrameStatus::CloseLink;
  if (header.compressed == 0) {
    *body = wire;
    return FrameStatus::Ok;
  }
  if (header.compressed != 1 || !inflater_->ready) return FrameStatus::DropFrame;

  const std::size_t rawLength = header.rawLength;
  // The buffer is sized to the announced raw length, and the inflated output must fill it exactly.
  buffer_.resize(rawLength);
  z_stream& zs = inflater_->stream;
  // Resetting reuses the stream's allocations from the previous frame instead of setting it up
  // again.
  if (inflateReset(&zs) != Z_OK) return FrameStatus::DropFrame;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(wire.data()));
  zs.avail_in = static_cast<uInt>(wire.size());
  zs.next_out = reinterpret_cast<Bytef*>(&buffer_[0]);
  zs.avail_out = static_cast<uInt>(rawLength);
  const int rc = inflate(&zs, Z_FINISH);
  // The stream must end exactly where both announced lengths end.
  if (rc != Z_STREAM_END || zs.avail_in != 0 || zs.total_out != rawLength)
    return FrameStatus::DropFrame;
  *body = std::string_view(buffer_.data(), rawLength);
  return FrameStatus::Ok;
}
