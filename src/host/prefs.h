// Persistent key-value store of 32-bit ints, 32-bit floats and strings on SQLite.
// Reads come from memory; writes are committed in one transaction on flush(), by tick() at
// least once a second, and by the app on pause, focus loss and quit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

class Prefs {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  enum class Type { Int, Float, String };

  struct Entry {
    std::string key;
    Type type;
    Value value;
  };

  Prefs();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the store file. A file that is not a valid store is moved aside as
  // FILE.corrupt-YYYYmmdd-HHMMSS (UTC), reported, and a fresh store is started. Returns false with
  // `error` set only when no store can be opened at all. A store that cannot be written (a
  // read-only folder, a disk too full for its journal files) is opened read-only: it reads as
  // it stands, says so once, and every commit fails quietly.
  bool open(const std::string& path, std::string* error = nullptr);
  // Opens the store file only to look inside it (tools): nothing on disk changes. Without a
  // file the store reads as empty and none is made; a file that is not a usable store (or
  // cannot be read now, as when another process holds it past the wait) gives false with
  // `error` set and is left where it is. Writes are refused.
  bool open_to_read(const std::string& path, std::string* error = nullptr);
  // An in-memory store that never touches disk (tests, tools). A store never opened is one too.
  void open_in_memory();
  void close();          // flushes first
  bool is_open() const;  // backed by a file
  const std::string& path() const { return path_; }

  // Absent keys (or keys of another type) read as the default.
  int32_t get_int(std::string_view key, int32_t def = 0) const;
  float get_float(std::string_view key, float def = 0.0f) const;
  std::string get_string(std::string_view key, const std::string& def = "") const;
  // Whether `key` holds a value of `type`: one of another type is absent, as the typed reads
  // say. The game asks this (through keys::Has, which knows each key's type).
  bool has(std::string_view key, Type type) const;
  // Whether `key` holds a value of any type (tools, and names that must not be reused).
  bool has(std::string_view key) const;
  std::optional<Type> type_of(std::string_view key) const;

  void set_int(std::string_view key, int32_t v);
  void set_float(std::string_view key, float v);
  void set_string(std::string_view key, const std::string& v);
  void remove(const std::string& key);
  void remove_all();

  // Commits pending writes now; false (logged, writes kept queued) when the disk refuses.
  bool flush();
  void tick(double real_time);  // flushes when a second has passed since the last commit
  bool dirty() const;

  std::vector<Entry> entries() const;  // sorted by key

 private:
  bool commit_now(bool sync);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

std::string to_string(Prefs::Type t);  // "int", "float", "string"
// Shortest text that reads back to the same 32-bit float.
std::string format_float(float v);

}  // namespace host
