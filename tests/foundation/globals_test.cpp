/*
 * Checks the word search, the random generator and the rounding against small tables and values
 * worked out by hand. The generator keeps one state for the whole process, so both of its tests
 * seed it with zero before the first draw and again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/command_words.h"
#include "engine/random.h"
#include "engine/rounding.h"

namespace {

struct SwitchCase {
  std::vector<std::string> args;
  std::string word;
  bool expected;
};

TEST(HasSwitch, MatchesTheBeginningOfAnArgumentInAnyCase) {
  const SwitchCase cases[] = {
      {{"showfps"}, "SHOWFPS", true},
      {{"-showfps"}, "SHOWFPS", false},
      {{"DEBUGX"}, "DEBUG", true},
      {{"DeBuG"}, "DEBUG", true},
      {{"DEBU"}, "DEBUG", false},
      {{"x", "novsync"}, "NOVSYNC", true},
      {{}, "DEBUG", false},
      {{"ÄDEBUG"}, "DEBUG", false},
      {{"debug"}, "debug", true},
  };
  // back() on an empty vector is undefined, so the case without arguments prints an empty text.
  for (const SwitchCase& c : cases)
    EXPECT_EQ(HasSwitch(c.args, c.word), c.expected) << c.word << " in " << (c.args.empty() ? "" : c.args.back());
}

TEST(Random, FirstValuesFromStateZero) {
  RandomSeed(0);
  // state: 1, 134775814, ...; Random(n) is the high half of state * n.
  EXPECT_EQ(Random(100), 0u);  // 1 * 100 >> 32
  EXPECT_EQ(RandomState(), 1u);
  // The unsigned product wraps at 2^32, as the state does. Here second is 134775814, and 134775814
  // * 1000 >> 32 gives 31.
  uint32_t second = 134775813u * 1u + 1u;
  EXPECT_EQ(Random(1000), static_cast<uint32_t>((uint64_t{second} * 1000) >> 32));
  EXPECT_EQ(RandomState(), second);
  uint32_t third = second * 134775813u + 1u;
  EXPECT_DOUBLE_EQ(RandomRealDouble(), third / 4294967296.0);
  uint32_t fourth = third * 134775813u + 1u;
  EXPECT_FLOAT_EQ(RandomReal(), static_cast<float>(fourth / 4294967296.0));
  RandomSeed(0);
}

TEST(Random, StaysInRange) {
  RandomSeed(0);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_LT(Random(7), 7u);
    float r = RandomReal();
    EXPECT_GE(r, 0.0f);
    // One is allowed here: a state just under 2^32 divides to slightly less than 1 as a double,
    // and rounding that to float can give 1.0f.
    EXPECT_LE(r, 1.0f);
  }
  EXPECT_EQ(Random(0), 0u);
  RandomSeed(0);
}

TEST(Round, TiesGoToTheEvenNeighbour) {
  const std::pair<double, int32_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                              {2.4999, 2}, {2.5001, 3}, {59.5, 60}, {60.5, 60}};
  for (auto [value, expected] : cases) EXPECT_EQ(Round(value), expected) << value;
}

}  // namespace
