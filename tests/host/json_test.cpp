// JSON helpers: compact ordered output, parsing that reports, and floats that come back exact.
#include "host/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using host::Json;

TEST(Json, DumpIsCompactAndKeepsInsertionOrder) {
  Json j;
  j["zeta"] = 1;
  j["alpha"] = Json::array({1, "dos", nullptr, true});
  j["mid"] = {{"b", 2}, {"a", host::json_number(0.1f)}};
  EXPECT_EQ(host::json_dump(j), R"({"zeta":1,"alpha":[1,"dos",null,true],"mid":{"b":2,"a":0.1}})");
  // Invalid UTF-8 in a string is replaced, not thrown out of a save.
  EXPECT_NO_THROW(host::json_dump(Json(std::string("\xff\xfe"))));
}

TEST(Json, ParseReportsInsteadOfThrowing) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\":}", "nan", "{\"a\":1} trailing", "\"\\u12\""}) {
    std::string error;
    EXPECT_FALSE(host::json_parse(bad, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // Deep nesting is refused before it is built; brackets inside strings do not count.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  std::string error;
  EXPECT_FALSE(host::json_parse(deep, &error).has_value());
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
  std::string fine = std::string(256, '[') + "\"[[[{{\\\"\"" + std::string(256, ']');
  EXPECT_TRUE(host::json_parse(fine, &error).has_value()) << error;

  auto ok = host::json_parse(R"({"b":[1,2],"a":"x"})");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->begin().key(), "b");  // order as written
  EXPECT_EQ((*ok)["a"], "x");
}

TEST(Json, FloatFieldReadsOnlyFiniteNumbers) {
  auto j = *host::json_parse(
      R"({"n":3,"f":-1.5,"s":"1.5","null":null,"b":true,"huge":1e300,"arr":[1]})");
  struct Case {
    const char* key;
    std::optional<float> want;
  };
  for (const Case& c :
       {Case{"n", 3.0f}, Case{"f", -1.5f}, Case{"s", std::nullopt}, Case{"null", std::nullopt},
        Case{"b", std::nullopt}, Case{"huge", std::nullopt}, Case{"arr", std::nullopt},
        Case{"missing", std::nullopt}})
    EXPECT_EQ(host::json_float(j, c.key), c.want) << c.key;
  EXPECT_EQ(host::json_float(Json::array({1}), "n"), std::nullopt);  // not an object
  EXPECT_TRUE(host::json_number(std::numeric_limits<float>::quiet_NaN()).is_null());
  EXPECT_TRUE(host::json_number(-std::numeric_limits<float>::infinity()).is_null());
}

TEST(Json, EveryFloatRoundTripsThroughText) {
  // Both ways of putting a float in: json_number (shortest text) and plain assignment.
  auto check = [](float v) {
    for (Json number : {host::json_number(v), Json(v)}) {
      Json j;
      j["v"] = number;
      auto back = host::json_float(*host::json_parse(host::json_dump(j)), "v");
      ASSERT_TRUE(back.has_value()) << v;
      ASSERT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(v)) << v;
    }
  };
  for (float v : {0.1f, -0.0f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -FLT_MAX, 16777217.0f, 1e-38f})
    check(v);
  for (uint64_t b = 0; b <= 0xffffffffu; b += 65537) {
    float v = std::bit_cast<float>(uint32_t(b));
    if (std::isfinite(v)) check(v);
  }
  EXPECT_EQ(host::json_dump(host::json_number(-123.25f)), "-123.25");
}

}  // namespace
