// The entry point run in-process, start to end: a normal close and the two
// kinds of start-up failure; and how the application creates its forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "app/entry_point.h"
#include "box_watcher.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/qt/widgets.h"
#include "ui/Unit1.h"

static void UnregisterFormDescriptions() { Q_CLEANUP_RESOURCE(turbcalc_ui_rcdata); }
static void RegisterFormDescriptions() { Q_INIT_RESOURCE(turbcalc_ui_rcdata); }

namespace {

// What one run of the entry point showed.
struct Observed {
  std::vector<SeenBox> boxes;
  bool windowShown = false;
  QString title;
  QRect frame;
  QWidget* focus = nullptr;
  TForm* mainForm = nullptr;
  TForm1* form = nullptr;
};

Observed* g_observed = nullptr;
std::unique_ptr<BoxWatcher>* g_watcher = nullptr;

// Runs as each application object is created: meets the boxes, and closes
// the main window once it has opened.
void WatchApplication() {
  if (g_observed == nullptr) return;
  auto* poll = new QTimer(QCoreApplication::instance());
  *g_watcher = std::make_unique<BoxWatcher>();
  QObject::connect(poll, &QTimer::timeout, [poll] {
    if (Form1 == nullptr || !QtWidget(Form1)->isVisible() || !QtWidget(Form1)->isActiveWindow())
      return;
    if (QtWidget(Form1)->frameGeometry() != QRect(243, 208, 735, 314)) return;
    g_observed->windowShown = true;
    g_observed->title = QtWidget(Form1)->windowTitle();
    g_observed->frame = QtWidget(Form1)->frameGeometry();
    g_observed->focus = QApplication::focusWidget();
    g_observed->form = Form1;
    g_observed->mainForm = Application->MainForm();
    poll->stop();
    QtWidget(Form1)->close();
  });
  poll->start(10);
}

int RunEntryPoint(Observed& observed) {
  std::unique_ptr<BoxWatcher> watcher;
  g_observed = &observed;
  g_watcher = &watcher;
  Form1 = nullptr;  // a form of an earlier run is gone with its application
  char name[] = "window_app_test";
  char* argv[] = {name, nullptr};
  const int code = TurbcalcMain(1, argv);
  observed.boxes = watcher->Seen();
  watcher.reset();
  g_observed = nullptr;
  g_watcher = nullptr;
  return code;
}

TEST(EntryPoint, ClosingTheMainWindowEndsWithZero) {
  Observed observed;
  EXPECT_EQ(RunEntryPoint(observed), 0);
  EXPECT_TRUE(observed.windowShown);
  EXPECT_EQ(observed.title, QString::fromUtf8("湍流系数计算"));
  EXPECT_EQ(observed.mainForm, observed.form);
  ASSERT_NE(observed.form, nullptr);
  EXPECT_TRUE(observed.boxes.empty());
  EXPECT_EQ(Application, nullptr);
}

TEST(EntryPoint, AMissingDescriptionIsShownAndEndsWithOne) {
  Observed observed;
  UnregisterFormDescriptions();
  const int code = RunEntryPoint(observed);
  RegisterFormDescriptions();
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(observed.windowShown);
  EXPECT_EQ(Form1, nullptr);
  ASSERT_EQ(observed.boxes.size(), 1u);
  EXPECT_EQ(observed.boxes[0].text, QStringLiteral("Resource TForm1 not found."));
  EXPECT_EQ(observed.boxes[0].caption, QStringLiteral("window_app_test"));
  EXPECT_EQ(observed.boxes[0].icon, QMessageBox::Critical);
}

TEST(EntryPoint, AStartUpFailureThatIsNoExceptionShowsAnEmptyBoxAndEndsWithOne) {
  Observed observed;
  InitProc = [] { throw 42; };
  const int code = RunEntryPoint(observed);
  InitProc = nullptr;
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(observed.windowShown);
  ASSERT_EQ(observed.boxes.size(), 1u);
  EXPECT_EQ(observed.boxes[0].text, QString());
  EXPECT_EQ(observed.boxes[0].caption, QStringLiteral("window_app_test"));
}

// A form on the main window's description that notes, while it is built,
// whether the reference CreateForm fills already points at it.
class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* owner);
  void Button1Click(TObject*) {}
};

TProbeForm* g_probe = nullptr;
bool g_probeSeenInConstructor = false;
bool g_probeFails = false;

constexpr TPublishedMethod kProbeMethods[] = {
    {"Button1Click", static_cast<TNotifyEvent>(&TProbeForm::Button1Click)}};

TProbeForm::TProbeForm(TComponent* owner) : TForm(owner, "TForm1", kProbeMethods) {
  g_probeSeenInConstructor = g_probe == this;
  if (g_probeFails) throw EConvertError("the constructor failed");
}

class CreateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_probe = nullptr;
    g_probeSeenInConstructor = false;
    g_probeFails = false;
  }
  char name_[16] = "window_app_test";
  char* argv_[2] = {name_, nullptr};
};

TEST_F(CreateFormTest, TheReferenceIsTheNewFormWhileItsConstructorRuns) {
  TApplication application(1, argv_);
  application.CreateForm(g_probe);
  ASSERT_NE(g_probe, nullptr);
  EXPECT_TRUE(g_probeSeenInConstructor);
  EXPECT_EQ(application.MainForm(), g_probe);
  // The application owns it: a second form is no main window.
  TProbeForm* second = nullptr;
  application.CreateForm(second);
  EXPECT_NE(second, g_probe);
  EXPECT_EQ(application.MainForm(), g_probe);
}

TEST_F(CreateFormTest, AFailingConstructorLeavesTheReferenceEmpty) {
  TApplication application(1, argv_);
  g_probeFails = true;
  EXPECT_THROW(application.CreateForm(g_probe), EConvertError);
  EXPECT_TRUE(g_probeSeenInConstructor);
  EXPECT_EQ(g_probe, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
  // The next form built is the main window.
  g_probeFails = false;
  application.CreateForm(g_probe);
  EXPECT_EQ(application.MainForm(), g_probe);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  qAddPreRoutine(&WatchApplication);
  return RUN_ALL_TESTS();
}
