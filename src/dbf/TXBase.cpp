#include "dbf/TXBase.h"

#include "dbf/DbfError.h"
#include "dbf/DbfRecord.h"

#include <QFileInfo>

namespace {
constexpr int kMaxFields = 128;
constexpr int kMaxRecordLength = 4000;
constexpr int kMemoBlock = 512;
}  // namespace

TXBase::TXBase() = default;
TXBase::~TXBase() = default;

void TXBase::setFilename(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.indexOf(QLatin1Char('.'), slash + 1);
    m_baseName = dot >= 0 ? name.left(dot) : name;
}

void TXBase::setActive(bool active)
{
    if (!active) {
        m_file.reset();
        m_memo.reset();
        m_recNo = 0;
        return;
    }
    if (Active())
        return;
    const QString path = m_baseName + QStringLiteral(".dbf");
    if (!QFileInfo::exists(path))
        return;
    try {
        m_file = std::make_unique<DbfFile>(DbfFile::open(path, DbfFile::Access::ReadWrite));
    } catch (const DbfError&) {
        throw EXBaseException(QStringLiteral("Error Reading Header Info."));
    }
    if (int(m_file->fields().size()) > kMaxFields || m_file->recordLength() > kMaxRecordLength) {
        m_file.reset();
        throw EXBaseException(QStringLiteral("Error Reading Header Info."));
    }
    const std::uint8_t version = m_file->header().version;
    if (version == 0x83 || version == 0x84) {
        m_memo = std::make_unique<QFile>(m_baseName + QStringLiteral(".dbt"));
        if (!m_memo->open(QIODevice::ReadOnly))
            m_memo.reset();
    }
    m_recNo = 0;
    if (m_file->recordCount() > 0)
        Go(1);
}

std::int64_t TXBase::RecordCount() const
{
    return m_file ? m_file->recordCount() : 0;
}

int TXBase::FieldCount() const
{
    return m_file ? int(m_file->fields().size()) : 0;
}

QString TXBase::FieldName(int index) const
{
    return m_file && index >= 0 && index < FieldCount() ? m_file->fields()[std::size_t(index)].name : QString();
}

void TXBase::readCurrent()
{
    m_record.resize(m_file->recordLength());
    try {
        m_file->readRecord(m_recNo - 1, m_record.data());
    } catch (const DbfError&) {
        throw EXBaseException(QStringLiteral("Error Reading Record"));
    }
}

void TXBase::Go(std::int64_t recNo)
{
    if (!m_file || recNo < 1 || recNo > RecordCount())
        throw EXBaseException(QStringLiteral("Error Reading Record"));
    m_recNo = recNo;
    readCurrent();
}

void TXBase::Next()
{
    if (m_file && m_recNo < RecordCount())
        Go(m_recNo + 1);
}

void TXBase::Prior()
{
    if (m_file && m_recNo > 1)
        Go(m_recNo - 1);
}

bool TXBase::Deleted() const
{
    return m_recNo > 0 && !m_record.isEmpty() && m_record[0] == '*';
}

void TXBase::setDeleted(bool deleted)
{
    if (m_recNo <= 0 || m_record.isEmpty())
        return;
    if (deleted) {
        if (!OnDeleting || OnDeleting())
            m_record[0] = '*';
    } else {
        m_record[0] = ' ';
    }
}

QVariant TXBase::FieldValue(const QString& name) const
{
    if (!m_file || m_recNo <= 0)
        return {};
    const int i = m_file->fieldIndex(name);
    if (i < 0)
        return {};
    const DbfField& f = m_file->fields()[std::size_t(i)];
    if (f.type == DbfType::Memo)
        return MemoText(name);
    return dbfvalue::readValue(f, m_record.constData(), m_file->codec());
}

QString TXBase::MemoText(const QString& name) const
{
    if (!m_file || !m_memo || m_recNo <= 0)
        return {};
    const int i = m_file->fieldIndex(name);
    if (i < 0)
        return {};
    bool ok = false;
    const qint64 block = dbfvalue::readValue(m_file->fields()[std::size_t(i)], m_record.constData(), m_file->codec())
                             .toString().toLongLong(&ok);
    if (!ok || block <= 0)
        return {};
    // A reference or a stored length past the file's end is damage: reading
    // it would take what is not there (or ask for gigabytes of memory).
    const auto damaged = [this] {
        return EXBaseException(QStringLiteral("Файл %1 пошкоджено: запис мемо-поля виходить за кінець файлу")
                                   .arg(m_memo->fileName()));
    };
    if (block * kMemoBlock >= m_memo->size() || !m_memo->seek(block * kMemoBlock))
        throw damaged();
    QByteArray text;
    const QByteArray start = m_memo->read(8);
    // The low bits of the version byte tell the dBase level: a dBase III
    // memo is bare text up to its end mark, whatever its first bytes are,
    // and only a later level's block begins with the marker FF FF.
    const bool dBase3 = (m_file->header().version & 0x07) == 3;
    if (!dBase3 && start.size() == 8 && std::uint8_t(start[0]) == 0xFF && std::uint8_t(start[1]) == 0xFF) {
        // dBase IV block: a marker and the length, which counts these 8 bytes.
        const std::uint32_t length = std::uint8_t(start[4]) | (std::uint8_t(start[5]) << 8)
                                     | (std::uint8_t(start[6]) << 16) | (std::uint32_t(std::uint8_t(start[7])) << 24);
        const qint64 wanted = length > 8 ? qint64(length) - 8 : 0;
        if (wanted > m_memo->size() - m_memo->pos())
            throw damaged();
        text = m_memo->read(wanted);
    } else {
        text = start;
        while (!text.contains(char(0x1A)) && !m_memo->atEnd())
            text += m_memo->read(kMemoBlock);
        const int end = text.indexOf(char(0x1A));
        if (end >= 0)
            text.truncate(end);
    }
    return codepage::decode(m_file->codec(), text.constData(), std::size_t(text.size()));
}
