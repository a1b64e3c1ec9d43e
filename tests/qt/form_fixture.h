// A freshly built main window, shown and active, for each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "forms/application.h"
#include "forms/qt/application.h"
#include "forms/qt/widgets.h"
#include "runtime/decimal_separator.h"
#include "runtime/executable_path.h"
#include "ui/Unit1.h"

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    form_ = std::make_unique<TForm1>(Application);
    form_->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form_.get())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
  }

  void TearDown() override {
    form_.reset();
    QCoreApplication::processEvents();
  }

  TForm1& Form() { return *form_; }
  // Its window as Qt has it.
  TFormWindow& Window() { return *QtWidget(form_.get()); }

  // A key as the user types it: to whatever has the focus.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Settle();
  }

  // After a box the window system activates the window again, and the focus
  // returns, a moment later.
  static void Settle() {
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::activeWindow() != nullptr && QApplication::focusWidget(); },
        2000));
  }

  void SetInputs(const char* velocity, const char* length, const char* viscosity) {
    QtWidget(Form().Edit1)->setText(QString::fromUtf8(velocity));
    QtWidget(Form().Edit2)->setText(QString::fromUtf8(length));
    QtWidget(Form().Edit3)->setText(QString::fromUtf8(viscosity));
  }

  QStringList Fields() {
    QStringList texts;
    for (QLineEdit* edit : {QtWidget(Form().Edit1), QtWidget(Form().Edit2), QtWidget(Form().Edit3),
                            QtWidget(Form().Edit4), QtWidget(Form().Edit5), QtWidget(Form().Edit6),
                            QtWidget(Form().Edit7)}) {
      texts << edit->text();
    }
    return texts;
  }

  QStringList Outputs() {
    return {QtWidget(Form().Edit4)->text(), QtWidget(Form().Edit5)->text(),
            QtWidget(Form().Edit6)->text(), QtWidget(Form().Edit7)->text()};
  }

  // A mouse click on the button, which also moves the focus to it.
  void Press() {
    QTest::mouseClick(QtWidget(Form().Button1), Qt::LeftButton);
    Settle();
  }

 private:
  std::unique_ptr<TForm1> form_;
};
