#pragma once

#include "db/TextOrder.h"
#include "dbf/CodePage.h"
#include "dbf/DbfField.h"
#include "dbf/LargeBlocks.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

enum class MemFieldType { Text, Integer, Number, Date, Boolean, Variant };

// One column of a memory table: its name, kind and the width it came with
// (a dBase field's length and decimals, or 0 when unknown), and the table
// file of that field as the query named it, where the column is one.
struct MemField {
    QString name;
    MemFieldType type = MemFieldType::Variant;
    int size = 0;
    int decimals = 0;
    QString table = {};

    // Sums of money: numbers with two decimals, as every sum field of the
    // tables is stored.
    bool isMoney() const { return type == MemFieldType::Number && decimals == 2; }
    bool isNumeric() const { return type == MemFieldType::Integer || type == MemFieldType::Number; }
};

using MemFields = QList<MemField>;
using MemRow = QList<QVariant>;

// The records of a dBase table as they were read, for a memory table that
// decodes a row only when its values are first read (assignRecords): a large
// dictionary then loads at about the cost of reading its file.
struct MemRecordSource {
    LargeBytes bytes;  // the records, back to back
    TextCodec codec = TextCodec::Cp1251;
    DbfFields columns;  // per column of the memory table, the field it reads
};

// The value a field of a record has in a memory table, as the SQL layer
// yields it: C and M text without trailing blanks, N and F as qlonglong (no
// decimals) or double (an ExactNumber beyond what a double carries), D as
// QDate, L as bool; null for an empty date, an unknown logical and a number
// field that does not hold a number.
QVariant memRecordValue(const DbfField& field, const char* record, TextCodec codec);

// The records rows are read from, one pointer per row: as many as a large
// table has records, so they are kept in large blocks.
using MemRecordPointers = std::vector<const char*, LargeBlockAllocator<const char*>>;

// memRecordValue() for the records of one table, a column at a time. What
// each column needs is worked out once: its kind, its place in the record,
// the divisor of its decimals. A memory of the texts each column decoded
// lately lets a text that recurs (a payer account, a bank, a payee, a column
// that is the same in every row) be decoded once it is seen again: every
// value of it after that shares that one QString instead of a decoding and
// an allocation of its own.
class MemRecordDecoder {
public:
    MemRecordDecoder(const DbfFields& columns, TextCodec codec);
    const DbfFields& columns() const { return m_columns; }
    QVariant value(std::size_t column, const char* record);

private:
    enum class Kind : std::uint8_t { Text, Integer, Fraction, Date, Logical };
    // Texts recently decoded by a column, in slots chosen by their bytes.
    // A slot keeps the field's bytes whole, padding and all, so that a
    // lookup needs no trimming; a slot not used yet holds NULs, which are
    // the null string, the value it starts with.
    struct TextMemory {
        std::size_t width = 0;            // the field's length; 0: texts are always decoded
        std::vector<char> bytes;          // kSlots runs of width bytes (and a word's room behind)
        std::vector<QVariant> values;     // per slot
        std::vector<std::uint64_t> seen;  // per slot: the hash of the last text not found there
        std::uint32_t looked = 0;         // texts looked up in this round
        std::uint32_t found = 0;          // ...of them found
        std::uint32_t resting = 0;        // texts still to decode without looking
    };
    struct Column {
        Kind kind = Kind::Text;
        int offset = 0;
        int length = 0;
        int decimals = 0;
        double divisor = 1;  // 10^decimals, for a Fraction
    };
    QVariant text(const Column& column, TextMemory& memory, const char* data);
    // A text not found in the column's memory, decoded and kept in the slot.
    QVariant remembered(const Column& column, TextMemory& memory, std::size_t slot, const char* data);
    QVariant decoded(const char* data, std::size_t length) const;

    DbfFields m_columns;
    TextCodec m_codec;
    std::vector<Column> m_plan;       // per column, close together
    std::vector<TextMemory> m_texts;  // per column; no slots for other kinds
};

// An in-memory dataset: the program's copy of a query result or of a
// register's rows. Fields and rows, a current row with navigation, an edit
// buffer (append, insert, edit, post, cancel), delete, locate, a filter, a
// sort and column sums. It is never written back by itself.
//
// Rows are addressed by their position among the visible rows (the filter
// applied, in sort order). Values are stored by field kind: QString,
// qlonglong, double (or an ExactNumber, for the widest sums), QDate, bool; a
// null value is an invalid QVariant.
class MemTable : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    struct SortKey {
        QString field;
        bool ascending = true;
    };
    using RowFilter = std::function<bool(const MemRow&)>;

    explicit MemTable(QObject* parent = nullptr);
    explicit MemTable(const MemFields& fields, QObject* parent = nullptr);
    ~MemTable() override;

    // Structure.
    const MemFields& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(QStringView name) const;    // without regard to case; -1 when absent
    int requireField(QStringView name) const;  // the same; std::invalid_argument when absent
    QString fieldName(int field) const { return m_fields.at(field).name; }
    const MemField& field(int field) const { return m_fields.at(field); }
    // New fields; every row, the filter and the sort are dropped.
    void setFields(const MemFields& fields);
    // Removes every row; the fields stay.
    void clear();
    // Takes the structure and the visible rows of another table and goes to
    // the first row; no link to it remains.
    void copyFrom(const MemTable& other);
    // As copyFrom, but the rows move over: `other` keeps its fields and is
    // left without rows (a query's result handed to the copy that keeps it).
    void takeFrom(MemTable& other);
    // New fields and rows at once (values converted to the fields' kinds);
    // the first row becomes current.
    void assign(const MemFields& fields, std::vector<MemRow> rows);
    // New fields and rows at once, a row for each record (pointers into
    // source->bytes), in that order; each value is memRecordValue() of the
    // source's column, which must be of its field's kind. A row is decoded
    // when it is first read whole, edited or filtered; the first row becomes
    // current.
    void assignRecords(const MemFields& fields, std::shared_ptr<const MemRecordSource> source,
                       MemRecordPointers records);

    // Rows.
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    QVariant value(int row, int field) const;
    QVariant value(int row, QStringView field) const;
    const MemRow& row(int row) const { return storedRow(m_view[std::size_t(row)]); }
    // Direct changes, outside the edit buffer (loaders and local SQL).
    void appendRow(MemRow values);
    void setValue(int row, int field, const QVariant& value);
    void removeRow(int row);

    // The value the row's table held when the row was loaded or last
    // written (keepAsStored): a row's values are kept aside at its first
    // change since, so that a write can tell a value another program stored
    // meanwhile from the one it was loaded with. A row not changed since
    // gives its value now.
    QVariant valueAsStored(int row, int field) const;
    // The row's table now holds `stored` (values by field index) and, in
    // the fields not named, what it held before.
    void keepAsStored(int row, const QHash<int, QVariant>& stored);

    // The current row: -1 when there are no rows.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool first();
    bool last();
    bool next();   // false (and eof) past the last row
    bool prior();  // false (and bof) before the first row
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Values of the current row, or of the edit buffer while editing.
    QVariant fieldValue(int field) const;
    QVariant fieldValue(QStringView field) const;

    // The edit buffer.
    State state() const { return m_state; }
    void append();  // a blank row, posted after the last row
    void insert();  // a blank row, posted before the current row
    void edit();
    void setFieldValue(int field, const QVariant& value);
    void setFieldValue(QStringView field, const QVariant& value);
    void post();
    void cancel();
    // Removes the current row; the next row (or the new last) becomes current.
    void deleteCurrent();

    // Moves to the first visible row whose fields equal the values; false
    // (and the current row kept) when there is none.
    bool locate(QStringView field, const QVariant& value, LocateOptions options = {});
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    // The first visible row whose fields equal the values, or -1.
    int find(const QStringList& fields, const QVariantList& values, LocateOptions options = {}) const;

    // Rows for which the filter is false are hidden; the current row moves to
    // the first visible one.
    void setFilter(RowFilter filter);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    // A stable sort of all rows; the current row stays on its record.
    void sort(const QList<SortKey>& keys);
    void sort(const QString& field, bool ascending = true) { sort({SortKey{field, ascending}}); }

    // The sum of a column over the visible rows as plain numbers; money
    // columns are summed exactly by MoneySum (core/values/Money.h).
    double sum(int field) const;
    double sum(QStringView field) const;

    // A value converted to a field's kind (text to a number or date, a number
    // to text, ...); invalid input gives a null value.
    static QVariant convert(const MemField& field, const QVariant& value);
    // Equality as locate sees it: numbers by value, text without trailing
    // blanks; a number and a text that holds one as a number field stores
    // it ("    322313": a numeric key another program made text) by value.
    static bool valuesEqual(const QVariant& a, const QVariant& b, LocateOptions options = {});
    // Order of two values of one column: null first, text by textorder.
    static int compareValues(const QVariant& a, const QVariant& b);

signals:
    void aboutToReset();
    void reset();  // fields or rows replaced as a whole (load, sort, filter, clear)
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    void rebuildView();
    // The whole view changed: every stored row in order, or the view as
    // rebuilt; the first row current and the views told.
    void viewEveryRow(std::size_t count);
    void startAtFirstRow();
    void moveTo(int row);
    void insertStored(int storedIndex, MemRow values, bool makeCurrent);
    // The stored row's values kept aside before its first change.
    void keepBeforeChange(int stored);
    // The rows kept aside from stored index `from` on move `by` places, as
    // a row inserted or removed before them moves them.
    void moveAsStored(int from, int by);
    void requireBrowse(const char* what) const;
    // Rows kept as records: a stored row's value, and the row decoded.
    QVariant storedValue(int stored, int field) const;
    const MemRow& storedRow(int stored) const;
    std::size_t storedCount() const;
    void ensureRows() const;
    void dropRecords() const;
    MemRecordDecoder& decoder() const;

    MemFields m_fields;
    // Every row, in sort order. A row that still has a record in m_records
    // is empty here until it is decoded (and there are no slots at all
    // before the first is), so these change in const reads.
    mutable std::vector<MemRow> m_rows;
    mutable MemRecordPointers m_records;  // empty when no row has a record
    mutable std::size_t m_undecoded = 0;
    mutable std::shared_ptr<const MemRecordSource> m_source;
    mutable std::unique_ptr<MemRecordDecoder> m_decoder;  // of m_source, made when first needed
    std::vector<int, LargeBlockAllocator<int>> m_view;    // stored indexes of the visible rows
    std::map<int, MemRow> m_asStored;                     // by stored index: the rows changed since stored
    RowFilter m_filter;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    MemRow m_buffer;
    int m_insertBefore = -1;  // stored index an insert goes before; -1 appends
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::LocateOptions)
