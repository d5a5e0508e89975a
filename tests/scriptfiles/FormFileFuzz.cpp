// Fuzz targets of the form-file readers: the binary filer stream (with and
// without the resource header) and the text form. Damaged input must end in
// EFormFileError and nothing else; a text that reads must read again, written
// back as text, into the same tree.
#include "FormFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
#ifdef KV_FUZZ_TEXT
        const TFormFileObject tree = FormFile::ReadText(bytes);
        if (!(FormFile::ReadText(FormFile::ToText(tree).toUtf8()) == tree))
            std::abort();
#else
        TFormFileObject partial;
        FormFile::Read(bytes, partial);
#endif
    } catch (const EFormFileError &) {
    }
    return 0;
}
