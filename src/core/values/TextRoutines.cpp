#include "core/values/TextRoutines.h"

#include "core/files/SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

QVariant NullDefault(const QVariant& value, const QVariant& defaultValue)
{
    return !value.isValid() || value.isNull() ? defaultValue : value;
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString RemoveBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch != QLatin1Char(' ') && ch != QChar(0x00A0))
            out.append(ch);
    }
    return out;
}

QString WithoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString PadLeft(const QString& text, int length, QChar fill)
{
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

QString LeftWhole(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    return text.left(length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

QString StripLeadingChar(const QString& text, QChar ch)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ch)
        ++i;
    return text.mid(i);
}

bool StrInList(const QString& text, const QStringList& list, int highIndex)
{
    const qsizetype last = std::min<qsizetype>(highIndex, list.size() - 1);
    for (qsizetype i = 0; i <= last; ++i) {
        if (list[i] == text)
            return true;
    }
    return false;
}

QDate FirstDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate LastDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate FirstDayOfQuarter(int year, int quarter)
{
    return QDate(year, quarter * 3 - 2, 1);
}

QDate LastDayOfQuarter(int year, int quarter)
{
    return LastDayOfMonth(QDate(year, quarter * 3, 1));
}

QString MonthGenitive(const QDate& date)
{
    static const std::array<const char*, 12> months = {
        "січня", "лютого", "березня", "квітня", "травня",    "червня",
        "липня", "серпня", "вересня", "жовтня", "листопада", "грудня",
    };
    return date.isValid() ? QString::fromUtf8(months[std::size_t(date.month() - 1)]) : QString();
}

QString DateInWords(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1 %2 %3 р.").arg(date.day(), 2).arg(MonthGenitive(date)).arg(date.year(), 4);
}

QString FormatTimestamp(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

namespace {

// Each word ends with one blank, so that words are simply put in front of
// the text built so far.
const std::array<const char*, 10> kUnitsFeminine = {
    "", "одна ", "дві ", "три ", "чотири ", "п'ять ", "шість ", "сім ", "вісім ", "дев'ять ",
};
const std::array<const char*, 10> kUnitsMasculine = {
    "", "один ", "два ", "три ", "чотири ", "п'ять ", "шість ", "сім ", "вісім ", "дев'ять ",
};
const std::array<const char*, 10> kTeens = {
    "",
    "одинадцять ",
    "дванадцять ",
    "тринадцять ",
    "чотирнадцять ",
    "п'ятнадцять ",
    "шістнадцять ",
    "сімнадцять ",
    "вісімнадцять ",
    "дев'ятнадцять ",
};
const std::array<const char*, 10> kTens = {
    "",           "десять ",    "двадцять ", "тридцять ",   "сорок ",
    "п'ятдесят ", "шістдесят ", "сімдесят ", "вісімдесят ", "дев'яносто ",
};
const std::array<const char*, 10> kHundreds = {
    "", "сто ", "двісті ", "триста ", "чотириста ", "п'ятсот ", "шістсот ", "сімсот ", "вісімсот ", "дев'ятсот ",
};
// One; two to four; five and more (and the teens). Index 0 is the
// hryvnia group, which has no word of its own.
const std::array<std::array<const char*, 3>, 5> kGroupWords = {{
    {"", "", ""},
    {"тисяча ", "тисячі ", "тисяч "},
    {"мільйон ", "мільйони ", "мільйонів "},
    {"мільярд ", "мільярди ", "мільярдів "},
    {"трильйон ", "трильйони ", "трильйонів "},
}};

int groupForm(std::uint64_t v)
{
    const std::uint64_t lastTwo = v % 100;
    const std::uint64_t units = v % 10;
    if (lastTwo >= 11 && lastTwo <= 19)
        return 2;
    if (units == 1)
        return 0;
    if (units >= 2 && units <= 4)
        return 1;
    return 2;
}

QString tripleWords(std::uint64_t v, bool feminine)
{
    QString words = QString::fromUtf8(kHundreds[v / 100]);
    const std::uint64_t lastTwo = v % 100;
    if (lastTwo >= 11 && lastTwo <= 19) {
        words += QString::fromUtf8(kTeens[lastTwo - 10]);
    } else {
        words += QString::fromUtf8(kTens[lastTwo / 10]);
        words += QString::fromUtf8((feminine ? kUnitsFeminine : kUnitsMasculine)[lastTwo % 10]);
    }
    return words;
}

// Hryvnias and thousands are feminine, the larger groups masculine. The
// trillions take every digit above the billions, so sums past the largest
// group still read right ("тисяча трильйонів").
QString numberWords(std::uint64_t n, bool feminineUnits)
{
    QString text;
    for (int group = 0; group < 4 && n > 0; ++group, n /= 1000) {
        const std::uint64_t v = n % 1000;
        if (v == 0)
            continue;
        const bool feminine = group == 0 ? feminineUnits : group == 1;
        text = tripleWords(v, feminine) + QString::fromUtf8(kGroupWords[group][groupForm(v)]) + text;
    }
    if (n > 0) {
        const QString count = n < 1000 ? tripleWords(n, false) : numberWords(n, false);
        text = count + QString::fromUtf8(kGroupWords[4][groupForm(n % 1000)]) + text;
    }
    return text;
}

}  // namespace

QString AmountInWords(Money amount)
{
    const std::int64_t kopecks = amount.kopecks();
    const std::uint64_t size = kopecks < 0 ? std::uint64_t(0) - std::uint64_t(kopecks) : std::uint64_t(kopecks);
    QString words = numberWords(size / 100, true);
    if (words.isEmpty())
        words = QStringLiteral("нуль ");
    if (kopecks < 0)
        words.prepend(QStringLiteral("мінус "));
    words += QStringLiteral("грн. ") + QStringLiteral("%1").arg(size % 100, 2, 10, QLatin1Char('0'))
             + QStringLiteral(" коп.");
    words[0] = words[0].toUpper();
    return words;
}

namespace {

// Makes the folder with every missing parent; 0, or the system's number of
// the first step that failed (ENOTDIR where a file stands in the way).
int makePath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    qsizetype next = absolute.startsWith(QLatin1Char('/')) ? 1 : 0;
    while (next <= absolute.size()) {
        qsizetype end = absolute.indexOf(QLatin1Char('/'), next);
        if (end < 0)
            end = absolute.size();
        const QString step = absolute.left(end);
        next = end + 1;
        if (step.isEmpty())
            continue;
        const QFileInfo info(step);
        if (info.isDir())
            continue;
        if (info.exists())
            return ENOTDIR;
        if (::mkdir(QFile::encodeName(step).constData(), 0777) != 0 && !QFileInfo(step).isDir())
            return errno;
    }
    return 0;
}

}  // namespace

void EnsureDirectory(const QString& path, bool mayCreate)
{
    if (QFileInfo(path).isDir())
        return;
    if (!mayCreate)
        throw FolderError(FolderError::Kind::Missing, QStringLiteral("Відсутній каталог: ") + path);
    if (const int err = makePath(path))
        throw FolderError(FolderError::Kind::CannotCreate,
                          QStringLiteral("Помилка утворення каталогу: %1 (%2)").arg(path, safefiles::causeOf(err)));
}

QString AppFolder()
{
    static const QString folder = [] {
        // The running file's own name, read through /proc as the file system
        // has it. Qt's answer is empty where a folder on the way is named in
        // bytes that are no text, and the program would take "/" for its
        // folder; this one keeps the name with those bytes shown as "�", which
        // the folder's opening then names (DatabaseFolder).
        std::array<char, 4096> name{};
        const ssize_t length = ::readlink("/proc/self/exe", name.data(), name.size());
        const QString file = length > 0 && std::size_t(length) < name.size()
                                 ? QFile::decodeName(QByteArray(name.data(), qsizetype(length)))
                                 : QCoreApplication::applicationFilePath();
        const QString dir = file.left(file.lastIndexOf(QLatin1Char('/')));
        return dir + QLatin1Char('/');
    }();
    return folder;
}

namespace {

QString budgetPart(const QString& budgetText, int index)
{
    return budgetText.section(QLatin1Char('-'), index, index).trimmed();
}

}  // namespace

QString BudgetCodePart(const QString& budgetText)
{
    return budgetPart(budgetText, 0);
}

QString BudgetKvkPart(const QString& budgetText)
{
    return budgetPart(budgetText, 1);
}
