// The client area scrolls over the controls when it is smaller than they
// need; nothing moves or grows with the window.
#include <QScrollArea>
#include <QScrollBar>

#include "form_fixture.h"

namespace {

using ScrollTest = FormTest;

struct ClientSize {
  QSize size;
  bool horizontal;
  bool vertical;
};

// The controls reach 689 to the right (GroupBox2) and 249 down (Button1);
// a bar that appears takes room from the other direction.
const ClientSize kSizes[] = {
    {{689, 249}, false, false}, {{688, 249}, true, true},  {{689, 248}, true, true},
    {{800, 200}, false, true},  {{600, 400}, true, false}, {{1000, 600}, false, false},
    {{200, 100}, true, true},
};

TEST_F(ScrollTest, ScrollBarsExactlyWhenTheClientIsSmallerThanTheControls) {
  const QRect groupBox2 = QtWidget(Form().GroupBox2)->geometry();
  const QRect button1 = QtWidget(Form().Button1)->geometry();
  for (const ClientSize& client : kSizes) {
    SCOPED_TRACE(testing::Message() << client.size.width() << "x" << client.size.height());
    Window().resize(client.size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == client.size; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Window().ScrollArea()->geometry(), Window().rect());
    EXPECT_EQ(Window().ScrollArea()->horizontalScrollBar()->isVisible(), client.horizontal);
    EXPECT_EQ(Window().ScrollArea()->verticalScrollBar()->isVisible(), client.vertical);
    EXPECT_EQ(Window().Canvas()->size(), QSize(689, 249));
    EXPECT_EQ(QtWidget(Form().GroupBox2)->geometry(), groupBox2);
    EXPECT_EQ(QtWidget(Form().Button1)->geometry(), button1);
  }
}

TEST_F(ScrollTest, FocusMovesScrollTheFocusedControlIntoView) {
  Window().resize(300, 150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == QSize(300, 150); }));
  QCoreApplication::processEvents();
  QWidget* viewport = Window().ScrollArea()->viewport();
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  Key(Qt::Key_Tab);
  for (int step = 0; step < 16; ++step) {
    QWidget* focused = QApplication::focusWidget();
    SCOPED_TRACE(focused->objectName().toStdString());
    const QRect shown(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
    EXPECT_TRUE(viewport->rect().contains(shown));
    Key(Qt::Key_Tab, step < 8 ? Qt::NoModifier : Qt::ShiftModifier);
  }
  // Focus set by the program, not by Tab, scrolls as well.
  QtWidget(Form().Edit1)->setFocus(Qt::OtherFocusReason);
  QtWidget(Form().Edit7)->setFocus(Qt::OtherFocusReason);
  const QRect shown(QtWidget(Form().Edit7)->mapTo(viewport, QPoint(0, 0)),
                    QtWidget(Form().Edit7)->size());
  EXPECT_TRUE(viewport->rect().contains(shown));
}

}  // namespace
