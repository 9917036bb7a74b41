/*
 * Turns the engine's state in one frame into a JSON line and appends it to a file. The line is
 * built in a shared record that providers also write to. Providers are held as bare pointers, so
 * one must be removed before it is destroyed.
 */
#include "engine/replay/TraceWriter.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace nox {

TraceWriter::~TraceWriter() { Close(); }

bool TraceWriter::Open(const std::string& path, std::string& error) {
  // Closing first means a failed Open leaves no file open, not the earlier one.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = path + ": cannot create the trace file";
    return false;
  }
  return true;
}

void TraceWriter::RemoveProvider(TraceProvider& provider) { std::erase(providers_, &provider); }

const std::string& TraceWriter::BuildLine(Engine& engine) {
  record_.Begin();
  record_.Integer("frame", static_cast<long long>(engine.time().frameCount));
  record_.Number("time", engine.time().timeExact);
  record_.Text("scene", engine.activeScene().name());
  size_t objects = engine.keepAliveScene().objectCount();
  for (Scene* s : engine.scenes()) objects += s->objectCount();
  record_.Integer("objects", static_cast<long long>(objects));
  for (TraceProvider* p : providers_) p->AddTraceFields(engine, record_);
  return record_.End();
}

void TraceWriter::WriteFrame(Engine& engine) {
  // Without an open file no line is built, so the providers are not called either.
  if (!file_) return;
  const std::string& line = BuildLine(engine);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
}

void TraceWriter::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace nox
