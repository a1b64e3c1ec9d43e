#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "forms/application.h"
#include "forms/qt/controls.h"
#include "forms/qt/form_window.h"
#include "forms/qt/icon_resource.h"
#include "forms/qt/stop_box.h"
#include "forms/qt/widgets.h"

namespace {

// The toolkit shows assistive tools a plain QWidget window as a filler and a
// QDialog as a dialog: screen readers would announce neither a form's window
// nor the stop box, an alert as much as the toolkit's message box is.
QAccessibleInterface* AccessibleWindow(const QString& className, QObject* object) {
  if (className == QLatin1String("QWidget")) {
    if (auto* window = dynamic_cast<TFormWindow*>(object)) {
      return new QAccessibleWidget(window, QAccessible::Window);
    }
  } else if (className == QLatin1String("QDialog")) {
    if (auto* box = dynamic_cast<TStopBox*>(object)) {
      return new QAccessibleWidget(box, QAccessible::AlertMessage);
    }
  }
  return nullptr;
}

class TQtApplication final : public QObject, public TApplicationPeer {
 public:
  TQtApplication(TApplication& application, char* programName) : application_(application) {
    // The form fits its layout to the screen's resolution itself; Qt's own
    // high-DPI scaling would scale it a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    argv_[0] = programName;
    qt_ = std::make_unique<QApplication>(argc_, argv_);
    // The main window's close ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // The face the layout names, and the installed face that draws it.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL SungtiL GB"));
    qt_->installEventFilter(this);
    // Installed after the toolkit's own factories, so asked before them.
    QAccessible::installFactory(AccessibleWindow);
  }

  ~TQtApplication() override {
    qt_->removeEventFilter(this);
    qt_.reset();
  }

  void SetIcon(std::string_view resourceName) override {
    icon_ = LoadIconResource(QtString(resourceName));
    if (!icon_.isNull()) QApplication::setWindowIcon(icon_);
  }

  // An X11 desktop names a program by its window class, not by a window of
  // its own; the title is the exception display's caption only.
  void SetTitle(std::string_view) override {}

  // Linux gives a program no start-up show command: the main window opens in
  // the state its description stores.
  void Run() override { QApplication::exec(); }
  void Quit() override { QCoreApplication::quit(); }

  void ReleaseMouse() override {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  }

  const QIcon& Icon() const { return icon_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qt_.get() && event->type() == QEvent::LocaleChange) {
      application_.LocaleChanged();
    }
    return QObject::eventFilter(watched, event);
  }

  TApplication& application_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  QIcon icon_;
};

}  // namespace

std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplication& application,
                                                        char* programName) {
  return std::make_unique<TQtApplication>(application, programName);
}

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

const QIcon& QtApplicationIcon() {
  static const QIcon none;
  if (Application == nullptr) return none;
  return static_cast<const TQtApplication&>(Application->Peer()).Icon();
}
