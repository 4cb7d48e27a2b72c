#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>

#include <optional>

// An INI file as the settings file DA2Zur.INI is kept: in code page 1251
// with CR LF line ends by the program, and in whatever else by the other
// programs and the editors that share the folder.
//
// Each line is held as the bytes it was found in, with its own line end, so
// a write changes only the line of its key: other sections, other keys,
// comments, the order of everything, the line ends (CR LF, LF or CR), a last
// line without one and bytes no code page assigns stay byte for byte as
// they were; writing the value a key already reads leaves its line as it
// is, and a save that changes nothing leaves the file untouched. A file
// that begins with UTF-16's byte-order mark is read as UTF-16; in any other
// a line is read as UTF-8 where its bytes are valid UTF-8, else in code page
// 1251. Lines a write changes or adds are written in the file's encoding:
// that of its byte-order mark (UTF-8 or UTF-16, the mark kept), UTF-8 where
// the file is all valid UTF-8 holding more than ASCII, else code page 1251
// (a new file, a plain ASCII one); they end as the file's first line does,
// CR LF where none does.
//
// Sections and keys are found without regard to letter case; the first of
// duplicate sections or keys counts. A value is read without the blanks
// around it and without one enclosing pair of quotes (" or '); writing
// protects a value that would lose either, so whatever is written reads back
// the same. In code page 1251 a character the page lacks is written as its
// nearest form (codepage::encode); one with none is never written as a
// question mark: the file is not saved.
class IniFile {
public:
    explicit IniFile(QString path = QString());

    const QString& path() const { return m_path; }

    // Reads the file. A missing file is an empty one; false, with the reason
    // in `error`, when the file exists but cannot be read, or something else
    // stands under its name: a link (symbolic or hard), a folder, a pipe
    // (ForeignEntryAt), which is not read.
    bool load(QString* error = nullptr);
    // Writes the file beside its old self and renames it over, so a failed
    // write never leaves a half-written file; nothing is written when no
    // line was changed or added. A file marked read-only is refused, and so
    // is a text the file's encoding cannot hold (unstorableText), and a link
    // or anything but a regular file of one name under the file's name, left
    // as it is with whatever it leads to. False, with the reason in `error`,
    // on failure.
    bool save(QString* error = nullptr) const;
    // The message for the first character of the lines the program changed
    // or added that the file's encoding cannot hold, or an empty text when
    // it holds them all. Lines as they were found are never judged: they are
    // written back as their own bytes.
    QString unstorableText() const;

    // The file's text as bytes, and back (tests and the two calls above).
    void parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal (or "0x" hexadecimal) integer; the default for anything else.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Replaces the key's value where it stands, or adds the key at the end of
    // its section, or the section at the end of the file. Line breaks inside
    // the value become blanks (a value is one line).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

private:
    struct Line {
        QString text;      // as read, or as the program wrote it
        QByteArray bytes;  // as found, without the line end; not used once written
        QByteArray end;    // CR LF, LF, CR, or none for a last line without one
        bool written = false;
    };
    // Lines of a section: from its header (exclusive) to the next header.
    struct Range {
        qsizetype header = -1;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    bool findSection(const QString& section, Range& range) const;
    qsizetype findKey(const Range& range, const QString& key) const;
    Line writtenLine(const QString& text) const;
    QByteArray encoded(const QString& text, char32_t* refused = nullptr) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_byteOrderMark;  // kept before the first line
    // The encoding of the lines written: UTF-8 or UTF-16; none for code page 1251.
    std::optional<QStringConverter::Encoding> m_unicode;
    QByteArray m_lineEnd = "\r\n";  // of the lines written
};
