// The fields' single undo level, and that Qt's own history does not pile up
// behind it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/qt/controls.h"
#include "forms/qt/widgets.h"
#include "ui/Unit1.h"

namespace {

// Edit1 of the window, entered by Tab with its text "1" set by the program.
class EditUndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm1>(Application);
    form_->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form_.get())));
    edit_ = QtWidget(form_->Edit1);
    edit_->setText(QStringLiteral("1"));
    QtWidget(form_->Edit2)->setFocus(Qt::TabFocusReason);
    edit_->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->hasFocus(); }));
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    form_.reset();
    QCoreApplication::processEvents();
  }

  TEditWidget& Edit() { return *edit_; }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(edit_, key, modifiers);
    QCoreApplication::processEvents();
  }

  void Type(const char* text) {
    QTest::keyClicks(edit_, QString::fromUtf8(text));
    QCoreApplication::processEvents();
  }

  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }

 private:
  std::unique_ptr<TForm1> form_;
  TEditWidget* edit_ = nullptr;
};

TEST_F(EditUndoTest, UndoTogglesBetweenTheLastTwoTexts) {
  // The text the program set cannot be undone.
  EXPECT_FALSE(Edit().CanUndo());
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("1"));

  // Focus by Tab selected "1"; typing replaces it in one run.
  Type("2.5");
  EXPECT_EQ(Edit().text(), QStringLiteral("2.5"));
  ASSERT_TRUE(Edit().CanUndo());
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("1"));
  EXPECT_EQ(Edit().selectedText(), QStringLiteral("1"));
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("2.5"));
  EXPECT_EQ(Edit().selectedText(), QStringLiteral("2.5"));
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("1"));
  EXPECT_TRUE(Edit().isModified());
}

TEST_F(EditUndoTest, OnlyTheLastEditIsKept) {
  Type("12");
  Key(Qt::Key_Home);  // a caret move ends the run of typing
  Type("-");
  Key(Qt::Key_End);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Edit().text(), QStringLiteral("-1"));
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("-12"));
  EXPECT_EQ(Edit().selectedText(), QStringLiteral("2"));
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("-1"));
  EXPECT_EQ(Edit().cursorPosition(), 2);
  EXPECT_FALSE(Edit().hasSelectedText());
}

TEST_F(EditUndoTest, RedoKeysDoNothing) {
  Type("7");
  for (const QKeyCombination key :
       {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z}) {
    Key(key.key(), key.keyboardModifiers());
    EXPECT_EQ(Edit().text(), QStringLiteral("7"));
  }
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("1"));
  for (const QKeyCombination key :
       {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z}) {
    Key(key.key(), key.keyboardModifiers());
    EXPECT_EQ(Edit().text(), QStringLiteral("1"));
  }
}

TEST_F(EditUndoTest, TheProgramsTextEmptiesTheUndoLevel) {
  Type("3");
  ASSERT_TRUE(Edit().CanUndo());
  Edit().setText(QStringLiteral("4"));
  EXPECT_FALSE(Edit().CanUndo());
  Undo();
  EXPECT_EQ(Edit().text(), QStringLiteral("4"));
}

TEST_F(EditUndoTest, TheMenusUndoIsTheSameToggleAndRedoIsGone) {
  Type("9");
  const std::unique_ptr<QMenu> menu(Edit().CreateContextMenu());
  QAction* undo = nullptr;
  QAction* redo = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text().startsWith(QStringLiteral("&Undo"))) undo = action;
    if (action->text().startsWith(QStringLiteral("&Redo"))) redo = action;
  }
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(redo == nullptr || !redo->isVisible());
  EXPECT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(Edit().text(), QStringLiteral("1"));
  undo->trigger();
  EXPECT_EQ(Edit().text(), QStringLiteral("9"));
}

// The menu's entries as a person sees them: text (or a line for a
// separator) and whether it can be chosen.
std::vector<std::pair<QString, bool>> Entries(const QMenu& menu) {
  std::vector<std::pair<QString, bool>> entries;
  for (const QAction* action : menu.actions()) {
    if (!action->isVisible()) continue;
    entries.emplace_back(action->isSeparator() ? QStringLiteral("----") : action->text(),
                         action->isEnabled());
  }
  return entries;
}

struct MenuCase {
  const char* what;
  const char* text;
  int selectionStart;
  int selectionLength;
  const char* clipboard;
};

// Ours is the toolkit's own menu for the same field, Redo left out.
TEST_F(EditUndoTest, TheMenuIsTheToolkitsWithoutRedo) {
  const MenuCase cases[] = {
      {"part selected, clipboard full", "12345", 1, 2, "x"},
      {"nothing selected, clipboard empty", "12345", 0, 0, ""},
      {"all selected", "12345", 0, 5, "x"},
      {"empty field", "", 0, 0, "x"},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    QLineEdit plain;
    for (QLineEdit* field : {static_cast<QLineEdit*>(&Edit()), &plain}) {
      field->setText(QString::fromUtf8(c.text));
      field->setSelection(c.selectionStart, c.selectionLength);
    }
    const std::unique_ptr<QMenu> ours(Edit().CreateContextMenu());
    const std::unique_ptr<QMenu> toolkits(plain.createStandardContextMenu());
    std::vector<std::pair<QString, bool>> expected = Entries(*toolkits);
    ASSERT_GE(expected.size(), 2u);
    ASSERT_TRUE(expected[1].first.startsWith(QStringLiteral("&Redo")));
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(Entries(*ours), expected);
  }
}

TEST_F(EditUndoTest, TheMenusEntriesDoWhatTheySay) {
  const auto choose = [&](const char* prefix) {
    const std::unique_ptr<QMenu> menu(Edit().CreateContextMenu());
    for (QAction* action : menu->actions()) {
      if (action->text().startsWith(QString::fromUtf8(prefix))) {
        action->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no entry " << prefix;
  };
  Edit().setText(QStringLiteral("12345"));
  Edit().setSelection(1, 2);
  choose("Cu&t");
  EXPECT_EQ(Edit().text(), QStringLiteral("145"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("23"));
  choose("&Undo");
  EXPECT_EQ(Edit().text(), QStringLiteral("12345"));
  Edit().setSelection(0, 1);
  choose("&Copy");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1"));
  choose("Delete");
  EXPECT_EQ(Edit().text(), QStringLiteral("2345"));
  choose("&Paste");
  EXPECT_EQ(Edit().text(), QStringLiteral("12345"));
  choose("Select All");
  EXPECT_EQ(Edit().selectedText(), QStringLiteral("12345"));
}

// Replacing a long text again and again: each paste records every removed
// and inserted character in Qt's history until the field drops it.
TEST_F(EditUndoTest, QtsHistoryIsDroppedAfterEveryChange) {
  for (int i = 0; i < 50; ++i) {
    QApplication::clipboard()->setText(QString(1000, QChar(u'0' + i % 10)));
    Key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Edit(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Edit().isUndoAvailable());  // recorded until the reset runs
    QCoreApplication::processEvents();
    EXPECT_FALSE(Edit().isUndoAvailable());
    EXPECT_FALSE(Edit().isRedoAvailable());
    EXPECT_TRUE(Edit().CanUndo());
  }
  // Qt's undo finds nothing; ours goes back exactly one paste.
  Edit().QLineEdit::undo();
  EXPECT_EQ(Edit().text(), QString(1000, u'9'));
  Undo();
  EXPECT_EQ(Edit().text(), QString(1000, u'8'));
}

// Dropping the history leaves text, caret, selection, scrolling and the
// modified flag exactly as they were: the field looks the same.
TEST_F(EditUndoTest, DroppingTheHistoryChangesNothingVisible) {
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // the caret always drawn
  Edit().setText(QString(60, u'5') + QString(60, u'6'));
  Edit().setCursorPosition(70);
  Type("x");  // scrolled to show the caret in the middle
  struct State {
    QString text;
    int cursor, start;
    QString selected;
    bool modified;
  };
  const auto state = [&] {
    return State{Edit().text(), Edit().cursorPosition(), Edit().selectionStart(),
                 Edit().selectedText(), Edit().isModified()};
  };
  Edit().setSelection(75, -4);
  QTest::keyClick(&Edit(), Qt::Key_Y);  // replaces the selection; reset still queued
  Edit().setSelection(75, -4);
  const State before = state();
  const QImage shown = Edit().grab().toImage();
  ASSERT_TRUE(Edit().isUndoAvailable());
  QCoreApplication::processEvents();
  ASSERT_FALSE(Edit().isUndoAvailable());
  const State after = state();
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.start, before.start);
  EXPECT_EQ(after.selected, before.selected);
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_EQ(Edit().grab().toImage(), shown);
  QApplication::setCursorFlashTime(flashTime);
}

}  // namespace
