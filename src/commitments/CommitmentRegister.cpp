#include "commitments/CommitmentRegister.h"

#include "documents/DocumentRegister.h"

QString DocumentsOfRegister::account() const
{
    return m_documents.aAccount();
}

int DocumentsOfRegister::fund() const
{
    return m_documents.fund();
}

bool DocumentsOfRegister::periodIsDay() const
{
    return m_documents.period().isDay();
}

QDate DocumentsOfRegister::startDate() const
{
    return m_documents.period().start();
}

QDate DocumentsOfRegister::endDate() const
{
    return m_documents.period().end();
}

bool DocumentsOfRegister::saveLegalCommitment(const QDate& oldDater)
{
    return m_documents.acSaveUExecute(oldDater);
}

bool DocumentsOfRegister::saveFinCommitment(const QDate& oldDater)
{
    return m_documents.acSaveFExecute(oldDater);
}
