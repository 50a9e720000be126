// A component that records every hook it receives as "name:Hook" in a shared journal, and can
// run a test's action on any hook. Used by the host core tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/entity.h"

namespace testkit {

using Journal = std::vector<std::string>;

class Probe : public host::Component {
 public:
  Probe(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

  // Runs after the hook is recorded; `hook` is e.g. "OnFrame".
  std::function<void(Probe&, const std::string& hook)> action;

  void OnCreate() override { note("OnCreate"); }
  void OnStartup() override { note("OnStartup"); }
  void OnFrame() override { note("OnFrame"); }
  void OnPhysics() override { note("OnPhysics"); }
  void OnLateFrame() override { note("OnLateFrame"); }
  void OnActivate() override { note("OnActivate"); }
  void OnDeactivate() override { note("OnDeactivate"); }
  void OnPause(bool p) override { note(p ? "OnPause(true)" : "OnPause(false)"); }
  void OnFocus(bool f) override { note(f ? "OnFocus(true)" : "OnFocus(false)"); }
  void OnQuit() override { note("OnQuit"); }
  void OnDestroy() override { note("OnDestroy"); }

  void note(const std::string& hook) {
    if (journal_) journal_->push_back(name_ + ":" + hook);
    if (action) action(*this, hook);
  }
  const std::string& probe_name() const { return name_; }

 private:
  Journal* journal_;
  std::string name_;
};

// Entries of `journal` that end with `:hook`, in order (e.g. only the frame ticks).
inline Journal only(const Journal& journal, const std::string& hook) {
  Journal out;
  std::string suffix = ":" + hook;
  for (const auto& s : journal)
    if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(s);
  return out;
}

// The journal without the entries of one hook (physics ticks, say, where they don't matter).
inline Journal without(const Journal& journal, const std::string& hook) {
  Journal out;
  std::string suffix = ":" + hook;
  for (const auto& s : journal)
    if (!(s.size() >= suffix.size() &&
          s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0))
      out.push_back(s);
  return out;
}

}  // namespace testkit
