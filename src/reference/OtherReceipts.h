#pragma once

#include "db/MemTable.h"
#include "core/values/Money.h"

#include <QDate>
#include <QString>

#include <optional>

class SqlConnection;

// The other receipts ("Інші надходження", SUTVI) of one annual row of
// allocations itemised by revenue and financing codes, as the two dialogs
// that edit them share it: the other receipts of an estimate row (TfrmSutvf,
// year table Zvdbf_gg.dbf, one amount per code) and of a change row
// (TfrmSutvfZm, Zmnvf_gg.dbf or Zmnvg_gg.dbf, twelve months per code and
// their annual sum). The windows bind their radio group, grid and buttons to
// OtherReceiptsEditor; everything here runs without a screen.
//
// Stored items are written at once: a new item when it is added or saved,
// each edited cell of a stored item, each deletion. Items are named by SK 10,
// the row's certificate (change rows), KPK, KFK, KEKV, KPOL and the item's
// code, and every value is bound; a change or a deletion reaches besides the
// one record the grid row was loaded from or stored as. The state of a grid row is kept in its own
// column (OP: RowState::New, Stored or Deleted), apart from its KVK.

enum class ReceiptKind { Revenue, Financing };

// Where the items of the dialog live.
struct OtherReceiptsTable {
    QString fileName;         // the year table ("Zvdbf_26.dbf", "Zmnvf_26.dbf")
    bool changeRows = false;  // items of change rows: NR, NOM, DAT, twelve months
};

// The row whose other receipts the dialog edits; fixed while it is open.
// The code not in use by VidB is 0 (KFK unless "ТКВМБ", KPK then).
struct OtherReceiptsKey {
    QString budget;
    int sk = 10;
    int nr = 0;   // change rows only
    QString nom;  // change rows only
    QDate dat;    // change rows only
    qlonglong uor = 0, srk = 0, kvk = 0, kpol = 0, kpk = 0, kfk = 0, kekv = 0;
};

// What the dialog reads of the data module, handed in by the windows.
struct OtherReceiptsSources {
    SqlConnection& database;   // ADOConnection2: the year table and the name copies kldoh.dbf, klfin.dbf
    SqlConnection& reference;  // ADOConnection1: Kldoh.dbf and Klfin.dbf of NDI, the code lists
    MemTable& network;         // dxMemR_FPO: the network units, for VOR of a new item
};

// Copies Kldoh.dbf and Klfin.dbf of the NDI folder over the copies in the
// database folder that the grids read the names from, where a copy is
// missing or older. A copy that fails is left as it was.
void RefreshCodeNameCopies(const QString& databaseFolder);

class OtherReceiptsEditor {
public:
    OtherReceiptsEditor(const OtherReceiptsSources& sources, const OtherReceiptsTable& table,
                        const OtherReceiptsKey& key);

    // The codes of the kind shown (Kr, Namep): the rows the code picker
    // offers and the typed codes are checked against.
    MemTable dxMemR_DF;

    // The grid rows (dxMemZvdbf_gg): OP, Kvk, Kr, SUTVF, for change rows
    // Sutvf1 to Sutvf12, and N_kr; not shown, the item's record (RECNO) and
    // its other columns but the two code columns.
    MemTable& rows() { return m_rows; }
    const MemTable& rows() const { return m_rows; }
    ReceiptKind kind() const { return m_kind; }
    const OtherReceiptsTable& table() const { return m_table; }

    // Opening: the revenue items and the revenue codes. Throws DataError
    // when the year table or a code table cannot be read (the dialog does
    // not open then).
    void open();
    // "доходи" / "фінансування": the items and codes of that kind; items
    // added and not written are dropped. A table that cannot be read shows
    // the message about KlDoh.dbf and the result is false.
    bool setKind(ReceiptKind kind);

    // "Додати запис" (Ins): the last row, when new, is written first (a
    // refusal ends here, false); then a new row is appended and made current.
    bool add();
    // "Вилучити запис" (Ctrl+Del): the current row after the user's consent;
    // a stored one leaves the table in one write, its record alone (a
    // failure, or an item the table no longer holds under its code as the
    // window loaded it, any column changed by another program since, is
    // shown and the row keeps its state).
    void deleteCurrent();

    // "OK" / "Зберегти": a new current row is written and the dialog stays
    // open; then the largest item is compared with the row's other receipts
    // `otherReceipts`: when they are less, `raisedTo` holds the largest item
    // (after the warning) for the caller's field.
    struct SaveResult {
        bool close = false;
        std::optional<Money> raisedTo;
    };
    SaveResult save(Money otherReceipts);

    // Cells typed into, or a code chosen with the code cell's button
    // (SelectRevenueCode): a stored item checks the value and writes it at
    // once; a new item's code is checked when the item is written. False
    // (after the message) when the value is refused; the cell keeps its
    // value then.
    bool editCell(int row, const QString& field, const QVariant& value);

    // The footer: the sum of SUTVF over every row, as SumK shows it.
    Money total() const;
    QString footerText() const;
    // A cell of an amount column: whole hryvnias.
    static QString cellText(Money amount);

private:
    QString noun() const;  // "доходів" / "фінансування"
    // "Цей код доходів вже внесено в базу інших надходжень!" and its kin.
    QString duplicateText() const;
    // The heading of a failed write.
    QString writeFailedText() const;
    // A code or amount refused by the checks of new rows and of typed cells:
    // the message shown, then false.
    enum class Refusal { NoCode, WrongCode, NoAmount };
    bool refuse(Refusal why) const;
    QString codeColumn() const;
    QString otherCodeColumn() const;
    void load();
    void loadCodes();
    MemFields rowFields() const;
    Money sumOfMonths(int row) const;
    // ValidateOtherReceiptRow: a new row's code and amount, before it is
    // written; ValidateOtherReceiptValue: a value typed into a stored row's
    // code or amount cell. False after the first fault's message. (The
    // change rows' dialog knows these two and UpdateStoredOtherReceipt as
    // CheckOtherReceiptRow, CheckOtherReceiptField, UpdateOtherReceiptField.)
    bool ValidateOtherReceiptRow(int row);
    bool ValidateOtherReceiptValue(const QString& field, const QVariant& value);
    bool writeNewRow(int row);
    bool exists(qlonglong code);
    // UpdateStoredOtherReceipt: the columns of the stored item of the grid
    // row that held `oldCode`, written at once; nothing for other rows.
    bool UpdateStoredOtherReceipt(int row, const QVariantMap& columns, qlonglong oldCode);
    bool editCode(int row, const QVariant& value);
    bool editMonth(int row, int month, const QVariant& value);
    bool editAmount(int row, const QVariant& value);
    QString itemCondition(QVariantMap& parameters, qlonglong code) const;
    int state(int row) const;

    OtherReceiptsSources m_sources;
    OtherReceiptsTable m_table;
    OtherReceiptsKey m_key;
    ReceiptKind m_kind = ReceiptKind::Revenue;
    MemTable m_rows;
};
