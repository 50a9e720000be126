// A marker the scenes carry; it does nothing.
#pragma once

#include "host/entity.h"

class AnimStart : public host::Component {
 public:
  void OnStartup() override {}
  void OnFrame() override {}
};
