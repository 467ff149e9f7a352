// vask: the game's program. Installs the game's parts of the engine's
// start-up (game_start.h), reads the command line and runs the game until its window is
// closed (SIGINT and SIGTERM ask the window to close) or the requested
// number of frames has run.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/app/application.h"
#include "engine/app/entry_point.h"
#include "engine/core/error_message.h"
#include "game/flow/game_sequence_controller.h"
#include "game/game_start.h"

namespace {

constexpr int kExitUsage = 2;
constexpr const char* kLoadErrorPrefix = "LoadError: ";

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--frames N] [--quiet]\n"
               "  --frames N  end after N frames (N from 0)\n"
               "  --quiet     no status line\n",
               program);
}

// Each notice of the error list once on standard error (the list shows its
// notices again every frame while they live). Load errors are printed when
// they are reported (printLoadError), also those the list never holds.
void echoNotice(const char* text, std::uint32_t, std::uint32_t) {
  if (std::strncmp(text, kLoadErrorPrefix, std::strlen(kLoadErrorPrefix)) == 0) return;
  static std::size_t printed[256] = {};
  static std::size_t next = 0;
  const std::size_t hash = std::hash<std::string>{}(text);
  for (std::size_t h : printed) {
    if (h == hash) return;
  }
  printed[next++ % 256] = hash;
  std::fprintf(stderr, "%s\n", text);
}

void printLoadError(const char* text) { std::fprintf(stderr, "%s\n", text); }

// Each step of the game's flow (the save data's start-up result, every scene
// started) as a line on standard output.
void printFlowStep(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void onSignal(int) { ovn::requestClose(); }

std::string executableDirectory(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string full = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
  const std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string(".") : full.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  ovn::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      errno = 0;
      const long long frames = std::strtoll(argv[++i], &end, 10);
      // A count past the range would otherwise be taken as the largest one.
      if (!end || *end != '\0' || end == argv[i] || errno == ERANGE || frames < 0) {
        printUsage(argv[0]);
        return kExitUsage;
      }
      options.frames = frames;
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      options.statusLine = false;
    } else {
      printUsage(argv[0]);
      return kExitUsage;
    }
  }

  ovn::setWorkingDirectoryFromFile(executableDirectory(argv[0]).c_str());

  struct sigaction action = {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  vask::installGameStart();
  ovn::Application::setNoticeEcho(&echoNotice);
  ovn::ErrorMessage::setLoadErrorEcho(&printLoadError);
  vask::GameSequenceController::setStepEcho(&printFlowStep);
  return ovn::runGame(options);
}
