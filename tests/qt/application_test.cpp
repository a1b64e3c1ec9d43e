// The application object: its title, the exception dispatch and display,
// and what it does at start-up for the window.
#include <QFont>
#include <QScreen>
#include <stdexcept>

#include "box_watcher.h"
#include "form_fixture.h"

namespace {

// Only the part after the last slash counts, so the dot in "/a.b/TURBCALC" cuts nothing and the
// result is "Turbcalc". A name that starts with a dot, or a path that ends in a slash, gives an
// empty title.
TEST(ApplicationTitle, FileNameCutAtTheFirstDotLowercasedAfterTheFirstByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/turbcalc", "turbcalc"},
      {"/opt/TurbCalc.bin", "Turbcalc"},
      {"/home/x/calc.v2", "calc"},
      {"/srv/calc.v2.exe", "calc"},
      {"/a.b/TURBCALC", "Turbcalc"},
      {"turbCALC", "turbcalc"},
      {"/x/\xC3\x89TUDE", "\xC3\x89tude"},  // multi-byte first letter stays as it is
      {"/x/.hidden", ""},
      {"/x/", ""},
      {"/" + std::string(300, 'd') + "/TurbCalc", "Turbcalc"},  // no length limit
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitleFromPath(path), title) << path;
}

// Unlike the title, this name keeps its letter case and every dot after the last slash:
// "/a.b/c.d.e" gives "c.d.e", not "c".
TEST(ApplicationTitle, NoticeCaptionIsTheFileNameAsOnDisk) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/TurbCalc.bin", "TurbCalc.bin"},
      {"/a.b/c.d.e", "c.d.e"},
      {"turbcalc", "turbcalc"},
      {"/" + std::string(300, 'd') + "/TurbCalc.Bin", "TurbCalc.Bin"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(FileNameOfPath(path), name) << path;
}

// The test executable's name has no dot and no capital, so title and file name read the same here.
// Renaming the executable breaks these checks and the captions compared elsewhere.
TEST(ApplicationTitle, ComesFromTheRunningExecutable) {
  EXPECT_EQ(Application->Title(), "window_test");
  EXPECT_EQ(Application->ExeName(), "window_test");
  EXPECT_EQ(FileNameOfPath(ExecutablePath()), "window_test");
}

// The dot is 0x2E. Space, apostrophe, bracket, plus, comma and hyphen lie below it and get no full
// stop, while the slash, 0x2F, is the first character that does. The last byte of a multi-byte
// UTF-8 character is 0x80 or more and must count as above the dot; compared as a signed char it
// would be negative and lose its full stop.
TEST(ExceptionDisplay, FullStopUnlessTheLastCharacterSortsAtOrBelowADot) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"abc", "abc."},
      {"Floating point overflow", "Floating point overflow."},
      {"value 1", "value 1."},
      {"a/", "a/."},
      {"a:", "a:."},
      {"ends.", "ends."},
      {"ends ", "ends "},
      {"ends'", "ends'"},
      {"ends)", "ends)"},
      {"ends,", "ends,"},
      {"ends-", "ends-"},
      {"ends+", "ends+"},
      {"计算", "计算."},
      {"é", "é."},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80."},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(MessageWithFullStop(message), shown);
}

// Each call returns only after its box is gone, and the watcher presses OK from its timer while
// the call is blocked. Without a watcher the first call would wait for good.
TEST(ExceptionDisplay, StopBoxWithTheTitleAndOneOkButton) {
  BoxWatcher watcher;
  Application->ShowException(Exception("Resource TForm1 not found"));
  Application->ShowException(Exception("<b>not markup</b>"));
  Application->ShowException(Exception());
  ASSERT_EQ(watcher.Seen().size(), 3u);
  EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("Resource TForm1 not found."));
  // The tags must come through literally. The text ends in '>', which sorts above the dot, so a
  // full stop follows.
  EXPECT_EQ(watcher.Seen()[1].text, QStringLiteral("<b>not markup</b>."));
  EXPECT_EQ(watcher.Seen()[1].textFormat, Qt::PlainText);
  EXPECT_EQ(watcher.Seen()[2].text, QString());
  for (const SeenBox& box : watcher.Seen()) {
    EXPECT_EQ(box.caption, QStringLiteral("window_test"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>({QMessageBox::Ok}));
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
  }
}

// Covers both ways in: an exception thrown inside a handler, and one passed straight to
// HandleException.
TEST(ExceptionDispatch, AbortIsDroppedSilently) {
  BoxWatcher watcher;
  TObject sender;
  RunEventHandler(&sender, [] { throw EAbort("never shown"); });
  Application->HandleException(&sender, EAbort("never shown"));
  // Leaves time for several of the watcher's 10 ms polls, so that a box opened without blocking
  // would be noticed too.
  QTest::qWait(50);
  EXPECT_TRUE(watcher.Seen().empty());
}

// RunEventHandler must let nothing escape, or the throw would end the test. A thrown int carries
// no message, so its box has an empty text and no full stop.
TEST(ExceptionDispatch, EverythingElseReachesTheDisplay) {
  BoxWatcher watcher;
  TObject sender;
  RunEventHandler(&sender, [] { throw EConvertError("'x' is not a valid floating point value"); });
  RunEventHandler(&sender, [] { throw std::runtime_error("disk full"); });
  RunEventHandler(&sender, [] { throw 7; });
  ASSERT_EQ(watcher.Seen().size(), 3u);
  EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("'x' is not a valid floating point value."));
  EXPECT_EQ(watcher.Seen()[1].text, QStringLiteral("disk full."));
  EXPECT_EQ(watcher.Seen()[2].text, QString());
}

// The hook gets the raw message, as the full stop is added only for display. EAbort is dropped
// before the hook is asked, hence one entry for two throws.
TEST(ExceptionDispatch, TheHookTakesSenderAndExceptionInsteadOfTheDisplay) {
  BoxWatcher watcher;
  TObject sender;
  std::vector<std::pair<TObject*, std::string>> hooked;
  Application->OnException = [&](TObject* from, const Exception& e) {
    hooked.emplace_back(from, e.Message());
  };
  RunEventHandler(&sender, [] { throw EZeroDivide("Floating point division by zero"); });
  RunEventHandler(&sender, [] { throw EAbort(); });
  // The lambda holds references to locals of this test, while the application object lives on, so
  // the hook has to be cleared before the test returns.
  Application->OnException = nullptr;
  QTest::qWait(50);
  EXPECT_TRUE(watcher.Seen().empty());
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0].first, &sender);
  EXPECT_EQ(hooked[0].second, "Floating point division by zero");
}

TEST(ExceptionDispatch, TheButtonIsTheSender) {
  TForm1 form(Application);
  // Text that is no number makes the button's handler throw.
  QtWidget(form.Edit1)->setText(QStringLiteral("abc"));
  std::vector<TObject*> senders;
  // The hook also keeps a modal box from opening; no watcher exists here to dismiss one, and
  // click() would not return.
  Application->OnException = [&](TObject* from, const Exception&) { senders.push_back(from); };
  QtWidget(form.Button1)->click();
  Application->OnException = nullptr;
  EXPECT_EQ(senders, std::vector<TObject*>({form.Button1}));
}

// Qt reads this variable while the application object is being constructed, so it must be set
// before that. A ratio of 1.0 shows that it took effect.
TEST(ApplicationStartUp, QtDoesNotScaleTheLayoutASecondTime) {
  EXPECT_EQ(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
  EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

// Case is ignored because Qt can keep substitute names in lower case.
TEST(ApplicationStartUp, TheSongFaceStandsInForTheStoredName) {
  EXPECT_TRUE(QFont::substitutes(QString::fromUtf8("宋体"))
                  .contains("AR PL SungtiL GB", Qt::CaseInsensitive));
}

// The test's main gives the application "-reverse" and another argument.
TEST(ApplicationStartUp, NoCommandLineReachesTheToolkit) {
  // The one argument left is the program name. "-reverse" is an option of Qt itself that turns the
  // layout right to left, so the direction shows whether Qt saw it.
  EXPECT_EQ(QCoreApplication::arguments().size(), 1);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

class LocaleChangeTest : public ::testing::Test {
 protected:
  // The separator is shared by the whole process, and a comma left behind would change how later
  // tests read and write numbers.
  void TearDown() override { SetDecimalSeparator('.'); }
  // Some separator other than the one the settings give.
  static char Other(char separator) { return separator == ',' ? '.' : ','; }
};

TEST_F(LocaleChangeTest, TheApplicationReReadsTheDecimalSeparator) {
  const char setting = ReadDecimalSeparator();
  // Starting from a wrong value makes the check meaningful: with '.' in the settings the separator
  // becomes ',', and only handling the event can bring '.' back.
  SetDecimalSeparator(Other(setting));
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(DecimalSeparator(), setting);
}

TEST_F(LocaleChangeTest, TheFormReReadsTheDecimalSeparator) {
  TForm1 form(Application);
  const char setting = ReadDecimalSeparator();
  SetDecimalSeparator(Other(setting));
  QEvent change(QEvent::LocaleChange);
  // Sent to the form's widget and not to the application object, so this exercises the form's own
  // handling. sendEvent delivers before it returns, so no wait is needed.
  QCoreApplication::sendEvent(QtWidget(&form), &change);
  EXPECT_EQ(DecimalSeparator(), setting);
}

}  // namespace
