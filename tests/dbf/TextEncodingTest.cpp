// Text as the tables store it: what the code page holds as typed, what it
// lacks as the nearest it has, and a character with no near equivalent
// refused by every writer, naming the field and the character.
#include "dbf/DbfError.h"
#include "dbf/DbfRecord.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

DbfField textField(int length)
{
    DbfField f;
    f.name = QStringLiteral("NAME");
    f.type = DbfType::Character;
    f.length = length;
    f.offset = 1;
    return f;
}

const char* codeName(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? "cp866" : "cp1251";
}

}  // namespace

TEST(TextEncoding, StoredAsTypedMappedOrRefused)
{
    struct Case {
        TextCodec codec;
        const char* typed;
        const char* stored;    // as it reads back; nullptr: refused
        const char* refused;   // the character named in the refusal ("U+....")
    };
    const Case cases[] = {
        // cp866 lacks the typographic signs: each takes its plain form.
        {TextCodec::Cp866, "ТОВ «Дар’я» – м'ясо", "ТОВ \"Дар'я\" - м'ясо", nullptr},
        {TextCodec::Cp866, "“Лан” і „Лан“", "\"Лан\" i \"Лан\"", nullptr},
        {TextCodec::Cp866, "‘а’, Дарʼя, ‚б‘", "'а', Дар'я, 'б'", nullptr},
        {TextCodec::Cp866, "2020–2021 — план", "2020-2021 - план", nullptr},
        {TextCodec::Cp866, "Зачекайте…", "Зачекайте...", nullptr},
        {TextCodec::Cp866, "Ґанок, Євген, їжак, №5", "Ганок, Євген, їжак, №5", nullptr},
        {TextCodec::Cp866, "Смайл ☺", nullptr, "U+263A"},
        {TextCodec::Cp866, "Ціна 5 €", nullptr, "U+20AC"},
        {TextCodec::Cp866, "Ура 😀", nullptr, "U+1F600"},
        // cp1251 holds them itself, but the modifier apostrophe.
        {TextCodec::Cp1251, "ТОВ «Дар’я» – м'ясо…", "ТОВ «Дар’я» – м'ясо…", nullptr},
        {TextCodec::Cp1251, "„Лан“ — Ґанок, 5 €", "„Лан“ — Ґанок, 5 €", nullptr},
        {TextCodec::Cp1251, "Дарʼя", "Дар'я", nullptr},
        {TextCodec::Cp1251, "Рамка ╬", nullptr, "U+256C"},
    };
    const DbfField field = textField(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(codeName(c.codec)) + " " + c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        QByteArray record(1 + field.length, 'x');
        if (c.stored) {
            dbfvalue::writeText(field, record.data(), typed, c.codec);
            EXPECT_EQ(dbfvalue::readText(field, record.constData(), c.codec), QString::fromUtf8(c.stored));
            EXPECT_EQ(dbfvalue::misfit(field, typed, c.codec), QString());
            continue;
        }
        try {
            dbfvalue::writeText(field, record.data(), typed, c.codec);
            ADD_FAILURE() << "stored";
        } catch (const DbfError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Поле NAME: символ «"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refused))) << e.message().toStdString();
            // An export holds every value against its column before it writes.
            EXPECT_EQ(dbfvalue::misfit(field, typed, c.codec), e.message());
        }
    }
}

// The three points of an ellipsis count as three bytes of the field: cut,
// the stored text is the start of the whole, and an export that must carry
// the text whole finds it too wide.
TEST(TextEncoding, AnEllipsisTakesThreeBytesOfTheField)
{
    const DbfField field = textField(10);
    const QString typed = QStringLiteral("Зачекайте…");  // ten characters
    QByteArray record(1 + field.length, 'x');
    dbfvalue::writeText(field, record.data(), typed, TextCodec::Cp866);
    EXPECT_EQ(dbfvalue::readText(field, record.constData(), TextCodec::Cp866), QStringLiteral("Зачекайте."));
    EXPECT_EQ(dbfvalue::misfit(field, typed, TextCodec::Cp866),
              QStringLiteral("Поле NAME: значення «Зачекайте…» не вміщується в поле C 10"));
    EXPECT_EQ(dbfvalue::misfit(field, QStringLiteral("Чекайте…"), TextCodec::Cp866), QString());
}
