// Comma-delimited import of any layout and bytes; see ImportFuzz.h for the properties checked.
#include "ImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    return ImportFuzzOne(data, size, LayoutKind::Comma);
}
