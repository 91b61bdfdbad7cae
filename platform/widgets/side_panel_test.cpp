/*
 * Drives SidePanel inside an 800×600 parent with press and leave events sent straight to the panel
 * instead of a moving pointer. The tests cover the bar's geometry on both edges and after a parent
 * resize, slides at once, pinning with the cap at the parent's width, and stepped slides that wait
 * for the PoppedOut and Pushed signals.
 */
#include "platform/widgets/side_panel.h"

#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/widgets/delay.h"
#include "platform/widgets/test_application.h"

namespace zarn {
namespace {

class SidePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area.resize(800, 600);
  }

  void ClickBar(SidePanel& panel) {
    // x = 4 lies inside the 10-pixel bar; y = 300 is half of the 600-pixel height.
    const QPointF at(4, 300);
    QMouseEvent press(QEvent::MouseButtonPress, at, panel.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&panel, &press);
  }

  void PointerLeaves(SidePanel& panel) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
  }

  // Declared before `area`, so the application exists before that widget is constructed.
  QApplication& app = TestApplication();  // before any widget
  QWidget area;
};

TEST_F(SidePanelTest, CollapsedItIsATenPixelBarAlongItsEdge) {
  SidePanel right(SidePanel::Edge::Right, "Adresar", &area);
  SidePanel left(SidePanel::Edge::Left, "Cenik", &area);
  area.show();
  // 800 - 10 = 790 for the right edge.
  EXPECT_EQ(right.geometry(), QRect(790, 0, 10, 600));
  EXPECT_EQ(left.geometry(), QRect(0, 0, 10, 600));
  EXPECT_FALSE(right.Content()->isVisible());
  area.resize(900, 500);
  EXPECT_EQ(right.geometry(), QRect(890, 0, 10, 500));
}

TEST_F(SidePanelTest, ClickSlidesOutAtOnceAndLeavingSlidesBack) {
  SidePanel panel(SidePanel::Edge::Right, "Adresar", &area);
  area.show();
  panel.SetPopWidth(455);
  ClickBar(panel);
  EXPECT_TRUE(panel.Popped());
  // 800 - 455 = 345.
  EXPECT_EQ(panel.geometry(), QRect(800 - 455, 0, 455, 600));
  EXPECT_TRUE(panel.Content()->isVisible());
  PointerLeaves(panel);
  EXPECT_FALSE(panel.Popped());
  EXPECT_EQ(panel.CurrentWidth(), SidePanel::kBarWidth);
}

TEST_F(SidePanelTest, PinnedPanelStaysOutUntilUnpinned) {
  SidePanel panel(SidePanel::Edge::Right, "Adresar", &area);
  area.show();
  panel.SetPopWidth(900);
  panel.Pop(false);
  panel.SetStayOn(true);
  PointerLeaves(panel);
  EXPECT_EQ(panel.CurrentWidth(), 900);
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 800, 600));  // no wider than its parent
  // Unpinning with the pointer elsewhere lets it go at once.
  panel.PinButton()->click();
  EXPECT_FALSE(panel.StayOn());
  EXPECT_EQ(panel.CurrentWidth(), SidePanel::kBarWidth);
}

TEST_F(SidePanelTest, SteppedSlidePassesThroughStepsAndLandsOnTheWidth) {
  SidePanel panel(SidePanel::Edge::Left, "Cenik", &area);
  area.show();
  // (390 - 10) / 15 is 25 with 5 pixels left over, so the last step is 5 pixels.
  panel.SetPopWidth(390);  // not a whole number of 15-pixel steps from the bar
  panel.SetAnimationStep(15);
  int poped = 0;
  QObject::connect(&panel, &SidePanel::PoppedOut, [&] { ++poped; });
  ClickBar(panel);
  // Steps run from the timer, so right after the click the width has not yet reached 390.
  EXPECT_LT(panel.CurrentWidth(), 390);
  EXPECT_TRUE(panel.Popped());
  // Waits at most 200 × 10 ms = 2 seconds for the signal.
  for (int i = 0; i < 200 && poped == 0; ++i) Delay(10);
  ASSERT_EQ(poped, 1);
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 390, 600));
  int pushed = 0;
  QObject::connect(&panel, &SidePanel::Pushed, [&] { ++pushed; });
  PointerLeaves(panel);
  // Leaving only starts the slide back; the width is still above the bar.
  EXPECT_GT(panel.CurrentWidth(), SidePanel::kBarWidth);
  for (int i = 0; i < 200 && pushed == 0; ++i) Delay(10);
  EXPECT_EQ(panel.CurrentWidth(), SidePanel::kBarWidth);
}

}  // namespace
}  // namespace zarn
