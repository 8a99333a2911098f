#include "text/CodePage.h"

#include "text/LanguageBases.h"

#include <QStringDecoder>

namespace caliprog {

AnsiCodec::AnsiCodec(const char* codePageName) : name_(codePageName)
{
    QStringDecoder decoder(codePageName);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QChar c(static_cast<char16_t>(b));
        if (b >= 0x80 && decoder.isValid()) {
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                c = s[0];
        }
        toUnicode_[b] = c;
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
    if (qstrcmp(name, cp1250.name()) == 0)
        return cp1250;
    if (qstrcmp(name, cp1251.name()) == 0)
        return cp1251;
    return cp1252;
}

}  // namespace caliprog
