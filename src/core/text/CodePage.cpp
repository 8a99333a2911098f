/*
 * Builds the three single-byte code pages. Each AnsiCodec fills a 256-entry byte-to-character
 * table and its reverse once from Qt's decoder, then decodes and encodes by look-up alone.
 * CodecFor hands out one shared instance per code page, and DecodeUtf8OrAnsi chooses between UTF-8
 * and the language's codec for text files.
 */
#include "text/CodePage.h"

#include "text/LanguageBases.h"

#include <QStringDecoder>
#include <algorithm>

namespace caliprog {

AnsiCodec::AnsiCodec(const char* codePageName) : name_(codePageName)
{
    QStringDecoder decoder(codePageName);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QChar c(static_cast<char16_t>(b));
        // Bytes below 0x80 stay themselves; a byte the decoder cannot give as one character, or
        // any byte when Qt lacks the code page, keeps the character of its own number.
        if (b >= 0x80 && decoder.isValid()) {
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                c = s[0];
        }
        toUnicode_[b] = c;
        // Only upper bytes go into the reverse table; if two bytes decode alike, the later one
        // wins.
        if (b >= 0x80)
            fromUnicode_.insert(c.unicode(), byte);
    }
}

QString AnsiCodec::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = toUnicode_[static_cast<unsigned char>(byte)];
    return text;
}

QByteArray AnsiCodec::encode(QStringView text) const
{
    // One byte per UTF-16 unit, so a character beyond U+FFFF becomes two '?'.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            *out++ = static_cast<char>(c.unicode());
        else
            *out++ = fromUnicode_.value(c.unicode(), '?');
    }
    return bytes;
}

QStringList AnsiCodec::lacking(QStringView text) const
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView c = text.mid(i, 1);
        // A surrogate pair is never held, so it is always listed, as one entry; i++ skips its low
        // half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = text.mid(i++, 2);
        else if (holds(text[i]))
            continue;
        if (!found.contains(c))
            found << c.toString();
    }
    return found;
}

QString DecodeUtf8OrAnsi(QByteArrayView bytes, const AnsiCodec& codec)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
    if (!bom && ascii)
        return codec.decode(bytes);
    // Stateless: a sequence cut off at the end is an error, not held back.
    // The byte-order mark is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // With a byte-order mark the UTF-8 text is kept even with errors; without one, any error falls
    // back to the code page.
    if (bom || !utf8.hasError())
        return text;
    return codec.decode(bytes);
}

const char* CodePageName(int languageBase)
{
    switch (languageBase) {
    case kCzech:
    case kPolish:
        return "windows-1250";
    case kRussian:
        return "windows-1251";
    default:
        return "windows-1252";
    }
}

const AnsiCodec& CodecFor(int languageBase)
{
    static const AnsiCodec cp1250("windows-1250");
    static const AnsiCodec cp1251("windows-1251");
    static const AnsiCodec cp1252("windows-1252");
    const char* name = CodePageName(languageBase);
    // Compared by content, since equal string literals need not share an address.
    if (qstrcmp(name, cp1250.name()) == 0)
        return cp1250;
    if (qstrcmp(name, cp1251.name()) == 0)
        return cp1251;
    return cp1252;
}

}  // namespace caliprog
