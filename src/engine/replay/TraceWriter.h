#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/replay/TraceProvider.h"
#include "engine/replay/TraceRecord.h"

namespace nox {

// Writes one JSON line per frame: the engine's fields (frame, time, active
// scene, object count) followed by the fields of each provider in the
// order they were added.
class TraceWriter {
 public:
  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // False with the path in `error` when the file cannot be created.
  bool Open(const std::string& path, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  void AddProvider(TraceProvider& provider) { providers_.push_back(&provider); }
  void RemoveProvider(TraceProvider& provider);

  // Builds this frame's line (also when no file is open, for tests).
  const std::string& BuildLine(Engine& engine);
  void WriteFrame(Engine& engine);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::vector<TraceProvider*> providers_;
  TraceRecord record_;
};

}  // namespace nox
