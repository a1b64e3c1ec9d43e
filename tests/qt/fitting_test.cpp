// Fitting the layout to a screen whose reference text height is not the
// designed 13 pixels.
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>

#include "form_fixture.h"
#include "forms/mul_div.h"

namespace {

struct MulDivCase {
  int a, b, c, expected;
};

const MulDivCase kMulDivCases[] = {
    {400, 16, 13, 492},   // 492.3
    {241, 16, 13, 297},   // 296.6
    {689, 16, 13, 848},   // exact
    {-11, 120, 96, -14},  // -13.75
    {8, 96, 72, 11},      // 10.67
    {8, 120, 72, 13},     // 13.33
    {5, 3, 2, 8},         // 7.5: halves away from zero
    {-5, 3, 2, -8},       // -7.5
    {5, -3, 2, -8},
    {5, 3, -2, -8},
    {-5, -3, -2, -8},
    {7, 1, 2, 4},                    // 3.5
    {2000000000, 3, 3, 2000000000},  // the product needs 64 bits
    {2000000000, 2, 1, -1},          // the result does not fit
    {1, 1, 0, -1},
};

TEST(MulDiv, RoundsHalvesAwayFromZeroIn64Bits) {
  for (const MulDivCase& c : kMulDivCases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  }
}

class FittingTest : public ::testing::Test {
 protected:
  void SetUp() override { TForm::SetTextHeightOverride(16); }
  void TearDown() override { TForm::SetTextHeightOverride(std::nullopt); }
};

TEST_F(FittingTest, ReferenceHeight16ScalesPlacesAndFonts) {
  TForm1 form(Application);
  EXPECT_EQ(QtWidget(form.GroupBox2)->geometry(), QRect(492, 39, 356, 258));
  EXPECT_EQ(QtWidget(form.GroupBox1)->geometry(), QRect(59, 39, 385, 199));
  // 14 px = 11 pt -> 14 pt = 19 px; 16 px = 12 pt -> 15 pt = 20 px.
  EXPECT_EQ(QtWidget(form.GroupBox1)->font().pixelSize(), 19);
  EXPECT_EQ(QtWidget(form.GroupBox2)->font().pixelSize(), 19);
  EXPECT_EQ(QtWidget(form.Button1)->font().pixelSize(), 20);
  EXPECT_EQ(QtWidget(form.Button1)->geometry(), QRect(158, 256, 178, 50));

  // Labels and fields take their group box's new font: labels as large as
  // their caption, fields as high as the character cell plus 8.
  const QFontMetrics metrics(QtWidget(form.GroupBox2)->font());
  EXPECT_EQ(QtWidget(form.Label4)->font().pixelSize(), 19);
  EXPECT_EQ(QtWidget(form.Label4)->pos(), QPoint(30, 39));
  EXPECT_EQ(QtWidget(form.Label4)->size(),
            QSize(metrics.horizontalAdvance(QtWidget(form.Label4)->text()), metrics.height()));
  EXPECT_EQ(QtWidget(form.Edit4)->geometry(), QRect(187, 30, 134, metrics.height() + 8));
  EXPECT_GT(QtWidget(form.Label4)->width(), 56);

  // The window keeps its outer size, so the larger layout scrolls.
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(QtWidget(&form)));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QtWidget(&form)->frameGeometry().size() == QSize(735, 314); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(QtWidget(&form)->Canvas()->size(), QSize(848, 306));
  EXPECT_TRUE(QtWidget(&form)->ScrollArea()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(QtWidget(&form)->ScrollArea()->verticalScrollBar()->isVisible());
}

TEST_F(FittingTest, TheDesignedHeightScalesNothing) {
  TForm::SetTextHeightOverride(13);
  TForm1 form(Application);
  EXPECT_EQ(QtWidget(form.GroupBox2)->geometry(), QRect(400, 32, 289, 209));
  EXPECT_EQ(QtWidget(form.GroupBox2)->font().pixelSize(), 14);
  EXPECT_EQ(QtWidget(form.Label5)->size(), QSize(91, 14));
}

}  // namespace
