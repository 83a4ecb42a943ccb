// Checks a screenshot of the viewer showing the sample vorn.nfo.
// Usage: screenshot_check SHOT.png X Y WIDTH HEIGHT  (the window's place)
//
// In the window it looks for:
// - the art's 80-column top frame line drawn on one screen line: one pixel row
//   holding an unbroken white run at least 79 cells wide;
// - the art area (below that line, 28 text rows) drawn in exactly two colours,
//   mostly black background and white text, so nothing is smoothed;
// - the full-block bar: two text rows of full blocks forming one solid white
//   rectangle, with no gap between neighbouring cells across or down.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCellWidth = 6;
constexpr int kCellHeight = 12;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The longest run of white pixels on row `y` between `left` and `right`.
int LongestWhiteRun(const QImage& image, int y, int left, int right, int* start) {
  int best = 0;
  int run = 0;
  for (int x = left; x < right; ++x) {
    run = At(image, x, y) == kWhite ? run + 1 : 0;
    if (run > best) {
      best = run;
      *start = x - run + 1;
    }
  }
  return best;
}

int Fail(const char* message) {
  std::printf("screenshot check failed: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Fail("usage: screenshot_check SHOT.png X Y WIDTH HEIGHT");
  QImage image(argv[1]);
  if (image.isNull()) return Fail("cannot read the screenshot");
  const QRect window(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]));
  const QRect area = window.intersected(image.rect());
  if (area.width() < 500 || area.height() < 300) return Fail("window too small or off screen");

  // The top frame line ╔══...══╗ of the art.
  int frameY = -1;
  int frameX = 0;
  int frameRun = 0;
  for (int y = area.top(); y <= area.bottom() && frameY < 0; ++y) {
    int start = 0;
    const int run = LongestWhiteRun(image, y, area.left(), area.right() + 1, &start);
    if (run >= 79 * kCellWidth) {
      frameY = y;
      frameX = start;
      frameRun = run;
    }
  }
  if (frameY < 0) return Fail("no 80-column frame line drawn on one screen line");
  std::printf("frame line at y=%d, x=%d, %d pixels long\n", frameY, frameX, frameRun);

  // The art area: the width of the frame line, 28 text rows down from it.
  const QRect art(frameX, frameY, frameRun, 28 * kCellHeight);
  const QRect checked = art.intersected(area);
  long black = 0;
  long white = 0;
  for (int y = checked.top(); y <= checked.bottom(); ++y) {
    for (int x = checked.left(); x <= checked.right(); ++x) {
      const QRgb pixel = At(image, x, y);
      if (pixel == kBlack) {
        ++black;
      } else if (pixel == kWhite) {
        ++white;
      } else {
        std::printf("pixel %d,%d is %06X\n", x, y, static_cast<unsigned>(pixel));
        return Fail("a pixel of the art is neither background black nor text white");
      }
    }
  }
  std::printf("art area: %ld black, %ld white pixels\n", black, white);
  if (white == 0 || black < 2 * white) return Fail("the background is not black");

  // The full-block bar: 24 pixel rows in a row whose white runs all cover one
  // common span at least 58 cells wide.
  int barRows = 0;
  int spanLeft = 0;
  int spanRight = 0;
  for (int y = checked.top(); y <= checked.bottom() && barRows < 2 * kCellHeight; ++y) {
    int start = 0;
    const int run = LongestWhiteRun(image, y, checked.left(), checked.right() + 1, &start);
    const int left = std::max(spanLeft, start);
    const int right = std::min(spanRight, start + run);
    if (barRows > 0 && right - left >= 58 * kCellWidth) {
      spanLeft = left;
      spanRight = right;
      ++barRows;
    } else if (run >= 58 * kCellWidth && run < 79 * kCellWidth) {
      spanLeft = start;
      spanRight = start + run;
      barRows = 1;
    } else {
      barRows = 0;
    }
  }
  if (barRows < 2 * kCellHeight) return Fail("no solid two-row bar of full blocks");
  std::printf("full-block bar: solid over %d pixel rows, x=%d..%d\n", barRows, spanLeft,
              spanRight - 1);
  std::printf("screenshot check passed\n");
  return 0;
}
