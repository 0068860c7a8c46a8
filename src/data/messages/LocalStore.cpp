#include "data/messages/LocalStore.h"

#include "core/Session.h"

#include <utility>

namespace {
bool remadeNotice = false;
}

void LocalStore::open(const char *createStatement)
{
    if (m_file.open(m_path, createStatement) == SqliteFile::OpenResult::Remade)
        remadeNotice = true;
}

bool LocalStore::takeRemadeNotice()
{
    return std::exchange(remadeNotice, false);
}

LocalStore::Batch::Batch(LocalStore &store)
    : m_store(store), m_transaction(std::make_unique<SqliteFile::Transaction>(store.m_file)),
      m_previousOwner(store.m_pinnedOwner)
{
    if (m_previousOwner.isNull())
        m_store.m_pinnedOwner = Session::userInfo().text(QStringLiteral("id"));
}

LocalStore::Batch::~Batch()
{
    m_transaction.reset();
    m_store.m_pinnedOwner = m_previousOwner;
}

QString LocalStore::myId() const
{
    if (!m_pinnedOwner.isNull())
        return m_pinnedOwner;
    return Session::userInfo().text(QStringLiteral("id"));
}
