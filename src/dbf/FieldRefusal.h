#pragma once

#include <QString>

// Why a value was not written into a field: a text's stored form is longer
// than the field, or one of its characters cannot be kept there; a number
// has more digits than the field; a date meets a field that holds none
// (nor can it select records by a date), a number one that holds texts; or
// the file takes no writes at all. The
// writer never cuts a text nor drops a character; it refuses the whole
// value and says which field and why, so that a window can name the field
// by the caption it shows it under (core/messages/FieldLabels.h).
struct FieldRefusal {
    enum class Reason {
        TooLong,    // the stored form does not fit the field
        Character,  // a character the code page neither holds nor has a near form for
        Control,    // an invisible control character (ESC, NUL, NEL, ...)
        Broken,     // half of a character cut in two (a lone surrogate)
        TooLarge,   // a number with more digits than the numeric field holds
        Protected,  // the file is protected from writing; `field` names the file
        Decimals,   // a number with more decimals than the numeric field keeps (kopecks of an N n.0)
        NotDate,    // a date written into, or selecting by, a field of no dates (a D field made text)
        NotNumber,  // a number written into, or selecting by, a field of texts (an N field made text)
    };
    QString field;  // the table's column (Protected: the file's name)
    Reason reason = Reason::TooLong;
    char32_t character = 0;  // Character, Control: the one refused
    int room = 0;            // TooLong: the field's width; Decimals: the decimals it keeps
    bool ellipsis = false;   // TooLong: the text holds an ellipsis, stored as three points
    // Where the text was read when a statement copied it from a table: that
    // table as the statement names it, its record (from 1) and its field,
    // which the user mends. No table when the text came from elsewhere.
    QString sourceTable{};
    qint64 sourceRecord = 0;
    QString sourceField{};
    QString file = {};     // Decimals, NotDate, NotNumber: the table's file the field belongs to, where known
    QString number = {};   // TooLarge, Decimals: the number as given ("1000000241999.00")
    QString largest = {};  // TooLarge: the largest the field holds ("999999999999.99")
    int cause = 0;         // Protected: the system's errno of a write test, 0 for the read-only mark

    // The message for the user, the field named `name` (a window's caption,
    // or the column itself where no window wrote the value), and the table,
    // record and field the text was copied from. No code point or code page:
    // what the user can act on.
    QString text(const QString& name) const;
    // The same naming the column itself: the words of a failure no window
    // has named the field of.
    QString message() const { return text(field); }

    // A number too large for the numeric field `field` of N length.decimals.
    static FieldRefusal tooLarge(const QString& field, const QString& number, int length, int decimals);
    // A number whose decimals the numeric field `field` of `decimals`
    // decimals would round away (kopecks of a sum in an N 12.0 field), in
    // the table `file` where the refusing code knows it.
    static FieldRefusal lostDecimals(const QString& field, const QString& number, int decimals,
                                     const QString& file = {});
    // A date written into, or compared with, the field `field` of the table
    // `file`, which holds no dates.
    static FieldRefusal notDate(const QString& field, const QString& file);
    // A number compared with the field `field` of the table `file`, which
    // holds texts: " 1" is no 1 there, nor "100.00" more than "99.00".
    static FieldRefusal notNumber(const QString& field, const QString& file);

private:
    QString reasonText(const QString& name) const;
    // " файлу PM.dbf", or nothing where the file is not known.
    QString inFile() const;
};

// A refused character as a message names it: the character itself in
// quotes («☺», a combining mark on a dotted circle «◌́»), or, for one that
// shows nothing (a control, a format character, a blank other than the
// plain one, one with no glyph), its code and Unicode name ("U+0085 (NEXT
// LINE)"), never empty quotes the user cannot act on. `invisible` tells
// which of the two it is.
QString RefusedCharacterText(char32_t ch, bool* invisible = nullptr);

// "21 знака", "38 знаків": a field's room as the messages give it.
QString CharactersText(int n);
