#pragma once
// The memory of this process as the kernel counts it, for the benchmarks
// that report what a screen costs.

#include <fstream>
#include <string>

namespace dagamo::bench {

// "VmRSS" (now) or "VmHWM" (peak) of this process, in MB; -1 when unknown.
inline double memoryMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return -1;
}

}  // namespace dagamo::bench
