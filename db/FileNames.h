// Rules about the parts of a file path.
#pragma once

#include <cstddef>
#include <string>

// Position in `path` of the first "." of its file name (the part after the last "/"), or
// npos when it has none. Folders' dots never count, nor the leading dots of a hidden file
// (".inventory" has no extension; ".house.tav" has the one after "house").
size_t FileNameDot(const std::string& path);
// The folder that `path` names its file in ("/" for a file at the top), or "" when it names
// no folder.
std::string FileFolder(const std::string& path);
