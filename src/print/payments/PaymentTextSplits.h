#pragma once

#include <QString>

// How the printed payment order breaks a bank name over the two lines of
// its bank cells and a purpose over the three purpose lines.

struct BankNameLines {
    QString line1;
    QString line2;
};

// Breaks at the last blank within the first 17 characters or the last of
// "-", ",", ".", ";", ":" within the first 16, whichever comes later. When
// the first 16 characters hold punctuation the break character stays at the
// end of line 1, otherwise it is dropped. No break place: 16 characters and
// the rest.
BankNameLines SplitBankName(const QString& name);

struct PurposeLines {
    QString line1;
    QString line2;
    QString line3;
};

// Line 1 holds up to 72 characters, line 2 up to 74, each ending with a
// blank or one of "-", ".", ",", ";", ":" (padded with blanks to its width
// before the end is sought); line 3 holds the rest. A first line without
// such a character is left empty and the text goes on from its start.
PurposeLines SplitPurpose(const QString& text);
