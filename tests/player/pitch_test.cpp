#include "pitch.h"

#include <gtest/gtest.h>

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

}  // namespace
