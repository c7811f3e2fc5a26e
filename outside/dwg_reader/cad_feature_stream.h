// What a walk over GDAL's CAD driver finds, as a byte stream from the process that reads a drawing to the
// one that makes its records: frames of a kind byte, a 32-bit length and the payload, written in the
// reading process's own byte order (both ends are one program). The stream ends with a frame that says
// whether the walk was whole or why not; a stream cut short (the reading process stopped) has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "outside/dwg_reader/cad_feature_walk.h"

namespace qndwg {

// Writes frames to a file descriptor through a buffer; a failed write (the reader went away) makes every
// later call return false, which stops the walk.
class cad_stream_writer : public cad_sink {
 public:
  explicit cad_stream_writer(int fd) : fd_(fd) {}

  bool header(std::string_view key, std::string_view value) override;
  bool announced(std::size_t features) override;
  bool layer(std::string_view name) override;
  bool feature(const cad_feature& feature) override;
  bool unreadable() override;
  // The end of the stream: a whole walk, or why there is none.
  bool done();
  bool failed(std::string_view reason);
  bool flush();

 private:
  void begin(char kind);
  void end();
  void put(const void* data, std::size_t size);
  void put_text(std::string_view text);

  int fd_;
  bool broken_ = false;
  std::size_t frame_start_ = 0;
  std::vector<char> buffer_;
};

// Takes the stream in pieces as they arrive and hands each whole frame to a sink.
class cad_stream_reader {
 public:
  enum class state { reading, done, failed, stopped, malformed };

  explicit cad_stream_reader(cad_sink& sink) : sink_(sink) {}
  // Takes the next bytes; the state once they are handled. After anything but `reading` further bytes
  // are ignored.
  state take(const char* data, std::size_t size);
  state current() const { return state_; }
  // Why the walk failed (state failed).
  const std::string& reason() const { return reason_; }

 private:
  bool dispatch(char kind, const char* payload, std::size_t size);

  cad_sink& sink_;
  state state_ = state::reading;
  std::string reason_;
  std::vector<char> pending_;
  cad_feature feature_;
};

}  // namespace qndwg
