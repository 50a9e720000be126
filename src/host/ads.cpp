// The process's ad network: the local stand-in unless a test installed another.
#include "host/ads.h"

#include "host/ads_local.h"

namespace host {
namespace {
std::shared_ptr<AdNetwork> g_network;
}  // namespace

AdNetwork& ads() {
  if (!g_network) g_network = std::make_shared<LocalAdNetwork>();
  return *g_network;
}

void install_ads(std::shared_ptr<AdNetwork> network) { g_network = std::move(network); }

}  // namespace host
