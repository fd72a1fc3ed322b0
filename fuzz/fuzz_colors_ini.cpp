// Feeds arbitrary bytes to the theme colour file reader; nothing may crash or
// hang, and a result is either a line number inside the text or values whose
// digit row fits the display.
#include "display/core/colors_ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const vornel::ColorsIniResult result = vornel::ReadColorsIni(bytes);
    if (result.invalidLine < 0 || result.invalidLine > bytes.count('\n') + 1)
        std::abort();
    if (result.invalidLine == 0 &&
        (result.values.DigitWidth < 1 || result.values.ColonWidth < 1 ||
         vornel::kDigitRowX + vornel::kLongestRowDigitCells * result.values.DigitWidth + result.values.ColonWidth >
             vornel::kDisplayWidth))
        std::abort();
    return 0;
}
