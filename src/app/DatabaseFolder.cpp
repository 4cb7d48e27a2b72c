#include "app/DatabaseFolder.h"

#include "app/BudgetChoice.h"
#include "core/tables/CodePageStamp.h"
#include "core/tables/DataAccess.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/writer/ProgramValuesWriter.h"
#include "core/messages/Progress.h"
#include "core/settings/Settings.h"
#include "core/values/TextRoutines.h"
#include "core/tables/XBaseRoutines.h"
#include "datamodule/Tdm.h"
#include "dbf/TableFiles.h"
#include "reference/ReferenceChecks.h"
#include "reference/ReferenceCopies.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <optional>
#include <utility>

namespace {

const QString kNotOpened = QStringLiteral("Базу даних не відкрито: вкажіть каталог з базою даних.");

QString ndiOf(const QString& folder)
{
    return tablefiles::subfolder(folder, QStringLiteral("NDI"));
}

// What keeps the folder from being opened, found before anything changes:
// the folder and its NDI must exist (the connections need them) and a
// stored budget must name its departmental code as a number.
std::optional<QString> obstacle(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Не вказано каталог бази даних.");
    if (!QFileInfo(folder).isDir()) {
        // The file system keeps names as bytes; one that is not UTF-8 text
        // reaches the program with its unreadable bytes as U+FFFD, a name
        // under which nothing can be opened.
        if (folder.contains(QChar::ReplacementCharacter))
            return QStringLiteral("Каталог %1 не вдається відкрити: його ім'я або ім'я каталогу, в якому він лежить, "
                                  "записано не в кодуванні UTF-8 (символи «�»). Перейменуйте каталог.")
                .arg(folder);
        return QStringLiteral("Каталог %1 не знайдено.").arg(folder);
    }
    if (!QFileInfo(ndiOf(folder)).isDir())
        return QStringLiteral("У каталозі %1 немає папки довідників NDI.").arg(folder);
    const ProgramValues& p = Program();
    if (p.BUDG != QString::fromUtf8(kUndefined)) {
        bool numeric = false;
        BudgetKvkPart(p.BUDG).toInt(&numeric);
        if (!numeric)
            return QStringLiteral("У файлі %1 бюджет BUDG=\"%2\" не містить числового коду відомства.")
                .arg(QDir::toNativeSeparators(p.IniFileName), p.BUDG);
    }
    return std::nullopt;
}

void openConnections(Tdm& d, const QString& folder)
{
    d.ADOConnection1.open(ndiOf(folder));
    d.ADOConnection2.open(folder);
}

// A copy whose statement an earlier copy of this change ran as well: it takes
// that copy's rows instead of reading and checking the file once more. A
// statement that failed there runs again, and says so again.
void loadLikeEarlierCopy(SqlQuery& query, MemTable& copy, const SqlQuery& earlierQuery, const MemTable& earlier,
                         bool earlierLoaded)
{
    if (earlierLoaded && query.sql() == earlierQuery.sql())
        copy.copyFrom(earlier);
    else
        LoadQueryToMemNoParams(query, copy);
}

// The reference copies in the order later steps need them: the budgets
// before the chosen budget row, whose classification kind decides which
// local-budget queries are opened.
void loadReferenceCopies(Tdm& d)
{
    ProgramValues& p = WritableProgram();
    LoadQueryToMemNoParams(d.qrSelUor, d.dxMemR_Uor);
    LoadQueryToMemNoParams(d.qrSelBNK, d.dxMemR_ZPB);
    const bool budgetsLoaded = LoadQueryToMemNoParams(d.qrSelBudg, d.dxMemR_ZPBudg);
    OpenXBaseTable(d.tblBudg, QStringLiteral("Budget.dbf"), true, XBaseTranslation::Detect);

    MemTable& budgets = d.dxMemR_ZPBudg;
    if (!budgets.isEmpty()) {
        if (p.BUDG != QString::fromUtf8(kUndefined)) {
            // No matching row leaves the first one chosen.
            budgets.locate({QStringLiteral("Code"), QStringLiteral("Kvk")},
                           {BudgetCodePart(p.BUDG), BudgetKvkPart(p.BUDG).toInt()});
        } else {
            budgets.first();
            p.BUDG = ChosenBudgetText(d);
            // The kind follows the budget text, as it does when the text is read.
            p.BudgetKind = BudgetKindOfBudgetText(p.BUDG);
        }
        d.LoadStateProgrammes();
        p.VidB = budgets.fieldValue(QStringLiteral("Vidb")).toString().trimmed();
    }

    loadLikeEarlierCopy(d.qrBudgets, d.tbBudgets, d.qrSelBudg, d.dxMemR_ZPBudg, budgetsLoaded);
    LoadQueryToMemNoParams(d.qrKpkAll, d.tbKpkAll);
    const bool programmesLoaded = LoadQueryToMemNoParams(d.qrKfk, d.tbKFK);
    const bool localProgrammesLoaded = LoadQueryToMemNoParams(d.qrKpkMb, d.tbKpkMb);
    LoadQueryToMemNoParams(d.qrTKpkMB, d.tbTKpkMB);
    LoadQueryToMemNoParams(d.qrKvkMbAll, d.tbKvkMb);
    LoadQueryToMemNoParams(d.qrSelKFB, d.dxMemR_KFB);
    LoadQueryToMemNoParams(d.qrKKDAll, d.tbKKDAll);
    LoadQueryToMemNoParams(d.qrBudMF, d.tbBudMF);
    loadLikeEarlierCopy(d.qrSelKFK, d.dxMemR_ZPF, d.qrKfk, d.tbKFK, programmesLoaded);
    loadLikeEarlierCopy(d.qrSelKpkMb, d.dxMemR_ZppMb, d.qrKpkMb, d.tbKpkMb, localProgrammesLoaded);

    if (IsLocalClassification(p.VidB)) {
        ReopenReferenceQuery(d.qrSelTPklvkmb, QStringLiteral("TPklvkmb.dbf"));
        if (tablefiles::find(NdiFolder(), QStringLiteral("Kvk_mb.dbf")))
            ReopenReferenceQuery(d.qrSelKVK_MB, QStringLiteral("Kvk_mb.dbf"));
    }

    LoadQueryToMemNoParams(d.qrSelKEKV, d.dxMemR_ZPK);
    LoadQueryToMemNoParams(d.qrSelBnp, d.dxMemR_BNP);
    LoadQueryToMemNoParams(d.qrSelRSK, d.dxMemR_SK);
    OpenXBaseTableIn(d.tbAccPD, QStringLiteral("Accounts.dbf"), true);
}

}  // namespace

DatabaseFolder::DatabaseFolder(Tdm& data, const QString& homeFolder) : m_data(data), m_current(normalized(homeFolder))
{
}

QString DatabaseFolder::normalized(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return {};
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(trimmed)).absolutePath());
}

bool DatabaseFolder::change(const QString& text)
{
    const QString folder = normalized(text);
    const ProgramValues before = Program();
    WritableProgram().DbDir = folder + QLatin1Char('/');
    // A name the folder holds twice in different letter case (its settings,
    // NDI) refuses it as the failures below do, and the values go back.
    std::optional<QString> problem;
    try {
        LoadSettings();
        problem = obstacle(folder);
    } catch (const std::exception& e) {
        problem = FailureText(e);
    }
    FolderLock lock;
    if (!problem) {
        lock = FolderLock(folder);
        if (!lock.held())
            problem = QStringLiteral("Каталог %1 відкрито в іншій копії програми. Закрийте її або виберіть інший "
                                     "каталог.")
                          .arg(QDir::toNativeSeparators(folder));
    }
    bool started = false;
    if (!problem) {
        try {
            started = true;
            apply(folder);
            m_current = folder;
            m_open = true;
            m_lock = std::move(lock);  // the folder left behind is free for others
            return true;
        } catch (const std::exception& e) {
            problem = FailureText(e);
        }
    }

    m_refusal = *problem;
    WritableProgram() = before;
    WritableProgram().DbDir = m_current + QLatin1Char('/');
    restoreConnections();
    if (started && m_open) {
        // The new folder may have replaced some copies already: they go
        // back to the folder the program stays on.
        try {
            loadReferenceCopies(m_data);
        } catch (const std::exception&) {
            // Whatever the old folder still offers stays loaded.
        }
    }
    // The start-up's progress window would cover the box.
    ProgressHide();
    ShowError(*problem + QStringLiteral("\n\n")
              + (m_open ? QStringLiteral("Робота продовжується з базою даних у каталозі %1.")
                              .arg(QDir::toNativeSeparators(m_current))
                        : kNotOpened));
    return false;
}

QString DatabaseFolder::closedReason() const
{
    return m_refusal.isEmpty() ? QStringLiteral("Не вказано каталог бази даних.") : m_refusal;
}

void DatabaseFolder::apply(const QString& folder)
{
    Tdm& d = m_data;
    openConnections(d, folder);

    // Nothing may hold a table open while the marks are set: a table whose
    // text is recoded is replaced by a new file.
    d.ADOConnection1.close();
    d.ADOConnection2.close();
    d.tbAccPD.close();
    d.tblBudg.close();
    StampCodePages(folder);
    openConnections(d, folder);

    loadReferenceCopies(d);
}

void DatabaseFolder::restoreConnections()
{
    try {
        if (m_open) {
            openConnections(m_data, m_current);
            return;
        }
    } catch (const std::exception&) {
        // The old folder is gone as well: nothing stays connected.
    }
    m_data.ADOConnection1.close();
    m_data.ADOConnection2.close();
}
