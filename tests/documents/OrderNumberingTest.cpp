// The number proposed for a new payment order, read from PM.dbf.
#include "DocumentsFixture.h"

#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "documents/DocumentRegister.h"
#include "documents/OrderNumbering.h"
#include "documents/ui/DocumentDataModuleSources.h"

namespace {

using OrderNumberingTest = DocumentsTest;

TEST_F(OrderNumberingTest, SeriesOfTheAccount)
{
    const QString account = generalAccount();
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, account, DocumentKind::ExpenditureOrder),
              QStringLiteral("         1"));
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, account, DocumentKind::CashOrder), QStringLiteral("         1"));

    // Other clients' orders 1 to 5 and 41 of December: the shared series
    // continues over the year and across funds and row states.
    for (int n = 1; n <= 5; ++n)
        addOrder(QString::number(n), QDate(2023, 3, n), int(DocumentKind::OtherClientsOrder));
    addOrder(QStringLiteral("41"), QDate(2023, 12, 30), int(DocumentKind::TransferOrder),
             {{QStringLiteral("SK"), 2}, {QStringLiteral("OP"), 4}});
    // Cash orders count apart; another account's numbers do not count.
    addOrder(QStringLiteral("7"), QDate(2024, 1, 3), int(DocumentKind::CashOrder));
    addOrder(QStringLiteral("900"), QDate(2024, 1, 3), int(DocumentKind::ExpenditureOrder),
             {{QStringLiteral("NLSA"), transferAccount()}});

    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, account, DocumentKind::ExpenditureOrder),
              QStringLiteral("        42"));
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, account, DocumentKind::OtherClientsOrder),
              QStringLiteral("        42"));
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, account, DocumentKind::CashOrder), QStringLiteral("         8"));
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, transferAccount(), DocumentKind::TransferOrder),
              QStringLiteral("       901"));
}

TEST_F(OrderNumberingTest, NumbersThatAreNotNumbersAreLeftOut)
{
    addOrder(QStringLiteral("12"), QDate(2024, 2, 1), int(DocumentKind::ExpenditureOrder));
    // Its digits are above the real highest number: they must not count.
    addOrder(QStringLiteral("99а"), QDate(2024, 2, 2), int(DocumentKind::ExpenditureOrder));
    addOrder(QStringLiteral("  "), QDate(2024, 2, 3), int(DocumentKind::ExpenditureOrder));
    addRow(QStringLiteral("PM.dbf"), {{QStringLiteral("ND"), QStringLiteral("9/2")},
                                      {QStringLiteral("NLSA"), generalAccount()},
                                      {QStringLiteral("VZK"), 6}});
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, generalAccount(), DocumentKind::ExpenditureOrder),
              QStringLiteral("        13"));
}

TEST_F(OrderNumberingTest, DeletedRowsGiveTheirNumbersAgain)
{
    addOrder(QStringLiteral("1"), QDate(2024, 2, 1), int(DocumentKind::ExpenditureOrder));
    addOrder(QStringLiteral("2"), QDate(2024, 2, 1), int(DocumentKind::ExpenditureOrder));
    dm().ADOConnection2.execute(QStringLiteral("DELETE FROM \"PM.dbf\" WHERE ND = '         2'"));
    EXPECT_EQ(NextOrderNumber(dm().ADOConnection2, generalAccount(), DocumentKind::ExpenditureOrder),
              QStringLiteral("         2"));
}

TEST_F(OrderNumberingTest, AddActionsOfTheRegister)
{
    DocumentRegister documents{DocumentDataModuleSources()};
    documents.open(QDate::currentDate());
    documents.setAccount(QString());
    EXPECT_FALSE(documents.prepareNewOrder(DocumentKind::ExpenditureOrder));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Не вказано рахунок платника!"));

    addOrder(QStringLiteral("41"), QDate(2024, 2, 1), int(DocumentKind::ExpenditureOrder));
    addOrder(QStringLiteral("3"), QDate(2024, 2, 1), int(DocumentKind::CashOrder));
    documents.setAccount(generalAccount());
    EXPECT_EQ(documents.editMode(), EditMode::Change);  // the refused order asked for no dialog
    ASSERT_TRUE(documents.prepareNewOrder(DocumentKind::TransferOrder));
    EXPECT_EQ(documents.newOrderNumber(), QStringLiteral("        42"));
    EXPECT_EQ(documents.editMode(), EditMode::Add);
    ASSERT_TRUE(documents.prepareNewOrder(DocumentKind::CashOrder));
    EXPECT_EQ(documents.newOrderNumber(), QStringLiteral("         4"));
}

}  // namespace
