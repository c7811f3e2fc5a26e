// Frames of the CAD walk between two processes.
#include "outside/dwg_reader/cad_feature_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qndwg {
namespace {

// Compared only in end(), after a whole frame, so the buffer can exceed this by most of the last
// frame.
constexpr std::size_t kFlushAt = 256 * 1024;
// The kind byte, then the payload length as four bytes in the machine's own byte order, so both
// processes must agree on it. A frame without payload, such as kDone, is 5 bytes.
constexpr std::size_t kHeadSize = 1 + sizeof(std::uint32_t);
// No frame is larger than a feature of every point the walk allows, so a bad length is seen at once.
constexpr std::size_t kMaxFrame = std::size_t{1} << 30;

enum : char {
  kHeader = 'H',
  kAnnounced = 'A',
  kLayer = 'L',
  kFeature = 'F',
  kUnreadable = 'U',
  kDone = 'D',
  kFailed = 'E',
};

// Reads a frame's payload; every read is checked against what is left.
class payload_cursor {
 public:
  payload_cursor(const char* data, std::size_t size) : data_(data), left_(size) {}
  // A failed read consumes nothing but clears ok_ for good, so a later read that fits cannot make
  // the payload count as whole.
  bool get(void* out, std::size_t size) {
    if (size > left_) return ok_ = false;
    std::memcpy(out, data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }
  bool get_text(std::string& out) {
    std::uint32_t size = 0;
    if (!get(&size, sizeof size) || size > left_) return ok_ = false;
    out.assign(data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }
  // Whole and used up.
  bool ok() const { return ok_ && left_ == 0; }
  std::size_t left() const { return left_; }

 private:
  const char* data_;
  std::size_t left_;
  bool ok_ = true;
};

}  // namespace

// The length is unknown until the payload is in, so its four bytes are reserved here and filled by
// end(). The start is kept as an offset because growing the buffer may move it.
void cad_stream_writer::begin(char kind) {
  frame_start_ = buffer_.size();
  buffer_.push_back(kind);
  buffer_.resize(buffer_.size() + sizeof(std::uint32_t));
}

// Example: a header frame with key "ab" and value "c" has a payload of 4 + 2 + 4 + 1 = 11 bytes,
// so 11 is stored and the frame takes 16.
void cad_stream_writer::end() {
  const auto size = static_cast<std::uint32_t>(buffer_.size() - frame_start_ - kHeadSize);
  std::memcpy(buffer_.data() + frame_start_ + 1, &size, sizeof size);
  if (buffer_.size() >= kFlushAt) flush();
}

void cad_stream_writer::put(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void cad_stream_writer::put_text(std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  put(&size, sizeof size);
  put(text.data(), text.size());
}

// Loops because a pipe or socket may accept only part of the data. Once broken_ is set, nothing
// more is written, yet the buffer is still emptied so that later frames do not pile up.
bool cad_stream_writer::flush() {
  std::size_t written = 0;
  while (!broken_ && written < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      broken_ = true;
    else
      written += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return !broken_;
}

// True means only that no write has failed so far; the frame may still sit in the buffer.
bool cad_stream_writer::header(std::string_view key, std::string_view value) {
  begin(kHeader);
  put_text(key);
  put_text(value);
  end();
  return !broken_;
}

bool cad_stream_writer::announced(std::size_t features) {
  begin(kAnnounced);
  const auto count = static_cast<std::uint64_t>(features);
  put(&count, sizeof count);
  end();
  return !broken_;
}

bool cad_stream_writer::layer(std::string_view name) {
  begin(kLayer);
  put_text(name);
  end();
  return !broken_;
}

// The field order must match the kFeature case of dispatch(). Points travel as raw memory, so both
// processes need the same dxf_point layout.
bool cad_stream_writer::feature(const cad_feature& feature) {
  begin(kFeature);
  put_text(feature.type);
  put_text(feature.color);
  put_text(feature.text);
  const char has_geometry = feature.has_geometry ? 1 : 0;
  put(&has_geometry, 1);
  const auto shape = static_cast<std::int32_t>(feature.shape);
  put(&shape, sizeof shape);
  const auto count = static_cast<std::uint32_t>(feature.points.size());
  put(&count, sizeof count);
  if (!feature.points.empty()) put(feature.points.data(), feature.points.size() * sizeof(qndxf::dxf_point));
  end();
  return !broken_;
}

bool cad_stream_writer::unreadable() {
  begin(kUnreadable);
  end();
  return !broken_;
}

// Flushes whatever the buffer's size, since no later frame would push the rest out.
bool cad_stream_writer::done() {
  begin(kDone);
  end();
  return flush();
}

bool cad_stream_writer::failed(std::string_view reason) {
  begin(kFailed);
  put_text(reason);
  end();
  return flush();
}

// Chunks may split frames anywhere: an incomplete tail stays in pending_ for the next call. Once
// the state has left reading, further data is ignored.
cad_stream_reader::state cad_stream_reader::take(const char* data, std::size_t size) {
  if (state_ != state::reading) return state_;
  pending_.insert(pending_.end(), data, data + size);
  std::size_t at = 0;
  while (state_ == state::reading && pending_.size() - at >= kHeadSize) {
    std::uint32_t length = 0;
    std::memcpy(&length, pending_.data() + at + 1, sizeof length);
    if (length > kMaxFrame) {
      state_ = state::malformed;
      break;
    }
    if (pending_.size() - at - kHeadSize < length) break;
    // A false from dispatch() while still reading comes from the sink and means stop; a malformed
    // frame has already set its own state, which must not be overwritten.
    if (!dispatch(pending_[at], pending_.data() + at + kHeadSize, length) && state_ == state::reading)
      state_ = state::stopped;
    at += kHeadSize + length;
  }
  // Handled frames are removed in one go, which avoids shifting the remaining bytes after every
  // frame.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  return state_;
}

bool cad_stream_reader::dispatch(char kind, const char* payload, std::size_t size) {
  payload_cursor in(payload, size);
  switch (kind) {
    case kHeader: {
      std::string key;
      std::string value;
      if (!in.get_text(key) || !in.get_text(value) || !in.ok()) break;
      return sink_.header(key, value);
    }
    case kAnnounced: {
      std::uint64_t count = 0;
      if (!in.get(&count, sizeof count) || !in.ok()) break;
      return sink_.announced(static_cast<std::size_t>(count));
    }
    case kLayer: {
      std::string name;
      if (!in.get_text(name) || !in.ok()) break;
      return sink_.layer(name);
    }
    case kFeature: {
      char has_geometry = 0;
      std::int32_t shape = 0;
      std::uint32_t count = 0;
      // The count must match the bytes left exactly before points is resized, so a corrupt count
      // cannot trigger a huge allocation.
      if (!in.get_text(feature_.type) || !in.get_text(feature_.color) || !in.get_text(feature_.text) ||
          !in.get(&has_geometry, 1) || !in.get(&shape, sizeof shape) || !in.get(&count, sizeof count) ||
          in.left() != std::size_t{count} * sizeof(qndxf::dxf_point))
        break;
      feature_.has_geometry = has_geometry != 0;
      feature_.shape = shape;
      feature_.points.resize(count);
      if ((count > 0 && !in.get(feature_.points.data(), in.left())) || !in.ok()) break;
      return sink_.feature(feature_);
    }
    case kUnreadable:
      if (!in.ok()) break;
      return sink_.unreadable();
    case kDone:
      if (!in.ok()) break;
      state_ = state::done;
      return true;
    case kFailed:
      if (!in.get_text(reason_) || !in.ok()) break;
      state_ = state::failed;
      return true;
    default:
      break;
  }
  // Every break above lands here: a field that did not fit, leftover bytes or an unknown kind.
  state_ = state::malformed;
  return false;
}

}  // namespace qndwg
