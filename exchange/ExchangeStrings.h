// The import and export texts of the program's string table (10 to 13).
#pragma once

constexpr const char* kStrImport = "Import";     // 10: Import dialog title and button
constexpr const char* kStrExport = "Export";     // 11: Export dialog title and button
constexpr const char* kStrImportPattern = "*.*"; // 12: Import dialog's initial name
constexpr const char* kStrExportPattern = "*.*"; // 13: Export dialog's initial name
