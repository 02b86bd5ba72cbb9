// Any bytes load as some settings, and those settings written and loaded again are the same.
#include "settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    std::FILE* f = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    if (!f && size > 0) return 0;
    static Settings s, again;
    s = Settings{};
    SettingsLoadFrom(size ? f : nullptr, s);
    if (f) std::fclose(f);
    std::string text = SettingsFormat(s, s.LastDatabase);
    std::FILE* g = fmemopen(text.data(), text.size(), "rb");
    again = Settings{};
    SettingsLoadFrom(g, again);
    std::fclose(g);
    if (SettingsFormat(again, again.LastDatabase) != text) abort();
    return 0;
}
