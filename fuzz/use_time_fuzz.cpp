// A reward's stored use time ("doubleD_Time" and the others): the input is the stored text.
// A text the reader takes must name the same second as the C library reads from it, and
// writing that time again must give back the text without its fraction of a second.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "powerups/power_up_time.h"

namespace {

void Check(bool ok, const char* what, const std::string& texto) {
  if (ok) return;
  std::fprintf(stderr, "use_time_fuzz: %s: \"%s\"\n", what, texto.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono;
  const std::string texto(reinterpret_cast<const char*>(data), size);
  std::optional<host::UtcTime> t = power_up_time::Parse(texto);
  if (!t) return 0;

  // Taken only in the written form: 19 characters, an optional fraction, then "Z".
  Check(texto.size() >= 20 && texto.back() == 'Z', "taken in another form", texto);
  const std::string segundos = texto.substr(0, 19);
  std::tm tm{};
  const char* fin = strptime(segundos.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  Check(fin && *fin == '\0', "taken but the C library cannot read it", texto);
  Check(tm.tm_mday >= 1 && tm.tm_mday <= 31, "day out of range", texto);
  const int64_t esperado = int64_t(timegm(&tm));
  Check(floor<seconds>(*t).time_since_epoch().count() == esperado, "another second", texto);
  const milliseconds fraccion = *t - floor<seconds>(*t);
  Check(fraccion >= milliseconds(0) && fraccion < seconds(1), "fraction out of range", texto);

  const std::string escrito = power_up_time::Format(*t);
  Check(escrito == segundos + "Z", "written back differently", texto);
  Check(power_up_time::Parse(escrito) == floor<seconds>(*t), "does not read back", texto);
  return 0;
}
