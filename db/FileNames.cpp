/*
 * Splits paths by their text alone, without looking at the disk.
 */
#include "db/FileNames.h"

size_t FileNameDot(const std::string& path) {
    const size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    while (start < path.size() && path[start] == '.') ++start;
    return path.find('.', start);
}

std::string FileFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // For "/a" the cut would be empty, which means no folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}
