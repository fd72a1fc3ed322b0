// Feeds arbitrary bytes to the settings reader, then writes the settings it
// produced and reads that text back; nothing may crash or hang.
#include "app/settings_file.h"
#include "common/text_helpers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    vornel::Settings settings;
    settings.LanguageInUse = size > 0 && (data[0] & 1) ? 1 : 0;
    const QString text = vornel::DecodeLegacyText(bytes, settings.LanguageInUse);
    vornel::ApplySettingsText(text, QStringLiteral("/nonexistent/"), settings);

    QStringList items;
    vornel::SplitCommaList(text, items);

    const QString written = vornel::SettingsText(settings);
    vornel::Settings back;
    back.LanguageInUse = settings.LanguageInUse;
    vornel::ApplySettingsText(written, QStringLiteral("/nonexistent/"), back);
    return 0;
}
