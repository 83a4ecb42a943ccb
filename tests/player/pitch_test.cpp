#include "pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct PeriodCase {
  int32_t note;
  int32_t finetune;
  int32_t period;
};

TEST(Pitch, AmigaPeriodsOfNotesAndFinetunes) {
  const PeriodCase cases[] = {
      {48, 0, 1712},
      {48, -128, 1814},
      {47, 0, 1814},
      {48, 64, 1664},
      {0, 0, 27392},
      {95, 0, 113},
      {132, 0, 13},
      {96, 0, 107},
      // A negative finetune on note 0 takes the higher-note branch: 27392 + (25855 - 27392) * -1.
      {0, -128, 28929},
  };
  for (const PeriodCase& c : cases) {
    EXPECT_EQ(AmigaPeriod(c.note, c.finetune), c.period)
        << "note " << c.note << " ft " << c.finetune;
  }
}

TEST(Pitch, AmigaPeriodStaysBetweenNeighbourNotesForEveryNoteArpeggioCanReach) {
  // Notes wrap at 256 and arpeggio adds up to 15 semitones on top. A positive
  // finetune moves towards the next higher note, a negative one (except on
  // note 0, see above) towards the next lower note.
  for (int32_t note = 0; note <= 300; ++note) {
    const int32_t base = AmigaPeriod(note, 0);
    const int32_t higher = AmigaPeriod(note + 1, 0);
    EXPECT_GE(base, higher) << note;
    EXPECT_GE(higher, 0) << note;
    for (int32_t finetune : {1, 64, 127}) {
      const int32_t period = AmigaPeriod(note, finetune);
      EXPECT_LE(period, base) << note << " " << finetune;
      EXPECT_GE(period, higher) << note << " " << finetune;
    }
    if (note == 0) continue;
    const int32_t lower = AmigaPeriod(note - 1, 0);
    for (int32_t finetune : {-1, -64, -128}) {
      const int32_t period = AmigaPeriod(note, finetune);
      EXPECT_GE(period, base) << note << " " << finetune;
      EXPECT_LE(period, lower) << note << " " << finetune;
    }
  }
}

TEST(Pitch, LinearPeriodHalvesFinetuneTowardsZero) {
  const PeriodCase cases[] = {
      {48, 0, 4608}, {48, -1, 4608}, {48, -3, 4609},
      {48, 3, 4607}, {0, 0, 7680},   {255, -128, -8576},
  };
  for (const PeriodCase& c : cases) {
    EXPECT_EQ(LinearPeriod(c.note, c.finetune), c.period)
        << "note " << c.note << " ft " << c.finetune;
  }
}

// The frequency as the power itself gives it: 8363 * 2^(t / 768) in extended
// precision, rounded to nearest (ties to even), kept within floor and ceiling.
int64_t PowerFrequency(int64_t term) {
  const long double frequency =
      std::nearbyint(8363.0L * std::exp2(static_cast<long double>(term) / 768.0L));
  return static_cast<int64_t>(std::clamp(frequency, static_cast<long double>(FrequencyFloor),
                                         static_cast<long double>(FrequencyCeiling)));
}

TEST(Pitch, LinearFrequencyIsThePowerRoundedForEveryTerm) {
  // Every term from well below the 100 Hz floor to well above the ceiling
  // (periods, arpeggio, vibrato and slides stay far inside this)...
  for (int64_t term = -(int64_t{1} << 20); term <= (int64_t{1} << 20); ++term) {
    ASSERT_EQ(LinearFrequency(term), PowerFrequency(term)) << term;
  }
  // ...and the far ends a saturated period or delta can reach.
  for (int64_t term = int64_t{1} << 20; term <= int64_t{1} << 34; term = term * 3 / 2) {
    ASSERT_EQ(LinearFrequency(term), PowerFrequency(term)) << term;
    ASSERT_EQ(LinearFrequency(-term), PowerFrequency(-term)) << -term;
  }
  EXPECT_EQ(LinearFrequency(0), 8363);
  EXPECT_EQ(LinearFrequency(768), 16726);
  EXPECT_EQ(LinearFrequency(-768), 4182);  // 4181.5, to even
}

}  // namespace
