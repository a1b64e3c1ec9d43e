// The roots of the class library: the sender of an event, and a component
// that a form description names.
#pragma once

#include <string>
#include <utility>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  const std::string& Name() const { return name_; }

 protected:
  TComponent() = default;
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};
