// What SQLite's own check says of a store file, read without touching it.
#pragma once

#include <string>

namespace testkit {

// "ok" for a whole file, SQLite's first complaint otherwise, "cannot open" when it won't open.
std::string store_integrity(const std::string& path);

}  // namespace testkit
