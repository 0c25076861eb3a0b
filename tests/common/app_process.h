// The built game as a child process: headless, on a data folder of the test's, with a script.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_app {

struct Launch {
  std::filesystem::path dir;  // holds data/, NAME.script and the shots in NAME/
  std::string name;
  std::string script;
  bool stageOne = false;                    // started with --stage 1 instead of from the title
  std::filesystem::path err = "/dev/null";  // where its error output goes
  std::vector<std::string> env = {};        // NAME=value, set in the child only
};

// Returns the child's pid (-1 when it could not fork).
inline pid_t Start(const Launch& l) {
  const std::filesystem::path file = l.dir / (l.name + ".script");
  std::ofstream(file) << l.script;
  const std::string app = TETHER_BINARY_DIR "/src/app/tether";
  const std::string data = (l.dir / "data").string(), out = (l.dir / l.name).string(), path = file.string(),
                    err = l.err.string();
  std::vector<std::string> args = {app, "--headless"};
  if (l.stageOne) args.insert(args.end(), {"--stage", "1"});
  args.insert(args.end(), {"--data-dir", data, "--script", path, "--out", out});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen(err.c_str(), "w", stderr);
    for (const auto& e : l.env) putenv(const_cast<char*>(e.c_str()));
    execv(app.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace test_app
