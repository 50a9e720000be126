// The languages the player reads. The texts in the code are the English ones; a catalogue
// (a GNU .mo file compiled from po/) gives another language's text for each. Labels keep their
// English text (what runs log, summarise and store): the renderer looks the shown text up
// when it draws a label, so only what is on screen changes.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host::i18n {

// The choices of the settings row, as device.json stores them: "auto" follows the system.
inline constexpr std::array<std::string_view, 3> kLanguages{"auto", "en", "es"};
// "\"auto\", \"en\" or \"es\"", for error messages.
std::string language_list();
// What the settings row shows for a choice: "Auto", "English", "Español".
std::string language_name(std::string_view code);

// The catalogue's domain: LC_MESSAGES/pickfall.mo.
inline constexpr const char* kDomain = "pickfall";
constexpr size_t kMaxCatalogueBytes = 4 * 1024 * 1024;

// The messages of one GNU .mo file.
class Catalogue {
 public:
  // Parses a .mo file (either byte order). False with `error` for anything that is not a
  // whole, well-formed one; the catalogue is then left empty.
  bool parse(std::string_view data, std::string* error);
  // The translation of `msgid`, or nullptr (a plural entry answers with its first form).
  const std::string* find(std::string_view msgid) const;
  size_t size() const { return messages_.size(); }
  bool empty() const { return messages_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> messages_;
};

// `text` in the catalogue's language. A text with numbers in it is looked up with each run of
// digits as "{}" ("ENDS IN 7" as "ENDS IN {}") and the numbers put back in order, so texts
// built at run time need no entry per number. A text with no entry is returned as it is.
std::string translate(const Catalogue& catalogue, const std::string& text);

// The system's language among those with a catalogue ("en" when none matches), from the
// environment as gettext reads it: LC_ALL, else LC_MESSAGES, else LANG names the locale;
// "C" and "POSIX" are English, and otherwise LANGUAGE (a list such as "pt:es") comes first.
// `env` stands in for getenv.
std::string system_language(const std::function<const char*(const char*)>& env);
// The same from the process's environment (the browser's language in the web build).
std::string system_language();

// Where catalogues are looked for, in order: $PICKFALL_LOCALEDIR, the build tree beside the
// executable (build/locale), the installed share/locale next to it, the configured one.
std::vector<std::string> locale_dirs();

// Makes `choice` ("auto", "en", "es") the language drawn from now on, loading its catalogue
// from `dirs`. A missing catalogue leaves English with a log line; a damaged one is treated as
// missing. Returns the language now shown.
std::string use_language(std::string_view choice, const std::vector<std::string>& dirs);
std::string use_language(std::string_view choice);
// The language drawn now ("en" when no catalogue is in use).
const std::string& current_language();

// The text to draw for `text` in the current language (English as it is). The reference stays
// good until the next call.
const std::string& shown(const std::string& text);
// The same for a label's parts: `verbatim` leading bytes kept as they are (a name), and, when
// `typing` is set, `text` as the part typed so far of it: as many characters of the
// translation as `text` has of `typing`, in proportion.
std::string shown(const std::string& text, size_t verbatim, const std::string& typing);

}  // namespace host::i18n
