// store_hub [PATH]: the machine's store hub, listening at PATH (else
// $OVN_STORE_HUB) until SIGINT or SIGTERM. Exit status 2 when it cannot
// listen (no path, a path too long, or a hub already answering there).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"

namespace {

platform::store::Hub* gHub = nullptr;

void onSignal(int) {
  if (gHub != nullptr) gHub->stop();
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (argc > 1) {
    path = argv[1];
  } else if (const char* env = std::getenv(platform::store::kHubSocketVariable)) {
    path = env;
  }
  platform::store::Hub hub;
  if (!hub.listen(path)) {
    std::fprintf(stderr, "store_hub: cannot listen at \"%s\"\n", path.c_str());
    return 2;
  }
  gHub = &hub;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  hub.serve();
  gHub = nullptr;
  return 0;
}
