// kxrun run as a user runs it, through the shell: what it printed and how it
// ended.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kxrun_process {

struct Outcome {
  int status;  // the exit status, or -1 if kxrun did not exit
  std::string output;
};

// The standard output, and the standard error after it when
// `withStandardError`.
inline Outcome run(const std::string& arguments, bool withStandardError = true) {
  const std::string command = std::string(KXRUN_PATH) + " " + arguments + (withStandardError ? " 2>&1" : "");
  Outcome outcome{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace kxrun_process
