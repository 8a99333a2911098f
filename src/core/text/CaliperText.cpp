#include "text/CaliperText.h"

#include "text/CodePage.h"
#include "text/LanguageBases.h"

#include <algorithm>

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

// Calls replace(from, to) for each letter mapped in the language, in order,
// from the PC's letter to the caliper's character when toCaliper.
template <typename Replace>
void ForMappedLetters(int languageBase, bool toCaliper, Replace replace)
{
    if (!MappingOn(languageBase))
        return;
    const AnsiCodec& codec = CodecFor(languageBase);
    for (const Letter& l : kLetters) {
        if (!Mapped(l, codec))
            continue;
        const QChar pc(l.pc);
        const QChar caliper = codec.decode(l.caliperByte);
        if (toCaliper)
            replace(pc, caliper);
        else
            replace(caliper, pc);
    }
}

}  // namespace

QString ToCaliperText(const QString& text, int languageBase)
{
    QString out = text;
    ForMappedLetters(languageBase, true, [&](QChar from, QChar to) { out.replace(from, to); });
    return out;
}

QString FromCaliperText(const QString& text, int languageBase)
{
    QString out = text;
    ForMappedLetters(languageBase, false, [&](QChar from, QChar to) { out.replace(from, to); });
    return out;
}

std::array<QChar, 256> FromCaliperBytes(int languageBase)
{
    const AnsiCodec& codec = CodecFor(languageBase);
    std::array<QChar, 256> chars;
    for (std::size_t b = 0; b < chars.size(); ++b)
        chars[b] = codec.decode(static_cast<char>(b));
    ForMappedLetters(languageBase, false,
                     [&](QChar from, QChar to) { std::replace(chars.begin(), chars.end(), from, to); });
    return chars;
}

}  // namespace caliprog
