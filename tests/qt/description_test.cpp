// Loading a form description: found by class name, bound by name, and every
// fault reported instead of building half a window.
#include <QtGlobal>

#include "box_watcher.h"
#include "form_fixture.h"

// Outside any namespace: the resource macros declare the functions they call.
static void UnregisterFormDescriptions() { Q_CLEANUP_RESOURCE(turbcalc_ui_rcdata); }
static void RegisterFormDescriptions() { Q_INIT_RESOURCE(turbcalc_ui_rcdata); }

namespace {

// The main window's description under another class, with a handler of its
// own for the button.
class TLowerCaseForm : public TForm {
 public:
  TLowerCaseForm();
  void Button1Click(TObject* Sender) { senders.push_back(Sender); }
  TButton* Button = Component<TButton>("Button1");
  std::vector<TObject*> senders;
};

constexpr TPublishedMethod kLowerCaseMethods[] = {
    {"Button1Click", static_cast<TNotifyEvent>(&TLowerCaseForm::Button1Click)}};

TLowerCaseForm::TLowerCaseForm() : TForm(nullptr, "tform1", kLowerCaseMethods) {}

TEST(FormDescription, MatchedByClassNameWithoutRegardToCase) {
  TLowerCaseForm form;
  EXPECT_EQ(QtWidget(form.Button)->geometry(), QRect(128, 208, 145, 41));
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(&form)));
  QTest::mouseClick(QtWidget(form.Button), Qt::LeftButton);
  EXPECT_EQ(form.senders, std::vector<TObject*>({form.Button}));
}

TEST(FormDescription, MissingDescriptionIsResNotFound) {
  UnregisterFormDescriptions();
  try {
    TForm1 form(Application);
    ADD_FAILURE() << "built without a description";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource TForm1 not found");
    BoxWatcher watcher;
    Application->ShowException(e);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("Resource TForm1 not found."));
  }
  RegisterFormDescriptions();
  EXPECT_NO_THROW(TForm1{Application});
}

TEST(FormDescription, AClassWithoutDescriptionIsResNotFound) {
  try {
    TForm form(nullptr, "TForm9", {});
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource TForm9 not found");
  }
}

TEST(FormDescription, AHandlerTheClassLacksFailsLoudly) {
  try {
    TForm form(nullptr, "TForm1", {});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Button1Click"), std::string::npos) << e.Message();
  }
}

class TWrongMemberForm : public TForm {
 public:
  TWrongMemberForm();
  void Button1Click(TObject*) {}
  TEdit* Edit = Component<TEdit>("Label1");
};

constexpr TPublishedMethod kWrongMemberMethods[] = {
    {"Button1Click", static_cast<TNotifyEvent>(&TWrongMemberForm::Button1Click)}};

TWrongMemberForm::TWrongMemberForm() : TForm(nullptr, "TForm1", kWrongMemberMethods) {}

TEST(FormDescription, AMemberOfTheWrongClassFailsLoudly) {
  try {
    TWrongMemberForm form;
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TForm1 has no component Label1 of class TEdit");
  }
}

TEST(FormDescription, DamagedDescriptionsFailLoudly) {
  const std::pair<const char*, const char*> cases[] = {
      {"TBadXml", "Error reading TBadXml at line 6: the end tag </widgit> does not match <widget>"},
      {"TBadClass", "Error reading TBadClass at line 7: unknown class QComboBox of ComboBox1"},
      {"TBadProperty", "Error reading TBadProperty at line 8: bad property title of Label1"},
      {"TBadBuddy", "TBadBuddy has no component Edit9 of class control"},
      {"TOtherClass", "Error reading TOtherClass at line 3: the description is for class TForm7"},
  };
  for (const auto& [className, what] : cases) {
    SCOPED_TRACE(className);
    try {
      TForm form(nullptr, className, {});
      ADD_FAILURE();
    } catch (const EResNotFound& e) {
      ADD_FAILURE() << e.Message();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), what);
    }
  }
}

}  // namespace
