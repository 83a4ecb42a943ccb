// Checks a screenshot of the about window in front of the main window.
// Usage: about_screenshot_check SHOT.png X Y WIDTH HEIGHT BANNER.jpg
//        (X..HEIGHT: the about window's client area on the screen)
//
// In the window it looks for:
// - the banner at its natural size at the top-left corner, pixel for pixel
//   as the JPEG decodes;
// - under the banner, the window's light face colour rather than the main
//   window's black text view: the about window is in front;
// - the teal of the "Greetz fly out to:" line, and dark text on the lines
//   around it.
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const char* message) {
  std::printf("about screenshot check failed: %s\n", message);
  return 1;
}

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
         std::abs(qBlue(a) - qBlue(b));
}

// Pixels of `image` in `area` for which `test` holds.
template <typename Test>
int Count(const QImage& image, const QRect& area, Test test) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (test(image.pixel(x, y))) ++count;
    }
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return Fail("usage: about_screenshot_check SHOT.png X Y WIDTH HEIGHT BANNER.jpg");
  const QImage shot(argv[1]);
  if (shot.isNull()) return Fail("cannot read the screenshot");
  const QImage banner(argv[6]);
  if (banner.size() != QSize(320, 109)) return Fail("cannot read the 320 x 109 banner");
  const QRect window(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]));
  if (window.size() != QSize(319, 222)) return Fail("the window's client area is not 319 x 222");
  if (!shot.rect().contains(window)) return Fail("the window is not wholly on the screen");

  // The banner, clipped by the window's 319-pixel width.
  long worst = 0;
  for (int y = 0; y < 109; ++y) {
    for (int x = 0; x < 319; ++x) {
      const int d = Distance(shot.pixel(window.x() + x, window.y() + y), banner.pixel(x, y));
      if (d > worst) worst = d;
    }
  }
  std::printf("banner: largest difference %ld\n", worst);
  if (worst > 12) return Fail("the banner is not drawn at its natural size from the corner");

  // The text area under the banner: mostly the light window colour.
  const QRect text(window.x(), window.y() + 113, 319, 222 - 113);
  const int light = Count(shot, text, [](QRgb p) { return qGray(p) > 160; });
  const int area = text.width() * text.height();
  std::printf("text area: %d of %d pixels light\n", light, area);
  if (light < area * 3 / 4) return Fail("the text area is not on the light window colour");

  // "Greetz fly out to:" in teal, the lines above and below it in dark text.
  const auto teal = [](QRgb p) {
    return qGreen(p) > qRed(p) + 40 && qBlue(p) > qRed(p) + 40 && qGreen(p) < 200;
  };
  const auto dark = [](QRgb p) { return qGray(p) < 90; };
  const int tealPixels = Count(shot, QRect(window.x(), window.y() + 138, 319, 17), teal);
  const int darkAbove = Count(shot, QRect(window.x(), window.y() + 120, 319, 17), dark);
  const int darkBelow = Count(shot, QRect(window.x(), window.y() + 155, 319, 14), dark);
  std::printf("teal pixels %d, dark pixels above %d and below %d\n", tealPixels, darkAbove,
              darkBelow);
  if (tealPixels < 30) return Fail("no teal line of text");
  if (darkAbove < 100 || darkBelow < 100) return Fail("no dark lines of text");
  std::printf("about screenshot check passed\n");
  return 0;
}
