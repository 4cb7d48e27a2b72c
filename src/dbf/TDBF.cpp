#include "dbf/TDBF.h"

#include "dbf/DbfError.h"
#include "dbf/DbfJournal.h"
#include "dbf/FileDescriptor.h"
#include "dbf/TableLock.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kReadRecord = QStringLiteral("ReadRecord: Ошибка чтения записи");
}  // namespace

TDBF::TDBF() = default;

TDBF::~TDBF()
{
    if (Active())
        Close();
}

void TDBF::setTableName(const QString& name)
{
    if (Active())
        throw ED(QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт"));
    if (QFileInfo(name).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) != 0)
        throw ED(QStringLiteral("TableName: Недопустимый тип файла"));
    m_tableName = name;
}

void TDBF::setExclusive(bool exclusive)
{
    if (Active())
        throw ED(QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт"));
    m_exclusive = exclusive;
}

int TDBF::FieldCount() const
{
    return m_file ? int(m_file->fields().size()) : int(m_defs.size());
}

std::int64_t TDBF::RecordCount() const
{
    return m_file ? m_file->recordCount() : 0;
}

void TDBF::AddFieldDefs(const QString& name, int type, int decimals, int size)
{
    if (Active())
        throw ED(QStringLiteral("AddFieldDefs: В открытом файле нельзя изменять описания полей"));
    if (size == 0)
        throw ED(QStringLiteral("AddFieldDefs: Недопустимый размер поля"));
    DbfFieldDef def;
    def.name = name.toUpper().left(10);
    switch (type) {
    case ftL:
        def.type = DbfType::Logical;
        def.length = 1;
        break;
    case ftD:
        def.type = DbfType::Date;
        def.length = 8;
        break;
    case ftF:
        def.type = DbfType::Float;
        def.length = size;
        break;
    case ftN:
        def.type = DbfType::Numeric;
        def.length = size;
        break;
    case ftC:
        def.type = DbfType::Character;
        def.length = size;
        break;
    default:
        throw ED(QStringLiteral("AddFieldDefs: Недопустимый размер поля"));
    }
    if (type == ftF || type == ftN) {
        if (decimals != 0 && decimals > size - 2)
            throw ED(QStringLiteral("AddFieldDefs: Недопустимое значение FldPrecision"));
        def.decimals = decimals;
    }
    m_defs.push_back(def);
}

void TDBF::CreateTable()
{
    if (Active())
        throw ED(QStringLiteral("CreateTable: Необходимо закрыть открытый файл"));
    if (m_tableName.isEmpty())
        throw ED(QStringLiteral("CreateTable: Необходимо указать имя файла"));
    if (m_defs.empty())
        throw ED(QStringLiteral("CreateTable: Не заданы описания полей"));
    const QString writeHeader = QStringLiteral("WriteHeader: Ошибка сохранения заголовка файла");
    const QString writeEof = QStringLiteral("CreateTable: Ошибка записи EOF");
    QByteArray header;
    try {
        for (const DbfFieldDef& def : m_defs)
            checkFieldDef(def, m_tableName);
        header = DbfHeader::build(m_defs, 0, QDate::currentDate());
    } catch (const DbfError&) {
        throw ED(writeHeader);
    }
    // The file is made beside the table in the two steps the messages name,
    // the header and then the end-of-file byte, made durable and only then
    // put in the table's place: a failure or a crash at any moment leaves the
    // old file (if any) as it was, never a header alone under the table's name,
    // which a later run would take for a table that exists.
    // A table that is there is replaced under its lock: another writer's
    // statement ends first. Anything else under the name is left to the
    // rename, which fails and names its step.
    std::optional<TableLock> lock;
    if (QFileInfo(m_tableName).isFile()) {
        try {
            lock.emplace(m_tableName);
        } catch (const DbfError& e) {
            throw ED(e.message());
        }
    }
    // Made exclusively: a link or anything else planted beside the table
    // is never written through, and is left where it is.
    std::optional<NewFileInPlace> made;
    try {
        made.emplace(m_tableName);
    } catch (const DbfError&) {
        throw ED(writeHeader);
    }
    if (!WriteAt(made->fd(), header.constData(), std::size_t(header.size()), 0))
        throw ED(writeHeader);
    // The table is whole only once it is on the disk and under its name, so
    // a failure after the header is the end-of-file step's.
    if (!WriteAt(made->fd(), &kDbfEndOfFile, 1, header.size()) || made->putInPlace() != 0)
        throw ED(writeEof);
    Open();
}

void TDBF::Open()
{
    if (Active())
        throw ED(QStringLiteral("Open: Необходимо закрыть открытый файл"));
    if (!QFileInfo::exists(m_tableName))
        throw ED(QStringLiteral("Open: Не найден файл ") + m_tableName);
    const QString busy =
        QStringLiteral("Файл ") + m_tableName
        + QStringLiteral(" невозможно открыть в монопольном\nрежиме, т.к. он уже используется другой программой");
    if (m_exclusive) {
        m_lockFd = ::open(QFile::encodeName(m_tableName).constData(), O_RDWR | O_CLOEXEC);
        if (m_lockFd < 0 || !TryLockExclusive(m_lockFd)) {
            releaseLock();
            throw ED(busy);
        }
    }
    try {
        // An unfinished statement goes back under the lock held here: the
        // open below must find no journal, or it would wait for this very lock.
        if (m_lockFd >= 0)
            dbfjournal::rollBack(m_lockFd, m_tableName, dbfjournal::pathOf(m_tableName));
        m_file = std::make_unique<DbfFile>(DbfFile::open(m_tableName, DbfFile::Access::ReadWrite));
    } catch (const DbfError& e) {
        releaseLock();
        if (e.damage() == DbfDamage::Records)
            throw ED(kReadRecord);
        if (e.damage() == DbfDamage::Header)
            throw ED(QStringLiteral("ReadHeader: Ошибка чтения заголовка файла"));
        throw ED(busy);
    }
    // The first record is read when there is one.
    if (m_file->recordCount() > 0) {
        QByteArray record(m_file->recordLength(), '\0');
        try {
            m_file->readRecord(0, record.data());
        } catch (const DbfError&) {
            m_file.reset();
            releaseLock();
            throw ED(kReadRecord);
        }
    }
    switch (m_file->header().codePageMark) {
    case codepage::kMarkDos:
        m_codePage = cpDos;
        break;
    case codepage::kMarkWindows:
        m_codePage = cpWindows;
        break;
    default:
        m_codePage = cpNone;
        break;
    }
    m_defs.clear();
}

void TDBF::Close()
{
    if (!Active())
        throw ED(QStringLiteral("Close: Файл не открыт"));
    m_file.reset();
    releaseLock();
    m_defs.clear();
}

void TDBF::releaseLock()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void TDBF::SetCodePage(int kind)
{
    if (!Active())
        throw ED(QStringLiteral("CodePage: Ошибка записи в заголовок файла"));
    const std::uint8_t mark = kind == cpWindows ? codepage::kMarkWindows : kind == cpDos ? codepage::kMarkDos : 0x00;
    try {
        m_file->setCodePageMark(mark);
    } catch (const DbfError&) {
        throw ED(QStringLiteral("CodePage: Ошибка записи в заголовок файла"));
    }
    m_codePage = kind;
}
