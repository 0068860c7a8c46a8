#include "data/messages/LocalStore.h"

#include "core/Session.h"
#include "platform/Logging.h"

#include <utility>

void LocalStore::open(const SqliteFile::Schema &schema)
{
    m_file.open(m_path, schema);
}

bool LocalStore::write(Write write)
{
    m_kept.append({myId(), std::move(write)});
    return retryKept();
}

bool LocalStore::retryKept()
{
    while (!m_kept.isEmpty()) {
        // Done as the user it was made for, whoever has signed in since.
        const std::optional<QString> previous = std::exchange(m_pinnedOwner, m_kept.first().owner);
        const bool landed = m_file.write(m_kept.first().write);
        m_pinnedOwner = previous;
        if (!landed) {
            qCWarning(lcDb).noquote() << m_kept.size() << "writes kept for" << m_path << "until it takes them";
            return false;
        }
        m_kept.removeFirst();
    }
    return true;
}

LocalStore::Batch::Batch(LocalStore &store)
    : m_store(store), m_transaction(std::make_unique<SqliteFile::Transaction>(store.m_file)),
      m_previousOwner(store.m_pinnedOwner)
{
    if (!m_previousOwner)
        m_store.m_pinnedOwner = Session::userInfo().text(QStringLiteral("id"));
}

LocalStore::Batch::~Batch()
{
    m_transaction.reset();
    m_store.m_pinnedOwner = m_previousOwner;
}

QString LocalStore::myId() const
{
    if (m_pinnedOwner)
        return *m_pinnedOwner;
    return Session::userInfo().text(QStringLiteral("id"));
}
