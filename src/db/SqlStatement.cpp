#include "db/SqlStatement.h"

#include "db/DataError.h"
#include "db/ComparedTexts.h"
#include "db/SqlConnectionPrivate.h"
#include "db/SqlText.h"
#include "db/TextOrder.h"
#include "db/TextPages.h"
#include "db/ValueKind.h"
#include "dbf/ExactNumber.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <utility>

SqlStatement::SqlStatement(SqlConnection& connection, const QString& sql) : m_connection(connection), m_sql(sql)
{
    m_stmt = connection.d->prepare(m_sql, m_tables, m_written);
    // A plain copy compares its conditions as its source table stores
    // them itself, with the parameters as the caller names them.
    const QString unmapped = m_sql;
    if (m_stmt)
        mapConditionTexts();
    if (m_stmt)
        compareAcrossPages();
    if (m_stmt && !connection.d->folder.isEmpty()
        && unmapped.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        m_copy = plainselect::parseCopy(unmapped);
}

namespace {

// How a text is compared: in the page of a table, and whether set in
// order against a cp866 table's texts.
struct TextForm {
    TextPage page = TextPage::AsGiven;
    bool ordered = false;
    bool operator==(const TextForm&) const = default;
};

TextForm formOf(TextPage page, bool ordered)
{
    return {page, ordered && page == TextPage::Cp866};
}

// A parameter's own name for the texts compared in one form, where it is
// compared in another too or also written: "naz__cp866".
QString formParameterName(const QString& name, TextForm form)
{
    if (form.page == TextPage::Cp866)
        return name + (form.ordered ? QStringLiteral("__cp866_order") : QStringLiteral("__cp866"));
    return name + QStringLiteral("__cp1251");
}

// The page of each table a statement names, as its connection (the inside
// of SqlConnection) has it.
std::optional<TextPage> tablePageOf(const auto& d, const QString& name)
{
    const auto it = d.attached.find(name.toLower());
    if (it == d.attached.end())
        return std::nullopt;
    if (!it->second.dbf)
        return TextPage::AsGiven;
    try {
        return pageOf(it->second.dbf->file().codec());
    } catch (const DbfError&) {
        return std::nullopt;
    }
}

TextPages textPagesOf(const auto& d, const QStringList& tables, const std::vector<sqltext::QueryScope>& scopes)
{
    const auto tablePage = [&d](const QString& name) { return tablePageOf(d, name); };
    const auto fieldsOf = [&d](const QString& name) {
        QStringList names;
        const auto it = d.attached.find(name.toLower());
        if (it == d.attached.end())
            return names;
        for (const auto& field : it->second.dbfLayout)
            names.push_back(field.name);
        for (const auto& field : it->second.memoryLayout)
            names.push_back(field.name);
        return names;
    };
    const auto fieldOf = [&d](const QString& name, const QString& column) {
        using Field = TextPages::Field;
        const auto it = d.attached.find(name.toLower());
        if (it == d.attached.end())
            return Field::None;
        const auto named = [&](const auto& field) { return field.name.compare(column, Qt::CaseInsensitive) == 0; };
        const auto& table = it->second;
        const auto dbf = std::find_if(table.dbfLayout.begin(), table.dbfLayout.end(), named);
        if (dbf != table.dbfLayout.end())
            return dbf->type == DbfType::Character || dbf->type == DbfType::Memo ? Field::Text : Field::Other;
        const auto memory = std::find_if(table.memoryLayout.begin(), table.memoryLayout.end(), named);
        if (memory != table.memoryLayout.end())
            return memory->type == MemFieldType::Text || memory->type == MemFieldType::Variant ? Field::Text
                                                                                               : Field::Other;
        return Field::None;
    };
    return TextPages(tablePage, fieldOf, fieldsOf, tables, scopes);
}

}  // namespace

void SqlStatement::mapConditionTexts()
{
    const sqltext::ComparedTexts compared = sqltext::comparedTexts(m_sql);
    const TextPages pages = textPagesOf(*m_connection.d, m_tables, compared.scopes);
    noteComparedFields(compared, pages);
    for (const sqltext::ComparedText& kept : compared.keptTexts) {
        if (!(pages.pagesOf(kept.columns) & TextPages::Dos) || pages.of(kept) != TextPage::Cp866)
            continue;
        if (kept.token.kind == sqltext::Token::String) {
            const QString value = sqltext::literalValue(m_sql, kept.token);
            if (codepage::nearest(TextCodec::Cp866, value) == value)
                continue;  // the same in either form
        }
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw m_connection.d->error(
            QStringLiteral(
                "replace(), trim() чи nullif() порівнює текст таблиці кодової сторінки 866 із текстом, записаним у "
                "запиті чи переданим параметром, і повертає цей текст; таблиця записує літери І, Ґ, « » "
                "інакше, тож порівняти їх, не змінивши повернутого тексту, не можна"),
            m_tables);
    }
    std::vector<sqltext::Replacement> replacements;
    std::map<qsizetype, TextForm> comparedParameters;  // by the place of the occurrence
    for (const sqltext::ComparedText& text : compared.texts) {
        // A text inside an expression set against no column of texts (a
        // number, a date) is no text of a table.
        const TextPage page =
            text.inside && pages.pagesOf(text.columns) == TextPages::None ? TextPage::AsGiven : pages.of(text);
        if (text.token.kind == sqltext::Token::Parameter) {
            comparedParameters[text.token.begin] = formOf(page, text.ordered);
            continue;
        }
        const std::optional<TextCodec> codec = codecOf(page);
        if (!codec)
            continue;
        const QString value = sqltext::literalValue(m_sql, text.token);
        const QString mapped = textorder::comparedForm(*codec, value, text.ordered);
        if (mapped != value)
            replacements.push_back({text.token, sqltext::quotedLiteral(mapped)});
    }

    // Every occurrence of each parameter: one not compared (written, or
    // given back) keeps the text as given.
    struct Occurrence {
        sqltext::Token token;
        TextForm form;
    };
    std::map<QString, std::vector<Occurrence>> occurrences;
    for (const sqltext::Token& t : sqltext::tokenize(m_sql)) {
        if (t.kind != sqltext::Token::Parameter)
            continue;
        const auto it = comparedParameters.find(t.begin);
        occurrences[m_sql.mid(t.begin + 1, t.length - 1).toLower()].push_back(
            {t, it == comparedParameters.end() ? TextForm() : it->second});
    }
    // A numbered parameter ("?2") goes by its number as a name (":2"): the
    // engine gives it the place its number names, which a named one may
    // hold too (":a" takes the first, as ":a__cp866" does once a parameter
    // is compared in two forms), and a value bound to either would stand
    // for both.
    m_parameterPages.clear();
    for (const auto& [name, found] : occurrences) {
        std::vector<TextForm> distinct;
        for (const Occurrence& o : found) {
            if (std::find(distinct.begin(), distinct.end(), o.form) == distinct.end())
                distinct.push_back(o.form);
        }
        auto& bound = m_parameterPages[name];
        const bool split = distinct.size() > 1;
        if (!split) {
            bound.push_back({name, codecOf(distinct.front().page), distinct.front().ordered});
        } else {
            for (const TextForm form : distinct) {
                const bool given = form.page == TextPage::AsGiven;
                bound.push_back({given ? name : formParameterName(name, form), codecOf(form.page), form.ordered});
            }
        }
        for (const Occurrence& o : found) {
            if (split && o.form.page != TextPage::AsGiven)
                replacements.push_back({o.token, QLatin1Char(':') + formParameterName(name, o.form)});
            else if (m_sql.at(o.token.begin) == QLatin1Char('?'))
                replacements.push_back({o.token, QLatin1Char(':') + name});
        }
    }
    if (replacements.empty())
        return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql = sqltext::withReplaced(m_sql, std::move(replacements));
    m_stmt = m_connection.d->prepare(m_sql, m_tables, m_written);
}

namespace {

// The lower-case name of the parameter an operand is alone (":stDA"), or
// an empty text. Told by the statement's own tokens: a pattern would be
// compiled at the first statement of a process, a register's first load.
QString parameterAlone(const QString& sql, const sqltext::Operand& operand)
{
    const QStringView text = QStringView(sql).mid(operand.begin, operand.end - operand.begin);
    QString name;
    for (const sqltext::Token& t : sqltext::tokenize(text)) {
        if (t.kind == sqltext::Token::Space)
            continue;
        if (t.kind != sqltext::Token::Parameter || !name.isEmpty())
            return {};
        name = text.mid(t.begin + 1, t.length - 1).toString().toLower();
    }
    return name;
}

// Whether an operand is a number written alone ("0", "-1.5").
bool numberAlone(const QString& sql, const sqltext::Operand& operand)
{
    const QStringView text = QStringView(sql).mid(operand.begin, operand.end - operand.begin);
    bool number = false;
    for (const sqltext::Token& t : sqltext::tokenize(text)) {
        if (t.kind == sqltext::Token::Space)
            continue;
        const bool sign = t.kind == sqltext::Token::Symbol && t.length == 1
                          && (text[t.begin] == QLatin1Char('-') || text[t.begin] == QLatin1Char('+'));
        if (number || !(sign || t.kind == sqltext::Token::Number))
            return false;
        number = t.kind == sqltext::Token::Number;
    }
    return number;
}

}  // namespace

void SqlStatement::noteComparedFields(const sqltext::ComparedTexts& compared, const TextPages& pages)
{
    m_parameterFields.clear();
    m_numberFields.clear();
    for (const sqltext::Comparison& comparison : compared.comparisons) {
        for (const sqltext::Operand& operand : comparison.operands) {
            const QString parameter = parameterAlone(m_sql, operand);
            const bool number = parameter.isEmpty() && numberAlone(m_sql, operand);
            if (parameter.isEmpty() && !number)
                continue;
            for (const sqltext::Operand& other : comparison.operands) {
                if (!other.alone || other.columns.size() != 1)
                    continue;
                const QString table = pages.tableOf(other.columns.front());
                if (table.isEmpty())
                    continue;
                const ComparedField field{table, other.columns.front().column, comparison.byCharacters};
                if (number)
                    m_numberFields.push_back(field);
                else
                    m_parameterFields[parameter].push_back(field);
            }
        }
    }
}

void SqlStatement::requireFieldKinds() const
{
    // The field as its table stands now, where it is a dBase table's.
    const auto fieldOf = [this](const ComparedField& f) -> std::pair<const DbfField*, QString> {
        const auto table = m_connection.d->attached.find(f.table.toLower());
        if (table == m_connection.d->attached.end() || !table->second.dbf)
            return {nullptr, QString()};
        const DbfFields& fields = table->second.dbfLayout;
        const int index = findField(fields, f.field);
        return {index < 0 ? nullptr : &fields[std::size_t(index)], table->second.name};
    };
    // Told in the user's words, as a field's refusal of a value is: the
    // register's load would otherwise say only that it failed, or show no
    // rows without a word.
    const auto refuse = [this](const FieldRefusal& refusal) {
        throw m_connection.d->error(refusal.message(), m_tables, &refusal);
    };
    // A table handed to the connection under a name of its own (the local
    // SQL's work tables) is the program's: that dialect types a parameter by
    // its value, so a code text of digits arrives as a number and is meant
    // to be compared by its text. Tables the statement names by their files
    // are those other programs change.
    const auto holdsTexts = [this](const ComparedField& f, const DbfField& field) {
        return (field.type == DbfType::Character || field.type == DbfType::Memo)
               && !m_connection.d->aliases.count(f.table.toLower());
    };
    for (const auto& [parameter, compared] : m_parameterFields) {
        const bool date = m_boundDates.count(parameter) != 0;
        const bool number = m_boundNumbers.count(parameter) != 0;
        for (const ComparedField& f : compared) {
            const auto [field, file] = date || number ? fieldOf(f) : std::pair<const DbfField*, QString>();
            if (!field)
                continue;
            if (date && field->type != DbfType::Date)
                refuse(FieldRefusal::notDate(field->name, file));
            if (number && !f.byCharacters && holdsTexts(f, *field))
                refuse(FieldRefusal::notNumber(field->name, file));
        }
    }
    for (const ComparedField& f : m_numberFields) {
        const auto [field, file] = fieldOf(f);
        if (field && !f.byCharacters && holdsTexts(f, *field))
            refuse(FieldRefusal::notNumber(field->name, file));
    }
}

namespace {

// Whether anything of a statement is compared with anything else: a
// comparison, an expression it groups, sorts or picks its rows by, or the
// SELECTs of a compound.
bool meetsAnything(const sqltext::ComparedTexts& compared)
{
    return !compared.comparisons.empty() || !compared.sorted.empty() || !compared.compounds.empty();
}

}  // namespace

void SqlStatement::compareAcrossPages()
{
    // Most statements read tables of one page: they go as written.
    bool dos = false;
    bool typed = false;
    QStringList own;  // tables and views the engine holds itself
    for (const QString& name : m_tables) {
        const std::optional<TextPage> page = tablePageOf(*m_connection.d, name);
        dos = dos || page == TextPage::Cp866;
        typed = typed || page == TextPage::Cp1251 || page == TextPage::AsGiven;
        if (m_connection.d->ownTables && !m_connection.d->attached.count(name.toLower()))
            own.push_back(name);
    }
    if (dos && !own.isEmpty() && meetsAnything(sqltext::comparedTexts(m_sql))) {
        // What such a table or view holds was written by statements of its
        // own: in which page its texts are is not known, so nothing of it is
        // compared with a cp866 table's texts. A plain copy between them
        // compares nothing and goes as written.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw m_connection.d->error(
            QStringLiteral("запит читає таблицю кодової сторінки 866 разом із таблицею чи поданням, створеними в "
                           "самому з'єднанні (%1): у якій сторінці їхні тексти, невідомо")
                .arg(own.join(QStringLiteral(", "))),
            m_tables);
    }
    if (!dos || !typed)
        return;
    const sqltext::ComparedTexts compared = sqltext::comparedTexts(m_sql);
    const CrossPageText text =
        comparedAcrossPages(m_sql, compared, textPagesOf(*m_connection.d, m_tables, compared.scopes));
    if (!text.refused.isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw m_connection.d->error(text.refused, m_tables);
    }
    if (text.sql == m_sql)
        return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql = text.sql;
    m_stmt = m_connection.d->prepare(m_sql, m_tables, m_written);
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
    if (m_started)
        m_connection.d->endStatement();
}

void SqlStatement::finish()
{
    m_started = false;
    m_connection.d->endStatement();
}

BoundValue BoundValueOf(const QVariant& value)
{
    BoundValue bound;
    switch (ValueKindOf(value)) {
    case ValueKind::Null:
        break;
    case ValueKind::Integer:
        bound.kind = BoundValue::Integer;
        bound.integer = value.toLongLong();
        break;
    case ValueKind::Real:
        if (exactnumber::holds(value)) {
            // Its digits, which the record writer stores as they are.
            bound.kind = BoundValue::Text;
            bound.text = value.toString();
            break;
        }
        bound.kind = BoundValue::Real;
        bound.real = value.toDouble();
        break;
    case ValueKind::Date: {
        // By day: a time of day never makes a date differ from a D field.
        const QDate day = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        if (day.isValid()) {
            bound.kind = BoundValue::Text;
            bound.text = day.toString(QStringLiteral("yyyy-MM-dd"));
        }
        break;
    }
    case ValueKind::Bytes:
        bound.kind = BoundValue::Bytes;
        bound.bytes = value.toByteArray();
        break;
    case ValueKind::Text:
        bound.kind = BoundValue::Text;
        bound.text = value.toString();
        break;
    }
    return bound;
}

bool IsDayText(const QString& text)
{
    // Read by hand: a pattern compiled at the first date a process binds
    // costs more than the statement it is bound to. A line feed after the
    // date is let through, as a line's end was before.
    const qsizetype length = text.size() == 11 && text[10] == u'\n' ? 10 : text.size();
    if (length != 10)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (i == 4 || i == 7 ? c != u'-' : c < u'0' || c > u'9')
            return false;
    }
    return true;
}

namespace {

// Binds every parameter of the statement of that name.
void bindNamed(sqlite3_stmt* stmt, const QString& name, const QVariant& value)
{
    const BoundValue bound = BoundValueOf(value);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* own = sqlite3_bind_parameter_name(stmt, i);
        if (!own || QString::fromUtf8(own + 1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        switch (bound.kind) {
        case BoundValue::Null:
            sqlite3_bind_null(stmt, i);
            break;
        case BoundValue::Integer:
            sqlite3_bind_int64(stmt, i, bound.integer);
            break;
        case BoundValue::Real:
            sqlite3_bind_double(stmt, i, bound.real);
            break;
        case BoundValue::Text: {
            const QByteArray text = sqltext::toEngine(bound.text);
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case BoundValue::Bytes:
            sqlite3_bind_blob(stmt, i, bound.bytes.constData(), int(bound.bytes.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

}  // namespace

void SqlStatement::bind(const QString& name, const QVariant& value)
{
    if (!m_stmt)
        return;
    const auto pages = m_parameterPages.find(name.toLower());
    if (pages == m_parameterPages.end()) {
        bindNamed(m_stmt, name, value);
    } else {
        const bool text = ValueKindOf(value) == ValueKind::Text;
        for (const BoundForm& form : pages->second) {
            bindNamed(m_stmt, form.name,
                      text && form.codec
                          ? QVariant(textorder::comparedForm(*form.codec, value.toString(), form.ordered))
                          : value);
        }
    }
    if (m_copy)
        m_bound[name.toLower()] = value;
    if (ValueKindOf(value) == ValueKind::Date && BoundValueOf(value).kind != BoundValue::Null)
        m_boundDates.insert(name.toLower());
    else
        m_boundDates.erase(name.toLower());
    if (IsNumberKind(ValueKindOf(value)))
        m_boundNumbers.insert(name.toLower());
    else
        m_boundNumbers.erase(name.toLower());
}

void SqlStatement::clearBindings()
{
    if (m_stmt)
        sqlite3_clear_bindings(m_stmt);
    m_bound.clear();
    m_boundDates.clear();
    m_boundNumbers.clear();
}

bool SqlStatement::copyConstants(std::vector<sqlite3_value*>& values)
{
    QStringList texts;
    for (const plainselect::Copy::Item& item : m_copy->items) {
        if (!item.constant.isEmpty())
            texts.push_back(item.constant);
    }
    if (texts.isEmpty())
        return true;
    const QByteArray sql = sqltext::toEngine(QStringLiteral("SELECT ") + texts.join(QStringLiteral(", ")));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_connection.d->db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    for (const auto& [name, value] : m_bound)
        bindNamed(stmt, name, value);
    const bool row = sqlite3_step(stmt) == SQLITE_ROW;
    for (int i = 0; row && i < sqlite3_column_count(stmt); ++i)
        values.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, i)));
    sqlite3_finalize(stmt);
    return row && std::find(values.begin(), values.end(), nullptr) == values.end();
}

bool SqlStatement::copyPlain(const std::vector<sqlite3_value*>& constants)
{
    QElapsedTimer timer;
    timer.start();
    const auto rows = m_connection.d->copyPlain(
        *m_copy, constants,
        [this](const QString& name) {
            const auto it = m_bound.find(name.toLower());
            return it == m_bound.end() ? QVariant() : it->second;
        },
        m_tables);
    if (!rows)
        return false;
    m_copied = *rows;
    if (m_connection.d->plainTrace)
        m_connection.d->plainTrace(m_stmt, timer.nsecsElapsed());
    return true;
}

bool SqlStatement::step()
{
    if (!m_stmt)
        return false;
    if (!m_started) {
        std::vector<sqlite3_value*> constants;
        const auto freeConstants = qScopeGuard([&] {
            for (sqlite3_value* v : constants)
                sqlite3_value_free(v);
        });
        // The constants first: the engine's statement for them ends, and
        // with it the locks of no statement of ours may go.
        const bool plain = m_copy && copyConstants(constants);
        m_started = true;
        m_copied = -1;
        try {
            m_connection.d->beginStatement(m_tables, m_written);
            requireFieldKinds();
            if (plain && copyPlain(constants)) {
                finish();
                return false;
            }
        } catch (const StatementOutOfMemory&) {
            finish();
            throw;
        } catch (const std::bad_alloc&) {
            finish();
            throw StatementOutOfMemory(m_tables);
        } catch (...) {
            finish();
            throw;
        }
    }
    m_connection.d->refused.reset();
    m_connection.d->damaged.reset();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        finish();
        return false;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection.d->db));
    const std::optional<FieldRefusal> refused = std::exchange(m_connection.d->refused, std::nullopt);
    const std::optional<DbfError> damaged = std::exchange(m_connection.d->damaged, std::nullopt);
    sqlite3_reset(m_stmt);
    finish();
    if (rc == SQLITE_NOMEM)
        throw StatementOutOfMemory(m_tables);
    if (damaged)
        throw m_connection.d->failure(*damaged, m_tables);
    throw m_connection.d->error(message, m_tables, refused ? &*refused : nullptr);
}

void SqlStatement::reset()
{
    m_copied = -1;
    if (m_stmt)
        sqlite3_reset(m_stmt);
    if (m_started)
        finish();
}

int SqlStatement::changes() const
{
    if (m_copied >= 0)
        return m_copied;
    return m_stmt ? sqlite3_changes(m_connection.d->db) : 0;
}

bool SqlStatement::readsOnly() const
{
    // The engine tells what a statement writes; ATTACH, DETACH and PRAGMA
    // count as reading for it, so the statement must also begin as a query.
    if (!m_stmt || !sqlite3_stmt_readonly(m_stmt) || sqlite3_stmt_isexplain(m_stmt) != 0
        || sqlite3_column_count(m_stmt) == 0)
        return false;
    for (const sqltext::Token& t : sqltext::tokenize(m_sql)) {
        if (t.kind == sqltext::Token::Space || t.kind == sqltext::Token::Comment)
            continue;
        const QStringView word = QStringView(m_sql).mid(t.begin, t.length);
        return t.kind == sqltext::Token::Word
               && (word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                   || word.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0);
    }
    return false;
}

int SqlStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqlStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqlStatement::columnDeclaredType(int column) const
{
    const char* type = sqlite3_column_decltype(m_stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

QString SqlStatement::columnTable(int column) const
{
    const char* table = sqlite3_column_table_name(m_stmt, column);
    if (!table)
        return {};
    const auto attached = m_connection.d->attached.find(QString::fromUtf8(table).toLower());
    return attached != m_connection.d->attached.end() && attached->second.dbf ? attached->second.name : QString();
}

QVariant SqlStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return {};
    }
}

namespace {

// The parts of a declared type as the engine keeps it: a name of letters,
// then, in parentheses, a size and a number of decimals, either of which
// may be missing. Read by hand: a pattern is compiled at its first use,
// which in a fresh process is the first statement's, a register's first
// load.
struct DeclaredType {
    QStringView name;
    QStringView size;      // digits, or empty
    QStringView decimals;  // digits, or empty
};

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

std::optional<DeclaredType> readDeclaredType(QStringView text)
{
    qsizetype at = 0;
    const auto skip = [&](bool (*kind)(QChar)) {
        const qsizetype from = at;
        while (at < text.size() && kind(text[at]))
            ++at;
        return text.mid(from, at - from);
    };
    skip(isBlank);
    DeclaredType type;
    type.name = skip(isLetter);
    if (type.name.isEmpty())
        return std::nullopt;
    skip(isBlank);
    // "(size)" or "(size, decimals)", each with blanks around it; anything
    // else after the name is no part of the type.
    if (at >= text.size() || text[at] != u'(')
        return type;
    ++at;
    skip(isBlank);
    const QStringView size = skip(isDigit);
    if (size.isEmpty())
        return type;
    skip(isBlank);
    QStringView decimals;
    if (at < text.size() && text[at] == u',') {
        const qsizetype comma = at;
        ++at;
        skip(isBlank);
        decimals = skip(isDigit);
        if (decimals.isEmpty())
            at = comma;
        else
            skip(isBlank);
    }
    if (at >= text.size() || text[at] != u')')
        return type;
    type.size = size;
    type.decimals = decimals;
    return type;
}

}  // namespace

MemField SqlStatement::fieldOfType(const QString& name, const QString& declaredType)
{
    MemField field;
    field.name = name;
    const auto m = readDeclaredType(declaredType);
    if (!m)
        return field;
    const QString type = m->name.toString().toUpper();
    const int size = m->size.toInt();
    const bool hasDecimals = !m->decimals.isEmpty();
    const int decimals = m->decimals.toInt();
    field.size = size;
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR") || type == QLatin1String("TEXT")) {
        field.type = MemFieldType::Text;
    } else if (type == QLatin1String("NUMERIC") || type == QLatin1String("FLOAT") || type == QLatin1String("DECIMAL")) {
        field.type = hasDecimals && (decimals > 0 || type == QLatin1String("NUMERIC")) ? MemFieldType::Number
                                                                                       : MemFieldType::Integer;
        field.decimals = decimals;
    } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT")) {
        field.type = MemFieldType::Integer;
    } else if (type == QLatin1String("REAL") || type == QLatin1String("DOUBLE")) {
        field.type = MemFieldType::Number;
        field.decimals = 2;
    } else if (type == QLatin1String("DATE")) {
        field.type = MemFieldType::Date;
    } else if (type == QLatin1String("BOOLEAN")) {
        field.type = MemFieldType::Boolean;
    }
    return field;
}
