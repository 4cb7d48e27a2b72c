#include "excel/xlsx/ZipPackage.h"

#include "excel/xlsx/XlsxError.h"

#include <QFile>

#include <zip.h>

namespace {

// The text of an error code zip_open returned.
QString openErrorText(int error)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const QString text = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return text;
}

}  // namespace

ZipPackage ZipPackage::read(const QString& path)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (za == nullptr)
        throw XlsxError(QStringLiteral("Файл %1 не є книгою Excel: %2").arg(path, openErrorText(error)));
    ZipPackage package;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || st.name == nullptr)
            continue;
        std::string name(st.name);
        if (!name.empty() && name.back() == '/')
            continue;  // a folder entry
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (zf == nullptr) {
            const QString text = QString::fromUtf8(zip_strerror(za));
            zip_discard(za);
            throw XlsxError(QStringLiteral("Файл %1: не вдалося прочитати %2: %3")
                                .arg(path, QString::fromStdString(name), text));
        }
        std::string bytes;
        bytes.resize(size_t(st.size));
        const zip_int64_t got = st.size > 0 ? zip_fread(zf, bytes.data(), st.size) : 0;
        zip_fclose(zf);
        if (got != zip_int64_t(st.size)) {
            zip_discard(za);
            throw XlsxError(QStringLiteral("Файл %1: пошкоджена частина %2").arg(path, QString::fromStdString(name)));
        }
        package.m_parts.push_back(Part{std::move(name), std::move(bytes)});
    }
    zip_discard(za);
    return package;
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
    for (const Part& p : m_parts)
        if (p.name == name)
            return p.bytes;
    throw XlsxError(QStringLiteral("У книзі відсутня частина %1").arg(QString::fromStdString(name)));
}

void ZipPackage::setPart(const std::string& name, std::string bytes)
{
    for (Part& p : m_parts) {
        if (p.name == name) {
            p.bytes = std::move(bytes);
            return;
        }
    }
    m_parts.push_back(Part{name, std::move(bytes)});
}

void ZipPackage::removePart(const std::string& name)
{
    std::erase_if(m_parts, [&](const Part& p) { return p.name == name; });
}

void ZipPackage::write(const QString& path, int compressionLevel) const
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const auto fail = [&](const QString& why) {
        if (za)
            zip_discard(za);
        throw XlsxError(QStringLiteral("Не вдалося записати книгу %1: %2").arg(path, why));
    };
    if (za == nullptr)
        fail(openErrorText(error));
    for (const Part& p : m_parts) {
        // The buffers stay alive until zip_close has written them.
        zip_source_t* src = zip_source_buffer(za, p.bytes.data(), p.bytes.size(), 0);
        if (src == nullptr)
            fail(QString::fromUtf8(zip_strerror(za)));
        const zip_int64_t index = zip_file_add(za, p.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail(QString::fromUtf8(zip_strerror(za)));
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(compressionLevel));
    }
    if (zip_close(za) != 0)
        fail(QString::fromUtf8(zip_strerror(za)));
}
