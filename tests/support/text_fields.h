// The window's seven text fields, Edit1..Edit7, in memory: the one stand-in
// for the window that the command's tests, the x87 reference, the fuzz
// target and the benchmarks hand the command. Recording (off unless asked
// for, so that a benchmark measures the command, not the log) keeps every
// read and every write, and the math-error notices shown in between, so
// that a test can check what was read, in which order, and what was written.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation_command.h"
#include "runtime/math_library.h"

class TTestFields : public TTextFields {
 public:
  static constexpr int kFields = 7;

  explicit TTestFields(bool record = false) : record_(record) {}

  std::string GetText(std::string_view name) const override {
    const std::string& text = texts_[Index(name)];
    if (record_) log_.push_back("get " + std::string(name));
    ++reads_;
    return text;
  }

  void SetText(std::string_view name, const std::string& text) override {
    const std::size_t index = Index(name);
    if (record_) log_.push_back("set " + std::string(name) + " " + text);
    // A write of the current text leaves the field as it is.
    if (texts_[index] != text) texts_[index] = text;
  }

  // Sets a field as the user would, without logging; "Edit<n>" or n.
  void Type(std::string_view name, std::string_view text) { texts_[Index(name)] = text; }
  void Type(int field, std::string_view text) { texts_[Checked(field)] = text; }
  const std::string& Text(std::string_view name) const { return texts_[Index(name)]; }
  const std::string& Text(int field) const { return texts_[Checked(field)]; }
  // Edit1..Edit7 in order.
  const std::array<std::string, kFields + 1>& Texts() const { return texts_; }

  int Reads() const { return reads_; }
  std::vector<std::string>& Log() { return log_; }
  const std::vector<std::string>& Log() const { return log_; }
  void Notice(const std::string& text) { log_.push_back("notice " + text); }

 private:
  // A name the window does not have is a fault of the caller: stop there.
  [[noreturn]] static void NoSuchField(std::string_view name) {
    std::fprintf(stderr, "no text field named \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  static std::size_t Index(std::string_view name) {
    if (name.size() != 5 || name.substr(0, 4) != "Edit" || name[4] < '1' ||
        name[4] > '0' + kFields) {
      NoSuchField(name);
    }
    return static_cast<std::size_t>(name[4] - '0');
  }
  static std::size_t Checked(int field) {
    if (field < 1 || field > kFields) NoSuchField("Edit" + std::to_string(field));
    return static_cast<std::size_t>(field);
  }

  bool record_;
  std::array<std::string, kFields + 1> texts_;  // [0] unused: Edit1 is [1]
  mutable std::vector<std::string> log_;
  mutable int reads_ = 0;
};

// Routes the math-error notice into a field set's log while in scope.
class TNoticeToLog {
 public:
  explicit TNoticeToLog(TTestFields& fields) {
    SetMathErrorNotice([&fields](const std::string& text) { fields.Notice(text); });
  }
  ~TNoticeToLog() { SetMathErrorNotice({}); }
  TNoticeToLog(const TNoticeToLog&) = delete;
  TNoticeToLog& operator=(const TNoticeToLog&) = delete;
};
