// The persistent advertising client, made once per run.
#pragma once

#include "host/world.h"

namespace scenes {

void ensure_ads_client(host::World& world);  // safe to call twice

}  // namespace scenes
