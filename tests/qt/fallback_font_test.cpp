// Without the Song face (run with a font configuration that hides it) the
// window draws with the toolkit's fallback font and works as before.
#include <QFontDatabase>
#include <QFontInfo>

#include "box_watcher.h"
#include "form_fixture.h"

namespace {

using FallbackFontTest = FormTest;

TEST_F(FallbackFontTest, TheSongFaceIsReallyMissing) {
  EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("AR PL SungtiL GB")));
  const QFontInfo drawn(QtWidget(Form().Label1)->font());
  EXPECT_NE(drawn.family(), QStringLiteral("AR PL SungtiL GB"));
  EXPECT_FALSE(drawn.family().isEmpty());
}

TEST_F(FallbackFontTest, LayoutAndCaptionsAreKept) {
  EXPECT_EQ(Window().windowTitle(), QString::fromUtf8("湍流系数计算"));
  EXPECT_EQ(QtWidget(Form().Button1)->text(), QString::fromUtf8("计算"));
  EXPECT_EQ(QtWidget(Form().Label1)->font().family(), QString::fromUtf8("宋体"));
  EXPECT_EQ(QtWidget(Form().Label1)->geometry(), QRect(16, 32, 70, 14));
  EXPECT_EQ(QtWidget(Form().Edit1)->geometry(), QRect(164, 24, 109, 22));
  EXPECT_EQ(QtWidget(Form().Button1)->geometry(), QRect(128, 208, 145, 41));
}

TEST_F(FallbackFontTest, ThePressStillCalculates) {
  BoxWatcher watcher;
  Press();
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_EQ(Outputs(),
            (QStringList{"0.0383999980986118", "0.00123645609710366", "0.159999996423721", "1"}));
}

}  // namespace
