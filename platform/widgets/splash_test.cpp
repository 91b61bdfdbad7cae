/*
 * Checks SplashScreen's defaults, its composed picture and its window on a plain white 500×300
 * bitmap, so any non-white pixel counts as drawn text. RightmostInk and AnyInk scan the picture
 * for such pixels to find where a line ends and whether an area holds text. The window tests check
 * the window's size with and without a frame, its flags, that Close clears Window(), that closing
 * frees the component from its owner, and how AutoClose waits for the event loop.
 */
#include "platform/widgets/splash.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/widgets/test_application.h"

namespace zarn {
namespace {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }

  static QPixmap White() {
    QPixmap picture(500, 300);
    picture.fill(Qt::white);
    return picture;
  }
};

// The rightmost column holding a non-white pixel within rows [top, bottom).
int RightmostInk(const QImage& image, int top, int bottom) {
  // Columns are scanned from the right, so the first hit is the rightmost column holding ink.
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = top; y < bottom; ++y)
      if (image.pixelColor(x, y) != Qt::white) return x;
  return -1;
}

bool AnyInk(const QImage& image, const QRect& area) {
  // QRect's right() and bottom() are the last pixels inside, so the loops include them.
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (image.pixelColor(x, y) != Qt::white) return true;
  return false;
}

TEST_F(SplashTest, DefaultsAreThoseOfTheComponent) {
  SplashScreen splash;
  EXPECT_EQ(splash.Frame, SplashFrame::None);
  EXPECT_EQ(splash.Text1x, 0);
  EXPECT_EQ(splash.Text2y, 0);
  EXPECT_EQ(splash.Text1Color, QColor(Qt::blue));
  EXPECT_EQ(splash.Text2Color, QColor(Qt::blue));
  EXPECT_FALSE(splash.ShowVersion);
  EXPECT_TRUE(splash.FreeOnClose);
  EXPECT_FALSE(splash.AutoClose);
  EXPECT_EQ(splash.Version, ZARN_VERSION_TEXT);
}

TEST_F(SplashTest, XOfZeroRightAlignsTwentyPixelsFromTheEdge) {
  SplashScreen splash;
  splash.Bitmap = White();
  splash.Text1 = "Evidence";
  splash.Text1y = 200;
  const QImage image = splash.ComposedPicture().toImage();
  const int right = RightmostInk(image, 200, 250);
  EXPECT_LE(right, 500 - 20);
  EXPECT_GE(right, 500 - 20 - 4);  // the last glyph's side bearing
  EXPECT_FALSE(AnyInk(image, QRect(0, 0, 500, 195)));  // nothing above the line
}

TEST_F(SplashTest, VersionLineIsDrawnOnlyWhenAsked) {
  SplashScreen splash;
  splash.Bitmap = White();
  // Covers the start of the version line drawn at (12, 10).
  const QRect version_area(12, 10, 80, 12);
  EXPECT_FALSE(AnyInk(splash.ComposedPicture().toImage(), version_area));
  splash.ShowVersion = true;
  EXPECT_TRUE(AnyInk(splash.ComposedPicture().toImage(), version_area));
}

TEST_F(SplashTest, WindowTakesThePictureSizePlusFourWithAFrame) {
  for (const auto& [frame, size] :
       {std::pair{SplashFrame::None, QSize(500, 300)}, std::pair{SplashFrame::Lowered, QSize(504, 304)}}) {
    SplashScreen splash;
    // The component lives on the stack, so it must not delete itself on Close.
    splash.FreeOnClose = false;
    splash.Bitmap = White();
    splash.Frame = frame;
    splash.Show();
    ASSERT_NE(splash.Window(), nullptr);
    EXPECT_TRUE(splash.Window()->isVisible());
    EXPECT_EQ(splash.Window()->size(), size);
    EXPECT_TRUE(splash.Window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
    splash.Close();
    EXPECT_EQ(splash.Window(), nullptr);
  }
}

TEST_F(SplashTest, CloseCallsOnCloseAndFreesTheComponentFromItsOwner) {
  QObject owner;
  // The QPointer turns null once the component is deleted.
  QPointer<SplashScreen> splash = new SplashScreen(&owner);
  splash->Bitmap = White();
  int closed = 0;
  splash->OnClose = [&] { ++closed; };
  splash->Show();
  splash->Close();
  EXPECT_EQ(closed, 1);
  // Right after Close the owner no longer lists the component, though it still exists.
  EXPECT_TRUE(owner.children().isEmpty());
  // Delivers the pending deleteLater without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
}

TEST_F(SplashTest, AutoCloseIgnoresCloseAndClosesOnceIdle) {
  SplashScreen splash;
  splash.FreeOnClose = false;
  splash.AutoClose = true;
  splash.Bitmap = White();
  splash.Show();
  // Close is ignored with AutoClose; the window goes only when processEvents runs the zero timer.
  splash.Close();
  EXPECT_NE(splash.Window(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(splash.Window(), nullptr);
}

}  // namespace
}  // namespace zarn
