// The form, the application and their displays on a fake toolkit: what
// forms/ decides and tells the toolkit, with no toolkit in the process.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_toolkit.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/message_box.h"
#include "runtime/exceptions.h"
#include "runtime/executable_path.h"
#include "runtime/math_library.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The program's own form description under a form class of the test's.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner, "TForm1", kMethods) {}
  void Button1Click(TObject*) {
    ++clicks;
    if (fail) throw Exception("it failed");
  }
  int clicks = 0;
  bool fail = false;

 private:
  static const TPublishedMethod kMethods[1];
};

const TPublishedMethod TTestForm::kMethods[1] = {
    {"Button1Click", static_cast<TNotifyEvent>(&TTestForm::Button1Click)}};

class FormOnFakeToolkit : public ::testing::Test {
 protected:
  FormOnFakeToolkit() {
    toolkit_.resources["rcdata/TFORM1"] = ReadFile(TURBCALC_FORM_DESCRIPTION);
    application_.CreateForm(form_);
    peer_ = toolkit_.form;
  }

  TFakeControlPeer& Control(std::string_view name) const { return *peer_->Control(name); }
  std::string Focused() const {
    return peer_->Focused() != nullptr ? peer_->Focused()->Name() : std::string("none");
  }
  // Tab (or Shift+Tab) `times` times, the focused control's name after each.
  std::vector<std::string> Tabs(int times, bool backward) {
    std::vector<std::string> names;
    for (int i = 0; i < times; ++i) {
      form_->CycleFocus(backward);
      names.push_back(Focused());
    }
    return names;
  }

  TFakeToolkit toolkit_;
  char name_[32] = "/opt/x/Fake.Program";
  char* argv_[2] = {name_, nullptr};
  TApplication application_{1, argv_, toolkit_};
  TTestForm* form_ = nullptr;
  TFakeFormPeer* peer_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(FormOnFakeToolkit, TheApplicationPeerIsToldItsMainForm) {
  ASSERT_NE(toolkit_.application, nullptr);
  EXPECT_EQ(toolkit_.application->mainForm, &form_->Peer());
  EXPECT_EQ(application_.MainForm(), form_);
  // A second form is no main window.
  TTestForm* other = nullptr;
  application_.CreateForm(other);
  EXPECT_EQ(toolkit_.application->mainForm, &form_->Peer());
}

TEST_F(FormOnFakeToolkit, TheCycleIsTheTabOrderWithoutGroupBoxes) {
  const Names cycle = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Button1"};
  EXPECT_EQ(peer_->TabOrder(), cycle);
  EXPECT_EQ(peer_->Extent(), (TSize{689, 249}));
  application_.Run();
  EXPECT_EQ(Focused(), "Edit1");
  EXPECT_EQ(Tabs(8, false),
            Names({"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Button1", "Edit1"}));
  EXPECT_EQ(Tabs(2, true), Names({"Button1", "Edit7"}));
}

TEST_F(FormOnFakeToolkit, TabSkipsWhatCannotTakeTheFocus) {
  application_.Run();
  Control("Edit2").canFocus = false;
  Control("Edit3").canFocus = false;
  EXPECT_EQ(Tabs(1, false), Names({"Edit4"}));
  EXPECT_EQ(Tabs(1, true), Names({"Edit1"}));
  for (const char* name : {"Edit1", "Edit4", "Edit5", "Edit6", "Edit7", "Button1"}) {
    Control(name).canFocus = false;
  }
  EXPECT_FALSE(form_->CycleFocus(false));
  EXPECT_EQ(Focused(), "Edit1");
}

TEST_F(FormOnFakeToolkit, TabFromNoFocusStartsAtEitherEnd) {
  EXPECT_EQ(Tabs(1, true), Names({"Button1"}));
  peer_->MoveFocus(nullptr, TFocusCause::Mouse);
  EXPECT_EQ(Tabs(1, false), Names({"Edit1"}));
}

TEST_F(FormOnFakeToolkit, OnlyKeyboardEntrySelectsAll) {
  application_.Run();
  EXPECT_EQ(Control("Edit1").selectAllCalls, 1);  // the opening focus
  form_->CycleFocus(false);
  EXPECT_EQ(Control("Edit2").selectAllCalls, 1);
  peer_->MoveFocus(&Control("Edit3"), TFocusCause::Mouse);
  EXPECT_EQ(Control("Edit3").selectAllCalls, 0);
  peer_->MoveFocus(nullptr, TFocusCause::Mouse);
  peer_->MoveFocus(&Control("Edit3"), TFocusCause::Returning);
  EXPECT_EQ(Control("Edit3").selectAllCalls, 0);
  EXPECT_EQ(form_->FocusedControl(), &Control("Edit3").Control());
}

TEST_F(FormOnFakeToolkit, TheButtonIsMarkedDefaultWhileFocused) {
  application_.Run();
  EXPECT_FALSE(Control("Button1").defaultMarked.has_value());
  form_->CycleFocus(true);
  EXPECT_EQ(Control("Button1").defaultMarked, true);
  form_->CycleFocus(false);
  EXPECT_EQ(Control("Button1").defaultMarked, false);
  EXPECT_FALSE(Control("Edit1").defaultMarked.has_value());
  peer_->MoveFocus(&Control("Button1"), TFocusCause::Mouse);
  EXPECT_EQ(Control("Button1").defaultMarked, true);
}

TEST_F(FormOnFakeToolkit, AFocusedControlIsScrolledIntoView) {
  // A client area of 300 x 150 over the surface: Edit7 lies in GroupBox2
  // at 400 + 152, 32 + 168.
  peer_->view = TSize{300, 150};
  application_.Run();
  // The opening focus, Edit1 at 48 + 164 = 212 to 321: its right edge.
  EXPECT_EQ(peer_->scrolled, (TPoint{21, 0}));
  EXPECT_EQ(peer_->scrollCalls, 1);
  peer_->MoveFocus(&Control("Edit7"), TFocusCause::Mouse);
  EXPECT_EQ(peer_->scrolled, (TPoint{361, 72}));
  // Already in view: nothing scrolls.
  peer_->MoveFocus(&Control("Edit6"), TFocusCause::Keyboard);
  form_->CycleFocus(false);
  EXPECT_EQ(peer_->scrollCalls, 2);
  // Button1 (128, 208; 145 x 41) by its bottom, then Edit1 (212, 56) by
  // its top, each with the least scrolling.
  form_->CycleFocus(false);
  EXPECT_EQ(Focused(), "Button1");
  EXPECT_EQ(peer_->scrolled, (TPoint{128, 99}));
  form_->CycleFocus(false);
  EXPECT_EQ(peer_->scrolled, (TPoint{128, 56}));
}

TEST_F(FormOnFakeToolkit, ClosingTheMainWindowEndsTheLoop) {
  form_->Closed();
  EXPECT_EQ(toolkit_.application->quits, 1);
}

TEST_F(FormOnFakeToolkit, AnExceptionFromAClickReachesTheDisplay) {
  form_->fail = true;
  Control("Button1").Control().Clicked();
  EXPECT_EQ(form_->clicks, 1);
  // The title is the executable's (this test's) name; the full stop added.
  const std::vector<std::string>& calls = toolkit_.application->boxes.calls;
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[4], "box " + application_.Title() + ": it failed.");
}

TEST_F(FormOnFakeToolkit, AMathErrorShowsTheNoticeWithTheFileName) {
  rtl::ReportMathError(1, "pow", -1.0, 0.5, 0.0);
  EXPECT_EQ(toolkit_.application->boxes.calls,
            Names({"focus", "windows", "measure 640",
                   "notice " + FileNameOfPath(ExecutablePath()) + ": pow: DOMAIN error",
                   "windows back", "focus back"}));
}

TEST_F(FormOnFakeToolkit, AMissingDescriptionIsReportedByName) {
  toolkit_.resources.clear();
  try {
    TTestForm form(&application_);
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource TForm1 not found");
  }
}

// The exception display and the notice: the order of what is done around
// the box, and which box a text gets.
class MessageBoxOrder : public ::testing::Test {
 protected:
  TFakeMessageBoxes boxes_;
};

TEST_F(MessageBoxOrder, TheDisplayUndoesInTheOppositeOrder) {
  ShowStopBox(boxes_, "Title", "short");
  EXPECT_EQ(boxes_.calls, Names({"focus", "monitor", "windows", "measure 640", "box Title: short",
                                 "windows back", "monitor back", "focus back"}));
}

TEST_F(MessageBoxOrder, TheNoticeMovesNoWindow) {
  ShowMathErrorNotice(boxes_, "Fake.exe", "pow: DOMAIN error");
  EXPECT_EQ(boxes_.calls,
            Names({"focus", "windows", "measure 640", "notice Fake.exe: pow: DOMAIN error",
                   "windows back", "focus back"}));
}

TEST_F(MessageBoxOrder, ATextTooTallGetsTheLargeBoxSizedToIt) {
  // 640 / 8 = 80 units a line, 16 high: 22 lines are more than 1024 / 3.
  const std::string text(80 * 22, 'x');
  ShowStopBox(boxes_, "Title", text);
  EXPECT_EQ(boxes_.calls, Names({"focus", "monitor", "windows", "measure 640", "measure large 700",
                                 "large box", "windows back", "monitor back", "focus back"}));
  // 1760 units at 700 / 8 = 87 a line: 21 lines.
  ASSERT_TRUE(boxes_.largeArea.has_value());
  EXPECT_EQ(*boxes_.largeArea, (TLargeBoxArea{{700, 21 * 16}, false}));
}

TEST_F(MessageBoxOrder, ALongTextIsNeverMeasuredForTheMessageBox) {
  ShowStopBox(boxes_, "Title", std::string(kMessageBoxMaxLength + 1, 'x'));
  EXPECT_EQ(boxes_.calls[3], "measure large 700");
  boxes_.calls.clear();
  ShowStopBox(boxes_, "Title", std::string(kMessageBoxMaxLength, 'x'));
  EXPECT_EQ(boxes_.calls[3], "measure 640");
}

TEST_F(MessageBoxOrder, AVeryLongTextGetsTheLargestAreaUnmeasured) {
  ShowStopBox(boxes_, "Title", std::string(kLargeBoxMeasuredLength + 1, 'x'));
  EXPECT_EQ(boxes_.calls[3], "large box");
  EXPECT_EQ(*boxes_.largeArea, (TLargeBoxArea{{700, 602}, true}));
}

TEST_F(MessageBoxOrder, WithoutAScreenTheMessageBoxShowsIt) {
  boxes_.workArea.reset();
  ShowStopBox(boxes_, "Title", std::string(kLargeBoxMeasuredLength + 1, 'x'));
  EXPECT_EQ(boxes_.calls[3].substr(0, 10), "box Title:");
}

}  // namespace
