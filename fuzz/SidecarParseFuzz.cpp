// Any bytes either fail to parse as a sidecar or read as one whose known keys, set again and
// written, read back to the same sidecar.
#include "settings/Sidecar.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size > kSidecarMaxBytes) return 0;
    Sidecar s;
    if (!s.Parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const SidecarFields fields = s.Fields();
    s.FieldsSet(fields);
    if (!(s.Fields() == fields)) abort();
    const std::string text = s.Text();
    Sidecar again;
    if (!again.Parse(text) || again.Text() != text) abort();
    return 0;
}
