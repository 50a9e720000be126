// The stored form of a reward's use time: ISO 8601 UTC to whole seconds, the same text on
// every machine whatever its language ("2026-12-29T12:00:00Z").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/clock.h"

namespace power_up_time {

std::string Format(host::UtcTime t);  // truncates to whole seconds
// nullopt for anything that is not such a text (a fraction of a second is accepted).
std::optional<host::UtcTime> Parse(std::string_view text);

}  // namespace power_up_time
