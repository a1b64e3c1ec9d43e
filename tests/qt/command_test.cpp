// What a press of the button does to the fields, and how a failure reaches
// the user.
#include <QWindow>

#include "box_watcher.h"
#include "form_fixture.h"
#include "tests/common/worked_runs.h"

namespace {

// The parameter is a reference to an array of exactly four, so a list of another length does not
// compile.
QStringList Texts(const char* const (&texts)[4]) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

using CommandTest = FormTest;

// All runs use the same form, so each one also has to replace the results of the run before. The
// last check shows that a press does not rewrite the first input in another format.
TEST_F(CommandTest, APressFillsTheFourResults) {
  for (const TWorkedRun& run : kWorkedRuns) {
    SCOPED_TRACE(run.inputs[0]);
    SetInputs(run.inputs[0], run.inputs[1], run.inputs[2]);
    BoxWatcher watcher;
    Press();
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Outputs(), Texts(run.outputs));
    EXPECT_EQ(QtWidget(Form().Edit1)->text(), QString::fromUtf8(run.inputs[0]));
  }
}

TEST_F(CommandTest, TypedOutputsAreReplacedByTheNextRun) {
  QTest::mouseClick(QtWidget(Form().Edit4), Qt::LeftButton);
  QTest::keyClicks(QtWidget(Form().Edit4), QStringLiteral("typed"));
  EXPECT_EQ(QtWidget(Form().Edit4)->text(), QStringLiteral("typed"));
  // No inputs are set here: the comparison relies on the form's starting values giving the outputs
  // of the first worked run.
  Press();
  EXPECT_EQ(Outputs(), Texts(kWorkedRuns[0].outputs));
}

// QLineEdit's setText moves the cursor to the end and drops the selection even when the text is
// the same. A cursor still at 3 and a selection still in place therefore show that an unchanged
// result is not written again.
TEST_F(CommandTest, ASecondPressLeavesUnchangedFieldsUntouched) {
  Press();
  QtWidget(Form().Edit4)->setCursorPosition(3);
  QtWidget(Form().Edit7)->setSelection(0, 1);
  Press();
  EXPECT_EQ(Outputs(), Texts(kWorkedRuns[0].outputs));
  EXPECT_EQ(QtWidget(Form().Edit4)->cursorPosition(), 3);
  EXPECT_EQ(QtWidget(Form().Edit7)->selectionStart(), 0);
  EXPECT_EQ(QtWidget(Form().Edit7)->selectionLength(), 1);
}

struct Failure {
  const char* inputs[3];
  const char* message;
};

// The value 1e39 is above the largest single-precision number, about 3.4e38, though TextToExtended
// accepts it. In the row where "abc" follows it the overflow is reported, so the first field is
// converted and range-checked before the second is read. The quoted text keeps its spaces.
const Failure kFailures[] = {
    {{"abc", "1", "1"}, "'abc' is not a valid floating point value."},
    {{"1", "", "1"}, "'' is not a valid floating point value."},
    {{"1", "1", " 1,5 "}, "' 1,5 ' is not a valid floating point value."},
    {{"1", "1", "0"}, "Floating point division by zero."},
    {{"1e39", "abc", "1"}, "Floating point overflow."},
    {{"1", "1", "1e39"}, "Floating point overflow."},
};

TEST_F(CommandTest, AFailureIsShownAndChangesNoField) {
  Press();  // outputs hold a result that a failure must leave alone
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.message);
    SetInputs(failure.inputs[0], failure.inputs[1], failure.inputs[2]);
    // Taken after the inputs are set, so the later comparison covers them as well as the outputs.
    const QStringList before = Fields();
    BoxWatcher watcher;
    Press();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.text, QString::fromUtf8(failure.message));
    EXPECT_EQ(box.caption, QString::fromStdString(Application->Title()));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>({QMessageBox::Ok}));
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    EXPECT_EQ(box.textFormat, Qt::PlainText);
    EXPECT_EQ(Fields(), before);
    EXPECT_TRUE(Window().isVisible());
  }
  // The window stays usable, from the same floating-point state.
  SetInputs("1", "1", "1");
  // The fields still hold the first press's results, which equal those expected below. Emptying
  // one makes sure that this press really writes.
  QtWidget(Form().Edit4)->clear();
  BoxWatcher watcher;
  Press();
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_EQ(Outputs(), Texts(kWorkedRuns[0].outputs));
}

TEST_F(CommandTest, MathErrorNoticesComeInOrderAndTheRunGoesOn) {
  SetInputs("-1", "1", "1");
  int blockedPresses = 0;
  // While a notice is open the window takes no input: a click on the button
  // would start a second run and a third notice.
  BoxWatcher watcher([&](QDialog&) {
    // The click enters through the window's native handle, at the button's centre in window
    // coordinates, so it meets Qt's modal blocking as real input would.
    const QPoint centre =
        QtWidget(Form().Button1)->mapTo(&Window(), QtWidget(Form().Button1)->rect().center());
    QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    ++blockedPresses;
  });
  Press();
  ASSERT_EQ(watcher.Seen().size(), 2u);
  // Shows that the callback ran for both notices, so the blocked click was really tried each time.
  EXPECT_EQ(blockedPresses, 2);
  EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("pow: DOMAIN error"));
  EXPECT_EQ(watcher.Seen()[1].text, QStringLiteral("pow: OVERFLOW error"));
  for (const SeenBox& notice : watcher.Seen()) {
    // Notices carry the executable's file name, whereas exception boxes carry the title; the two
    // happen to be equal for this program.
    EXPECT_EQ(notice.caption, QString::fromStdString(FileNameOfPath(ExecutablePath())));
    EXPECT_EQ(notice.caption, QStringLiteral("window_test"));
    EXPECT_EQ(notice.icon, QMessageBox::Critical);
    EXPECT_EQ(notice.buttons, std::vector<QMessageBox::StandardButton>({QMessageBox::Ok}));
    EXPECT_EQ(notice.modality, Qt::ApplicationModal);
  }
  // The errors do not abort the run: all four outputs are still written, with NAN and INF as plain
  // text.
  EXPECT_EQ(Outputs(), QStringList({"NAN", "INF", "NAN", "-1"}));
  EXPECT_EQ(QApplication::focusWidget(), QtWidget(Form().Button1));
}

TEST_F(CommandTest, OutputsUseTheDecimalSeparatorInForce) {
  SetDecimalSeparator(',');
  // Whole numbers contain no separator, so these inputs stay valid with the comma in force and
  // only the output side is tested.
  SetInputs("1", "1", "1");
  Press();
  EXPECT_EQ(QtWidget(Form().Edit6)->text(), QStringLiteral("0,159999996423721"));
  // The setting does not belong to the form and would outlast it.
  SetDecimalSeparator('.');
}

}  // namespace
