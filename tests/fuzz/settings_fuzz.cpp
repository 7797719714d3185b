// libFuzzer entry for the settings file reader (scripts/fuzz-settings.sh).
//
// Any input must read without a crash, a leak or undefined behaviour, and
// whatever it read must survive the writer: writing the settings and reading
// that back into a copy gives the same bytes again.
#include "TSR.SettingsStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TTSRSettings settings;
    const TTSRSettingsReadResult result = TTSRSettingsStream::Read(input, settings);
    if (!result.Complete && (result.ErrorOffset < 0 || result.ErrorOffset > qsizetype(ASize) || result.Error.isEmpty()))
        std::abort();

    const QByteArray written = TTSRSettingsStream::Write(settings);
    TTSRSettings copy = settings;
    const TTSRSettingsReadResult again = TTSRSettingsStream::Read(written, copy);
    if (!again.Complete) {
        std::fprintf(stderr, "written stream does not read: %s\n", qPrintable(again.Error));
        std::abort();
    }
    if (TTSRSettingsStream::Write(copy) != written) {
        std::fprintf(stderr, "written stream reads back different\n");
        std::abort();
    }
    return 0;
}
