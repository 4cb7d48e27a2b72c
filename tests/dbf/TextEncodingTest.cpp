// Text as the tables store it: what the code page holds as typed, what it
// lacks as the nearest it has, and a character with no near equivalent
// refused by every writer, naming the field and the character.
#include "dbf/CodePage.h"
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
    using R = FieldRefusal::Reason;
    struct Case {
        TextCodec codec;
        QString typed;
        const char* stored;             // as it reads back; nullptr: refused
        R reason;                       // of a refusal
        char32_t refused;               // the character a refusal names
        const char* message = nullptr;  // the refusal as told, where the case shows it
    };
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const auto with = [](const char* before, char16_t ch, const char* after) {
        return QString::fromUtf8(before) + QChar(ch) + QString::fromUtf8(after);
    };
    // The same text with its letters given as base and combining mark.
    const auto decomposed = [](const QString& composed) { return composed.normalized(QString::NormalizationForm_D); };
    const R kept = R::TooLong;  // unused for what is stored
    const Case cases[] = {
        // cp866 lacks the typographic signs: each takes its plain form.
        {TextCodec::Cp866, text("ТОВ «Дар’я» – м'ясо"), "ТОВ \"Дар'я\" - м'ясо", kept, 0},
        {TextCodec::Cp866, text("“Лан” і „Лан“"), "\"Лан\" i \"Лан\"", kept, 0},
        {TextCodec::Cp866, text("‘а’, Дарʼя, ‚б‘"), "'а', Дар'я, 'б'", kept, 0},
        {TextCodec::Cp866, text("2020–2021 — план"), "2020-2021 - план", kept, 0},
        {TextCodec::Cp866, text("Зачекайте…"), "Зачекайте...", kept, 0},
        {TextCodec::Cp866, text("Ґанок, Євген, їжак, №5"), "Ганок, Євген, їжак, №5", kept, 0},
        {TextCodec::Cp866, text("Смайл ☺"), nullptr, R::Character, 0x263A},
        {TextCodec::Cp866, text("Ціна 5 €"), nullptr, R::Character, 0x20AC},
        {TextCodec::Cp866, text("Ура 😀"), nullptr, R::Character, 0x1F600},
        // cp1251 holds them itself, but the modifier apostrophe.
        {TextCodec::Cp1251, text("ТОВ «Дар’я» – м'ясо…"), "ТОВ «Дар’я» – м'ясо…", kept, 0},
        {TextCodec::Cp1251, text("„Лан“ — Ґанок, 5 €"), "„Лан“ — Ґанок, 5 €", kept, 0},
        {TextCodec::Cp1251, text("Дарʼя"), "Дар'я", kept, 0},
        {TextCodec::Cp1251, text("Рамка ╬"), nullptr, R::Character, 0x256C},
        // Й and ї given as и, і and a combining mark are the letters both
        // pages hold; a mark that makes no letter of theirs is refused.
        {TextCodec::Cp866, decomposed(text("Київ, Йосип")), "Київ, Йосип", kept, 0},
        {TextCodec::Cp1251, decomposed(text("Київ, Йосип")), "Київ, Йосип", kept, 0},
        {TextCodec::Cp866, decomposed(QString(40, QChar(0x0439))), "йййййййййййййййййййййййййййййййййййййййй", kept, 0},
        {TextCodec::Cp866, text("Ж\xcc\x81"), nullptr, R::Character, 0x0301,
         "Символ «◌́» не можна зберегти в полі «NAME». Замініть його іншим."},
        // Half of an emoji cut in two, in either page.
        {TextCodec::Cp866, with("ТОВ A", 0xD800, "B"), nullptr, R::Broken, 0xD800},
        {TextCodec::Cp1251, with("ТОВ A", 0xDC00, ""), nullptr, R::Broken, 0xDC00},
        // Invisible control characters are refused; tab, line breaks and the
        // BEL that older tables hold for ї are text.
        {TextCodec::Cp866, with("A", 0x1B, "B"), nullptr, R::Control, 0x1B,
         "Невидимий керівний символ U+001B (ESCAPE) не можна зберегти в полі «NAME». Вилучіть його."},
        {TextCodec::Cp866, with("A", 0x00, "B"), nullptr, R::Control, 0x00},
        {TextCodec::Cp1251, with("A", 0x7F, "B"), nullptr, R::Control, 0x7F},
        {TextCodec::Cp866, text("A\tB\r\nC"), "A\tB\r\nC", kept, 0},
        {TextCodec::Cp866, with("Укра", 0x07, "на"), "Укра\x07на", kept, 0},
        // The C1 controls go the same way in both pages, the one cp1251
        // reads its unassigned byte as among them, each named.
        {TextCodec::Cp866, with("A", 0x85, "B"), nullptr, R::Control, 0x85,
         "Невидимий керівний символ U+0085 (NEXT LINE) не можна зберегти в полі «NAME». Вилучіть його."},
        {TextCodec::Cp1251, with("A", 0x85, "B"), nullptr, R::Control, 0x85},
        {TextCodec::Cp1251, with("A", 0x98, "B"), nullptr, R::Control, 0x98,
         "Невидимий керівний символ U+0098 (START OF STRING) не можна зберегти в полі «NAME». Вилучіть його."},
        {TextCodec::Cp866, with("A", 0x9F, "B"), nullptr, R::Control, 0x9F},
        // The hryvnia sign, which neither page holds, is written as sums
        // are; the acute accent typed for an apostrophe is the apostrophe.
        {TextCodec::Cp866, text("Сума 100 ₴"), "Сума 100 грн.", kept, 0},
        {TextCodec::Cp1251, text("Ціна 100 ₴"), "Ціна 100 грн.", kept, 0},
        {TextCodec::Cp866, text("Дар´я"), "Дар'я", kept, 0},
        {TextCodec::Cp1251, text("Дар´я"), "Дар'я", kept, 0},
        // What shows nothing is left out, in both pages: the zero-width
        // space, the soft hyphen (which cp1251 holds), the direction marks,
        // the byte order mark, a variation selector and a tag character.
        {TextCodec::Cp866, with("Дар", 0x200B, "'я"), "Дар'я", kept, 0},
        {TextCodec::Cp1251, with("Дар", 0x200B, "'я"), "Дар'я", kept, 0},
        {TextCodec::Cp866, with("Київ", 0x00AD, "ська"), "Київська", kept, 0},
        {TextCodec::Cp1251, with("Київ", 0x00AD, "ська"), "Київська", kept, 0},
        {TextCodec::Cp1251, with("A", 0x200E, "B") + QChar(0xFEFF) + QChar(0x2060), "AB", kept, 0},
        {TextCodec::Cp866, with("ТОВ", 0xFE0F, ""), "ТОВ", kept, 0},
        {TextCodec::Cp866, text("ТОВ\xf3\xa0\x81\x81"), "ТОВ", kept, 0},  // U+E0041
        // Blanks of other widths are the blank.
        {TextCodec::Cp866, with("1", 0x202F, "500"), "1 500", kept, 0},
        {TextCodec::Cp1251, with("1", 0x202F, "500") + QChar(0x2009) + QChar(0x3000) + text("грн."), "1 500  грн.",
         kept, 0},
        // What shows nothing and still cannot be kept is named, never shown
        // as empty quotes.
        {TextCodec::Cp1251, with("A", 0x2028, "B"), nullptr, R::Character, 0x2028,
         "Невидимий символ U+2028 (LINE SEPARATOR) не можна зберегти в полі «NAME». Вилучіть його."},
        {TextCodec::Cp866, with("A", 0xE000, "B"), nullptr, R::Character, 0xE000,
         "Невидимий символ U+E000 не можна зберегти в полі «NAME». Вилучіть його."},
        // Longer than the field once stored: refused, never cut.
        {TextCodec::Cp866, QString(41, QChar(0x0416)), nullptr, R::TooLong, 0},
        {TextCodec::Cp866, QString(38, QChar(0x0416)) + text("…"), nullptr, R::TooLong, 0},
        {TextCodec::Cp866, QString(40, QChar(0x0416)) + text("   "), "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", kept,
         0},
        {TextCodec::Cp1251, QString(38, QChar(0x0416)) + text("…!"), "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ…!", kept,
         0},
    };
    const DbfField field = textField(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(codeName(c.codec)) + " " + c.typed.toStdString());
        QByteArray record(1 + field.length, 'x');
        if (c.stored) {
            dbfvalue::writeText(field, record.data(), c.typed, c.codec);
            EXPECT_EQ(dbfvalue::readText(field, record.constData(), c.codec), QString::fromUtf8(c.stored));
            EXPECT_EQ(dbfvalue::misfit(field, c.typed, c.codec), QString());
            // What a window shows of the text it saved, and a condition's
            // text, is the stored form (trailing blanks aside).
            QString nearest = codepage::nearest(c.codec, c.typed);
            while (nearest.endsWith(QLatin1Char(' ')))
                nearest.chop(1);
            EXPECT_EQ(nearest, QString::fromUtf8(c.stored));
            continue;
        }
        try {
            dbfvalue::writeText(field, record.data(), c.typed, c.codec);
            ADD_FAILURE() << "stored";
        } catch (const DbfError& e) {
            ASSERT_NE(e.refusal(), nullptr);
            EXPECT_EQ(e.refusal()->field, QStringLiteral("NAME"));
            EXPECT_EQ(e.refusal()->reason, c.reason);
            EXPECT_EQ(e.refusal()->character, c.refused);
            EXPECT_EQ(e.message(), e.refusal()->text(QStringLiteral("NAME")));
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
            // An export holds every value against its column before it writes.
            EXPECT_EQ(dbfvalue::misfit(field, c.typed, c.codec), e.message());
        }
        // Nothing of a refused value reaches the record.
        EXPECT_EQ(record, QByteArray(1 + field.length, 'x'));
    }
}

// The three points of an ellipsis count as three bytes of a cp866 field: a
// text whose stored form is longer is refused with a word on the ellipsis,
// one that fits to the last byte is stored whole. cp1251 keeps the ellipsis
// as one character, so a text too long there is told without that word.
TEST(TextEncoding, AnEllipsisTakesThreeBytesOfTheField)
{
    const DbfField field = textField(10);
    const QString tooLong = QStringLiteral("Текст у полі «NAME» задовгий: вміщується не більше 10 знаків.");
    struct Case {
        TextCodec codec;
        const char* typed;
        const char* stored;  // as it reads back; nullptr: refused
        QString misfit;
    };
    const Case cases[] = {
        {TextCodec::Cp866, "Зачекайте…", nullptr, tooLong + QStringLiteral(" Знак «…» зберігається як три крапки.")},
        {TextCodec::Cp866, "Чекайте…", "Чекайте...", QString()},
        {TextCodec::Cp1251, "Зачекайте…", "Зачекайте…", QString()},
        {TextCodec::Cp1251, "Зачекайтее…", nullptr, tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(codeName(c.codec)) + " " + c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        QByteArray record(1 + field.length, 'x');
        EXPECT_EQ(dbfvalue::misfit(field, typed, c.codec), c.misfit);
        if (!c.stored) {
            try {
                dbfvalue::writeText(field, record.data(), typed, c.codec);
                ADD_FAILURE() << "stored";
            } catch (const DbfError& e) {
                EXPECT_EQ(e.message(), c.misfit);
            }
            continue;
        }
        dbfvalue::writeText(field, record.data(), typed, c.codec);
        EXPECT_EQ(dbfvalue::readText(field, record.constData(), c.codec), QString::fromUtf8(c.stored));
    }
}

// The nearest form a condition's text takes is the stored one.
TEST(TextEncoding, TheNearestFormIsWhatATableReadsBack)
{
    const QString typed = QStringLiteral("«Дар’я» – Ірпінь… ☕");
    // І and і as the Latin letters, the other letters as typed.
    const QString irpin = QStringLiteral("I") + QStringLiteral("рп") + QStringLiteral("i") + QStringLiteral("нь");
    EXPECT_EQ(codepage::nearest(TextCodec::Cp866, typed),
              QStringLiteral("\"Дар'я\" - ") + irpin + QStringLiteral("... ☕"));
    EXPECT_EQ(codepage::nearest(TextCodec::Cp1251, typed), typed);
    EXPECT_EQ(codepage::nearest(TextCodec::Cp1251, QStringLiteral("Дарʼя")), QStringLiteral("Дар'я"));
    // A letter given as its base and a combining mark is the letter stored.
    const QString kyiv = QStringLiteral("Київ, Йосип");
    const QString decomposed = kyiv.normalized(QString::NormalizationForm_D);
    ASSERT_NE(decomposed, kyiv);
    EXPECT_EQ(codepage::nearest(TextCodec::Cp866, decomposed), kyiv);
    EXPECT_EQ(codepage::nearest(TextCodec::Cp1251, decomposed), kyiv);
}
