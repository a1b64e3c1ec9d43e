// Messages too large for a box's label: the whole text, in a box that fits
// on the screen and is dismissed like any other.
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "box_watcher.h"
#include "form_fixture.h"
#include "forms/message_box.h"

namespace {

// The conversion error for a field that holds `input`.
std::string NotAFloat(const std::string& input) {
  return "'" + input + "' is not a valid floating point value";
}

const std::string kMillion(1000000, 'x');

// Compared without printing: a failure would print the texts.
void ExpectShownWholeOnTheScreen(const SeenBox& box, const QString& message) {
  EXPECT_EQ(box.text.size(), message.size());
  EXPECT_TRUE(box.text == message);
  EXPECT_EQ(box.shown.size(), message.size());
  EXPECT_TRUE(box.shown == message);
  EXPECT_TRUE(box.available.contains(box.frame))
      << "frame " << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x"
      << box.frame.height() << ", screen " << box.available.width() << "x"
      << box.available.height();
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>({QMessageBox::Ok}));
  EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

// Whether the end of the text is in view in the text area.
bool EndInView(const QPlainTextEdit& area) {
  QTextCursor end(area.document());
  end.movePosition(QTextCursor::End);
  return area.viewport()->rect().contains(area.cursorRect(end));
}

TEST(LongMessage, AMillionCharactersAreShownWholeSelectableAndScrollable) {
  const QString message = QString::fromStdString(NotAFloat(kMillion) + ".");
  QApplication::clipboard()->clear();
  BoxWatcher watcher([&](QDialog& box) {
    auto* area = box.findChild<QPlainTextEdit*>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_EQ(area->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(EndInView(*area));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_TRUE(EndInView(*area));
    // Selected and copied, it is the message, without a break added.
    area->setFocus();
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == message);
  });
  Application->ShowException(EConvertError(NotAFloat(kMillion)));
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_TRUE(watcher.Seen()[0].inTextArea);
  EXPECT_EQ(watcher.Seen()[0].caption, QStringLiteral("window_test"));
  ExpectShownWholeOnTheScreen(watcher.Seen()[0], message);
}

QString Repeated(const QString& piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct LargeText {
  const char* what;
  QString text;
  bool scrolls;
};

TEST(LongMessage, TextsTooLargeForTheLabelGoToATextAreaThatFits) {
  const LargeText cases[] = {
      {"one word wider than half the screen", QString(150, QLatin1Char('y')), false},
      {"many short lines", Repeated(QStringLiteral("line\n"), 200) + QStringLiteral("end"), true},
      {"a few thousand characters of words", Repeated(QStringLiteral("word "), 600), true},
      {"wide characters", Repeated(QString::fromUtf8("计算"), 3000), true},
      {"just over the measured length", QString(20001, QLatin1Char('z')), true},
  };
  for (const LargeText& c : cases) {
    SCOPED_TRACE(c.what);
    bool scrollBar = true;
    bool endInView = false;
    BoxWatcher watcher([&](QDialog& box) {
      auto* area = box.findChild<QPlainTextEdit*>();
      ASSERT_NE(area, nullptr);
      scrollBar = area->verticalScrollBar()->isVisible();
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      endInView = EndInView(*area);
    });
    ShowStopBox(Application->Peer().MessageBoxes(), "caption", c.text.toStdString());
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen()[0].inTextArea);
    ExpectShownWholeOnTheScreen(watcher.Seen()[0], c.text);
    EXPECT_EQ(scrollBar, c.scrolls);
    EXPECT_TRUE(endInView);
  }
}

TEST(LongMessage, EverydayMessagesStayInTheLabel) {
  const char* const messages[] = {
      "'abc' is not a valid floating point value.",
      "Floating point division by zero.",
      "pow: DOMAIN error",
      "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' is not a valid floating point value.",
      "two\nlines",
  };
  for (const char* message : messages) {
    SCOPED_TRACE(message);
    bool hasTextArea = true;
    BoxWatcher watcher(
        [&](QDialog& box) { hasTextArea = box.findChild<QPlainTextEdit*>() != nullptr; });
    ShowStopBox(Application->Peer().MessageBoxes(), "caption", message);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_FALSE(hasTextArea);
    EXPECT_EQ(watcher.Seen()[0].shown, QString::fromUtf8(message));
    ExpectShownWholeOnTheScreen(watcher.Seen()[0], QString::fromUtf8(message));
  }
}

TEST(LongMessage, EnterAndEscDismissTheBoxWhereverTheFocusIs) {
  const std::string text = NotAFloat(std::string(5000, 'x')) + ".";
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    for (const bool inTextArea : {false, true}) {
      SCOPED_TRACE(testing::Message() << "key " << key << (inTextArea ? " in the text" : ""));
      bool onOk = false;
      bool dismissed = false;
      BoxWatcher watcher([&](QDialog& box) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        onOk = QApplication::focusWidget() == OkButton(box);
        if (inTextArea) box.findChild<QPlainTextEdit*>()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), key);
        dismissed = !box.isVisible();
      });
      ShowStopBox(Application->Peer().MessageBoxes(), "caption", text);
      ASSERT_EQ(watcher.Seen().size(), 1u);
      EXPECT_TRUE(onOk);
      EXPECT_TRUE(dismissed);
    }
  }
}

using LongInputTest = FormTest;

TEST_F(LongInputTest, APastedMillionCharactersAreQuotedWholeAndTheWindowGoesOn) {
  const QString input = QString::fromStdString(kMillion);
  QApplication::clipboard()->setText(input);
  ASSERT_EQ(QApplication::focusWidget(), QtWidget(Form().Edit1));
  QTest::keyClick(QtWidget(Form().Edit1), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(QtWidget(Form().Edit1)->text().size(), input.size());
  {
    BoxWatcher watcher;
    Press();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(watcher.Seen()[0].inTextArea);
    EXPECT_EQ(watcher.Seen()[0].caption, QString::fromStdString(Application->Title()));
    ExpectShownWholeOnTheScreen(watcher.Seen()[0],
                                QString::fromStdString(NotAFloat(kMillion) + "."));
    EXPECT_TRUE(QtWidget(Form().Edit1)->text() == input);
  }
  SetInputs("1", "1", "1");
  BoxWatcher watcher;
  Press();
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_EQ(Outputs(),
            QStringList({"0.0383999980986118", "0.00123645609710366", "0.159999996423721", "1"}));
}

}  // namespace
