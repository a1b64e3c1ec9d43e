// The program's own resources, compiled into it: the program registers each
// (type, name, bytes) once before it starts (cmake/web/embed_resource.cmake
// writes the registration), and the toolkit finds them by type and name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Registers a resource; its texts must stay valid while the program runs.
struct TWebResourceRegistration {
  TWebResourceRegistration(std::string_view type, std::string_view name, std::string_view bytes);
};

// The bytes of that resource (TToolkit::LoadResource), the name matched
// without regard to case; nullopt when there is none.
std::optional<std::string> LoadWebResource(std::string_view type, std::string_view name);
