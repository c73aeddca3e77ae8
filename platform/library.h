// Loading a shared library at run time and looking up its entry points.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct Library;  // opaque

// The file name of the shared library called name: "libNAME.so", or on
// Windows "NAME.dll".
std::string library_file_name(std::string_view name);

// nullptr when the library cannot be loaded. On Windows a path is taken as
// a full one (a relative path from the current folder) and the libraries the
// library needs are looked for in its own folder first; elsewhere a bare file
// name is looked for by the system's own search.
Library* library_open(const std::string& path);

// Whether a library may be loaded by its bare file name, through the
// system's search (Linux's loader path). Windows' search by name starts in
// the current folder and ends in PATH, neither of them the game's: there a
// library is loaded by its full path only.
#ifdef _WIN32
inline constexpr bool library_found_by_name = false;
#else
inline constexpr bool library_found_by_name = true;
#endif

// nullptr when the entry point does not exist.
void* library_symbol(Library* library, const char* name);
void library_close(Library* library);

}  // namespace platform
