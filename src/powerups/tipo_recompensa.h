// The four reward kinds of the reward buttons, int-backed.
#pragma once

enum class tipoRecompensaEnum : int {
  DoubleDamage = 0,
  DuplicateBalls = 1,
  TapMinerals = 2,
  TnTBall = 3,
};
