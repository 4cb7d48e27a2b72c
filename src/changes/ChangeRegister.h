#pragma once

#include "budget/EconomicCodeQueries.h"
#include "budget/EstimateYearScope.h"
#include "changes/CertificateStore.h"
#include "changes/ChangeRowStore.h"
#include "core/registers/EditMode.h"
#include "core/values/Money.h"
#include "db/MemTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class SqlConnection;

// What the change registers read and fill of the data module, handed in by
// the windows (ChangeDataModuleSources in TfrmR_KoshtZm.h builds it from the
// data module), so that the logic runs over whatever tables a test gives it.
struct ChangeRegisterSources {
    SqlConnection& database;  // ADOConnection2: the year tables and DvdTmp.Dbf
    MemTable& economicCodes;  // dxMemR_ZPK: the codes the dialogs offer and check
    EconomicCodeQueries codeLists;
};

// The logic of both change registers, one family each: TfrmR_KoshtZm ("Зміни
// кошторису та плану асигнувань ... за довідками Мінфіну": the annual and
// monthly certificates of the Ministry of Finance on tabs 1 and 2, the change
// rows on tab 3) and TfrmR_KoshtZmGl ("... за довідками ГРК": the change rows
// only). It holds the kind chosen, the certificate list of the selector, the
// load into its own buffers, what the row dialogs need before they
// open (their EditMode and the economic codes), the deletion of the current row of
// a tab and the save routine of the change row dialogs. The windows feed in
// their combos' texts and run the commands; everything here works without a
// screen.
//
// Every name is built from the kind and today's date (a fixed date can be
// given for tests) when the operation runs; a kind text that names no kind
// builds none.
class ChangeRegister : public ChangeRowStore, public CertificateStore {
public:
    ChangeRegister(ChangeFamily family, const ChangeRegisterSources& sources,
                   const QDate& today = QDate::currentDate());

    // The register's buffers, which its grids, dialogs, check, prints and
    // exchange files work on: the change rows, the annual and monthly
    // certificates (the Ministry of Finance register only), and the list of
    // certificates of the year that the exchange files offer for marking.
    MemTable dxMemZminv_gg;
    MemTable dxMemDvdrv_gg;
    MemTable dxMemDvdmv_gg;
    MemTable dxMemNDov;

    // The tabs of the Ministry of Finance register; the main fund manager's
    // has the change rows only.
    enum class Tab { AnnualCertificates, MonthlyCertificates, ChangeRows };
    static QList<Tab> tabsOf(ChangeFamily family);
    QList<Tab> tabs() const { return tabsOf(m_family); }
    // The year tables of the kind chosen and of today's year, for the check
    // and the exchange files; nothing while no kind is chosen.
    std::optional<EstimateYearScope> yearScope() const;
    // The same for a command the user started: without a kind "Потрібно
    // задати параметри відбору!" and nothing.
    std::optional<EstimateYearScope> commandScope() const;

    // ---- The kind and the certificate ----------------------------------------
    // The kind combo's value changed: the captions, the year tables of the
    // kind it lacks (and the other receipts table of an individual estimate
    // of allocations), the codes of kinds 2 and 3, the certificate list, and
    // every buffer emptied until the next load.
    void setKindText(const QString& comboText);
    // The window shown: the certificate list built afresh.
    void rebuildCertificateList();

    // The captions of the tabs for the kind chosen (those of kind 1 before
    // any choice), in the order of tabs().
    QStringList tabCaptions() const;
    // The items of the certificate selector: "ВСІ довідки", then the numbers.
    const QStringList& certificateItems() const { return m_certificates; }
    static QString allCertificates();

    // ---- Commands ---------------------------------------------------------------
    // "Завантажити": the rows of the certificate typed or chosen ("ВСІ
    // довідки": all) into the buffers. False without a kind ("Потрібно
    // задати параметри відбору!") or when a table cannot be read (shown).
    bool load(const QString& certificateText);

    enum class RowForm { None, Annual, Monthly };
    // The dialog a command opens and the EditMode it opens in.
    struct RowOpening {
        RowForm form = RowForm::None;
        EditMode editMode = EditMode::Change;
    };
    // Before a dialog adds a row: the family's add mode (1 or 11) and, for
    // kind 1, the codes of the dialog. None without a kind (after the message).
    RowOpening prepareAnnualRow();
    RowOpening prepareMonthlyRow();
    // Before the current change row is changed: the family's change mode (0
    // or 12), the dialog its row code asks for (10, 20, 21 the annual one;
    // 11, 12, 22 to 25 the monthly one; any other none) and, for kind 1's
    // codes, their list.
    RowOpening prepareChange();

    enum class CertificateForm { None, Annual, Monthly };
    // The certificate dialogs open in EditMode 1 only.
    static constexpr EditMode kCertificateMode = EditMode::Add;
    // acInsertItemDov, before a certificate dialog opens: for kind 1, the
    // codes the dialog of the tab offers (every code of annual rows on the
    // annual certificates, the plan groups on the monthly ones). None on the
    // change rows tab, and without a kind (after the message).
    CertificateForm prepareCertificateRow(Tab tab);

    // "&Вилучити": the current row of the tab, unless it is marked deleted
    // (KVK 0), after the user's consent; KVK 0 and the deletion mark in one
    // write, then KVK 0 in the buffer row. A failure is shown and the row
    // keeps its KVK.
    void deleteCurrent(Tab tab);

    // "Вихід": the buffers emptied.
    void exit();
    // The window closes, by any way: the full list of economic codes back.
    void restoreCodeList();

    // ---- What the window shows ----------------------------------------------------
    // The print menu's certificate items are shown while Vrosp is "інд.".
    static bool showsIndividualPrints();
    // Sums of change rows: cells in whole hryvnias, footers as SumK asks.
    static QString cellText(Money amount);
    static QString footerText(Money sum);
    // Sums of certificates, held in thousands: three decimals, grouped.
    static QString thousandsText(const QVariant& value);

    // ---- ChangeRowStore -----------------------------------------------------------
    ChangeFamily family() const override { return m_family; }
    std::optional<ScheduleKind> scheduleKind() const override { return m_kind; }
    QString yearTableName() const override;
    QString databaseFolder() const override;
    QDate today() const override { return m_today; }
    bool saveRow(MemTable& rows, EditMode editMode, const ChangeRowKey& oldKey) override;

    // ---- CertificateStore -----------------------------------------------------------
    QString certificateTableName(bool monthly) const override;
    bool saveAnnualCertificateRow(MemTable& rows) override { return insertCertificateRow(rows, false); }
    bool saveMonthlyCertificateRow(MemTable& rows) override { return insertCertificateRow(rows, true); }

private:
    bool insertCertificateRow(MemTable& rows, bool monthly);
    void loadCodes(EconomicCodeList list);
    QString tableOf(YearTableFamily family) const;
    void emptyBuffers();
    void prepareBuffer(MemTable& buffer, const QString& fileName);
    bool deleteRow(MemTable& rows, const QString& question, YearTableFamily family, const QStringList& keyColumns);

    ChangeFamily m_family;
    ChangeRegisterSources m_sources;
    QDate m_today;
    std::optional<ScheduleKind> m_kind;
    QStringList m_certificates;
};
