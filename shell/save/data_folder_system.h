// The system's part of the data folder's choice (data_folder_posix.cpp,
// windows/data_folder.cpp).
#pragma once

#include <string>
#include <system_error>

namespace sky {

// Whether the files may go in the program folder.
bool program_folder_usable();

// Makes folder with the folders above it that are missing; true when it is
// there, false with the reason in error.
bool make_folders(const std::string& folder, std::error_code& error);

}  // namespace sky
