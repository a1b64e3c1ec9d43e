#include "forms/web/resources.h"

#include <algorithm>
#include <vector>

namespace {

struct TResource {
  std::string_view type;
  std::string_view name;
  std::string_view bytes;
};

std::vector<TResource>& Resources() {
  static std::vector<TResource> resources;
  return resources;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

TWebResourceRegistration::TWebResourceRegistration(std::string_view type, std::string_view name,
                                                   std::string_view bytes) {
  Resources().push_back(TResource{type, name, bytes});
}

std::optional<std::string> LoadWebResource(std::string_view type, std::string_view name) {
  for (const TResource& resource : Resources()) {
    if (resource.type == type && SameIgnoringCase(resource.name, name)) {
      return std::string(resource.bytes);
    }
  }
  return std::nullopt;
}
