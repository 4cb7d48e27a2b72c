#include "excel/xlsx/ZipPackage.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"
#include "excel/xlsx/XlsxError.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include <unistd.h>

namespace {

// Why libzip failed, in the user's words: the system's cause where the
// system refused (a file that could not be opened, read, written or
// renamed), else what is wrong with the archive; the library's own English
// text only for a failure the program has no words for.
QString zipCause(zip_error_t* error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return systemError(zip_error_code_system(error));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не є архівом ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("архів пошкоджено");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("архів з кількох томів не читається");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("невідомий спосіб стиснення");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("архів зашифровано");
    case ZIP_ER_MEMORY:
        return systemError(ENOMEM);
    case ZIP_ER_NOENT:
        return QStringLiteral("файл не знайдено");
    case ZIP_ER_EXISTS:
        return systemError(EEXIST);
    case ZIP_ER_RDONLY:
        return QStringLiteral("архів лише для читання");
    case ZIP_ER_OPEN:
        return QStringLiteral("файл не відкривається");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("не вдалося створити тимчасовий файл");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("помилка читання");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
        return QStringLiteral("помилка запису");
    case ZIP_ER_RENAME:
        return QStringLiteral("не вдалося перейменувати тимчасовий файл");
    case ZIP_ER_REMOVE:
        return QStringLiteral("не вдалося видалити файл");
    default:
        return QStringLiteral("помилка архіву %1: %2")
            .arg(zip_error_code_zip(error))
            .arg(QString::fromUtf8(zip_error_strerror(error)));
    }
}

// Opens the archive through a file source, so that a failure keeps the
// system's number (zip_open hands over only libzip's own code); nullptr
// with `cause` set on a failure.
zip_t* openArchive(const QString& path, int flags, QString& cause)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error);
    zip_t* za = source ? zip_open_from_source(source, flags, &error) : nullptr;
    if (za == nullptr) {
        if (source)
            zip_source_free(source);
        cause = zipCause(&error);
    }
    zip_error_fini(&error);
    return za;
}

// The archive libzip writes, kept in a file the program made and holds
// open: a new, empty one, whole once libzip commits. libzip's own file
// target would write a temporary "<name>.XXXXXX" beside the name and rename
// it over whatever stands there; here libzip makes no file and names none.
struct DescriptorTarget {
    int fd = -1;
    zip_error_t error;
};

zip_int64_t writeToDescriptor(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* t = static_cast<DescriptorTarget*>(userdata);
    const auto failed = [t](int zipError) {
        zip_error_set(&t->error, zipError, errno);
        return zip_int64_t(-1);
    };
    switch (command) {
    case ZIP_SOURCE_STAT: {
        // An empty archive, which ZIP_TRUNCATE starts anew.
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = 0;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
        return 0;  // nothing to read in it
    case ZIP_SOURCE_SEEK:
        return zip_source_seek_compute_offset(0, 0, data, length, &t->error) < 0 ? -1 : 0;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_REMOVE:
        if (::ftruncate(t->fd, 0) != 0 || ::lseek(t->fd, 0, SEEK_SET) != 0)
            return failed(ZIP_ER_WRITE);
        return 0;
    case ZIP_SOURCE_WRITE: {
        const auto* bytes = static_cast<const char*>(data);
        zip_uint64_t done = 0;
        while (done < length) {
            const ssize_t put = ::write(t->fd, bytes + done, size_t(length - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return failed(ZIP_ER_WRITE);
            done += zip_uint64_t(put);
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &t->error);
        if (args == nullptr)
            return -1;
        if (::lseek(t->fd, off_t(args->offset), args->whence) < 0)
            return failed(ZIP_ER_SEEK);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(t->fd, 0, SEEK_CUR);
        return at < 0 ? failed(ZIP_ER_TELL) : zip_int64_t(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        return 0;  // the file is made durable, or dropped, by its maker
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&t->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&t->error);
        delete t;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A new archive written into the file open at `fd`; nullptr with `cause`
// set on a failure.
zip_t* createArchiveIn(int fd, QString& cause)
{
    zip_error_t error;
    zip_error_init(&error);
    auto* target = new DescriptorTarget;
    target->fd = fd;
    zip_error_init(&target->error);
    zip_source_t* source = zip_source_function_create(writeToDescriptor, target, &error);
    if (source == nullptr) {
        zip_error_fini(&target->error);
        delete target;
    }
    zip_t* za = source ? zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (za == nullptr) {
        if (source)
            zip_source_free(source);
        cause = zipCause(&error);
    }
    zip_error_fini(&error);
    return za;
}

// Hands a part writer's pieces to libzip as it reads.
struct PieceSource {
    const ZipPartWriter* writer = nullptr;
    size_t next = 0;      // the piece to make next
    std::string pending;  // the piece being handed over
    size_t offset = 0;    // how much of it was
    zip_error_t error;
};

zip_int64_t readPieces(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<PieceSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->next = 0;
        s->pending.clear();
        s->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t done = 0;
        while (done < length) {
            if (s->offset == s->pending.size()) {
                s->pending.clear();
                s->offset = 0;
                // No exception may cross libzip's C frames.
                try {
                    if (!s->writer->piece(s->next++, s->pending))
                        break;
                } catch (...) {
                    zip_error_set(&s->error, ZIP_ER_INTERNAL, 0);
                    return -1;
                }
                continue;
            }
            const size_t n = size_t(std::min<zip_uint64_t>(length - done, s->pending.size() - s->offset));
            std::memcpy(out + done, s->pending.data() + s->offset, n);
            s->offset += n;
            done += n;
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = s->writer->size();
        st->mtime = std::time(nullptr);
        st->comp_method = ZIP_CM_STORE;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t* pieceSource(const ZipPartWriter* writer, zip_error_t* error)
{
    auto* s = new PieceSource;
    s->writer = writer;
    zip_error_init(&s->error);
    zip_source_t* src = zip_source_function_create(readPieces, s, error);
    if (src == nullptr) {
        zip_error_fini(&s->error);
        delete s;
    }
    return src;
}

// Whether an entry's name stays inside the package: a relative path of
// plain segments. An absolute name, a drive, "." or "..", an empty segment,
// a backslash or a control character would lead a program that unpacks the
// workbook out of its folder.
bool staysInside(std::string_view name)
{
    if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    for (const char c : name) {
        if (std::uint8_t(c) < 0x20 || c == '\\')
            return false;
    }
    size_t begin = 0;
    while (begin <= name.size()) {
        const size_t end = std::min(name.find('/', begin), name.size());
        const std::string_view segment = name.substr(begin, end - begin);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

const QString kWriteFailure = QStringLiteral("Не вдалося записати книгу %1: %2");

QString megabytes(std::uint64_t bytes)
{
    return QString::number(bytes >> 20);
}

}  // namespace

struct ZipPackage::Source {
    explicit Source(zip_t* archive) : za(archive) {}
    ~Source() { zip_discard(za); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    zip_t* za;
};

ZipPackage::ZipPackage() = default;
ZipPackage::~ZipPackage() = default;
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;

ZipPackage ZipPackage::read(const QString& path)
{
    QString cause;
    zip_t* za = openArchive(path, ZIP_RDONLY, cause);
    if (za == nullptr)
        throw XlsxError(QStringLiteral("Файл %1 не є книгою Excel: %2").arg(path, cause));
    ZipPackage package;
    package.m_source = std::make_shared<Source>(za);
    package.m_path = path;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(za, zip_uint64_t(i), 0);
        if (name == nullptr)
            continue;
        const std::string_view entry(name);
        if (entry.back() == '/')
            continue;  // a folder entry
        if (!staysInside(entry) || package.contains(std::string(entry)))
            continue;
        package.m_parts.push_back(Part{std::string(entry), std::string(), nullptr, i, false});
    }
    return package;
}

void ZipPackage::expand(const Part& p) const
{
    const QString name = QString::fromStdString(p.name);
    const std::uint64_t room = std::min(kPartLimit, kPackageLimit - std::min(kPackageLimit, m_expanded));
    // Told by the limit reached: one part, or the parts read together.
    const auto tooLarge = [&] {
        if (room == kPartLimit)
            return XlsxError(QStringLiteral("Книгу %1 не прочитано: частина %2 після розпакування займає понад %3 МБ")
                                 .arg(m_path, name, megabytes(kPartLimit)));
        return XlsxError(QStringLiteral("Книгу %1 не прочитано: її частини після розпакування займають понад %2 МБ")
                             .arg(m_path, megabytes(kPackageLimit)));
    };
    zip_stat_t st;
    zip_stat_init(&st);
    // The size an entry declares is only believed when it refuses: what is
    // taken into memory is what the part really expands to.
    if (zip_stat_index(m_source->za, zip_uint64_t(p.entry), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
        && st.size > room)
        throw tooLarge();
    zip_file_t* zf = zip_fopen_index(m_source->za, zip_uint64_t(p.entry), 0);
    if (zf == nullptr)
        throw XlsxError(QStringLiteral("Файл %1: не вдалося прочитати %2: %3")
                            .arg(m_path, name, zipCause(zip_get_error(m_source->za))));
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
        if (got < 0) {
            zip_fclose(zf);
            throw XlsxError(QStringLiteral("Файл %1: пошкоджена частина %2").arg(m_path, name));
        }
        if (got == 0)
            break;
        if (bytes.size() + std::uint64_t(got) > room) {
            zip_fclose(zf);
            throw tooLarge();
        }
        bytes.append(buffer, size_t(got));
    }
    zip_fclose(zf);
    m_expanded += bytes.size();
    p.bytes = std::move(bytes);
    p.held = true;
}

bool ZipPackage::contains(const std::string& name) const
{
    for (const Part& p : m_parts)
        if (p.name == name)
            return true;
    return false;
}

const std::string& ZipPackage::part(const std::string& name) const
{
    for (const Part& p : m_parts) {
        if (p.name != name)
            continue;
        if (p.writer) {
            p.bytes.clear();
            for (size_t i = 0; p.writer->piece(i, p.bytes); ++i) {
            }
            p.writer.reset();
        } else if (!p.held) {
            expand(p);
        }
        return p.bytes;
    }
    throw XlsxError(QStringLiteral("У книзі відсутня частина %1").arg(QString::fromStdString(name)));
}

void ZipPackage::setPart(const std::string& name, std::string bytes)
{
    for (Part& p : m_parts) {
        if (p.name == name) {
            p.bytes = std::move(bytes);
            p.writer.reset();
            p.entry = -1;
            p.held = true;
            return;
        }
    }
    m_parts.push_back(Part{name, std::move(bytes), nullptr, -1, true});
}

void ZipPackage::setPart(const std::string& name, std::shared_ptr<const ZipPartWriter> writer)
{
    for (Part& p : m_parts) {
        if (p.name == name) {
            p.bytes = std::string();
            p.writer = std::move(writer);
            p.entry = -1;
            p.held = true;
            return;
        }
    }
    m_parts.push_back(Part{name, std::string(), std::move(writer), -1, true});
}

void ZipPackage::removePart(const std::string& name)
{
    std::erase_if(m_parts, [&](const Part& p) { return p.name == name; });
}

void ZipPackage::write(const QString& path, int compressionLevel) const
{
    // Written beside the file and renamed over it: a failure leaves no
    // half-written workbook.
    safefiles::writeWholeFile(path, [&](int fd) {
        writeInto(fd, path, compressionLevel);
        return true;
    });
}

QString ZipPackage::writeNew(const std::function<QString(int n)>& nameFor, int compressionLevel) const
{
    const QString first = nameFor(1);
    return safefiles::writeNewFile(
        nameFor,
        [&](int fd) {
            writeInto(fd, first, compressionLevel);
            return true;
        },
        kWriteFailure);
}

void ZipPackage::writeInto(int fd, const QString& toldAs, int compressionLevel) const
{
    QString cause;
    zip_t* za = createArchiveIn(fd, cause);
    const auto fail = [&](const QString& why) {
        if (za)
            zip_discard(za);
        throw XlsxError(kWriteFailure.arg(toldAs, why));
    };
    if (za == nullptr)
        fail(cause);
    for (const Part& p : m_parts) {
        // The buffers and the writers stay alive until zip_close has written them.
        zip_error_t error;
        zip_error_init(&error);
        // A part nobody read goes over as it was compressed, unexpanded.
        const bool asStored = !p.held;
        zip_source_t* src = nullptr;
        if (p.writer)
            src = pieceSource(p.writer.get(), &error);
        else if (asStored)
            src = zip_source_zip(za, m_source->za, zip_uint64_t(p.entry), 0, 0, -1);
        else
            src = zip_source_buffer_create(p.bytes.data(), p.bytes.size(), 0, &error);
        if (src == nullptr) {
            const QString why = asStored ? zipCause(zip_get_error(za)) : zipCause(&error);
            zip_error_fini(&error);
            fail(why);
        }
        zip_error_fini(&error);
        const zip_int64_t index = zip_file_add(za, p.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail(zipCause(zip_get_error(za)));
        }
        if (!asStored)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(compressionLevel));
    }
    if (zip_close(za) != 0)
        fail(zipCause(zip_get_error(za)));
}
