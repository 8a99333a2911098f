#include "text/CaliperText.h"

#include "text/CodePage.h"
#include "text/LanguageBases.h"

namespace caliprog {

namespace {

struct Letter {
    char16_t pc;
    char caliperByte;
};

constexpr Letter kLetters[] = {
    {u'\u00C4', '\x8E'},  // Ä
    {u'\u00D6', '\x99'},  // Ö
    {u'\u00C5', '\x8F'},  // Å
    {u'\u00E4', '\x84'},  // ä
    {u'\u00F6', '\x94'},  // ö
    {u'\u00E5', '\x86'},  // å
};

bool MappingOn(int languageBase)
{
    return languageBase != kCzech && languageBase != kRussian;
}


// Only letters the language's code page holds are mapped: windows-1250 has
// no Å or å, and its byte 0x8F is the Polish Ź, which must come back as Ź.
bool Mapped(const Letter& l, const AnsiCodec& codec)
{
    return codec.holds(QChar(l.pc));
}

}  // namespace

QString ToCaliperText(const QString& text, int languageBase)
{
    if (!MappingOn(languageBase))
        return text;
    const AnsiCodec& codec = CodecFor(languageBase);
    QString out = text;
    for (const Letter& l : kLetters)
        if (Mapped(l, codec))
            out.replace(QChar(l.pc), codec.decode(l.caliperByte));
    return out;
}

QString FromCaliperText(const QString& text, int languageBase)
{
    if (!MappingOn(languageBase))
        return text;
    const AnsiCodec& codec = CodecFor(languageBase);
    QString out = text;
    for (const Letter& l : kLetters)
        if (Mapped(l, codec))
            out.replace(codec.decode(l.caliperByte), QChar(l.pc));
    return out;
}

}  // namespace caliprog
