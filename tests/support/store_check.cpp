/*
 * Opens the store read-only and returns the first row of SQLite's integrity check.
 */
#include "support/store_check.h"

#include <sqlite3.h>

namespace testkit {

std::string store_integrity(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  // A failed open can still leave a handle to release; closing null does nothing.
  sqlite3_close_v2(db);
  return verdict;
}

}  // namespace testkit
