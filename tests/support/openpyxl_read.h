#pragma once
// Reads a workbook back with a real reader: Debian's python3 with
// python3-openpyxl runs a few lines on it and the test compares what they
// print. The script starts with `wb` opened on the workbook.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace dagamo::test {

// Writes the script beside the workbook and returns its output (stderr too,
// so a failing script shows its error in the test's message).
inline std::string readWithOpenpyxl(const std::filesystem::path& workbook, const std::string& body) {
  const std::filesystem::path script = workbook.parent_path() / "read.py";
  std::ofstream(script) << "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n" << body;
  const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + workbook.string() + "' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

}  // namespace dagamo::test
