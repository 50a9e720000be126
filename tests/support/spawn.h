// Runs a program with a chosen environment and collects its exit code and output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testkit {

struct RunResult {
  int code = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// `argv[0]` is the program's path. The environment is this process's with `env` applied:
// each entry replaces a variable, or removes it when its value is empty. Output goes through
// files in `scratch_dir`.
RunResult run_program(const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& env,
                      const std::string& scratch_dir);

}  // namespace testkit
