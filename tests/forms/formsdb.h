#pragma once
// A small database of a test's own: one Firebird file in a temporary folder, made with the
// given statements. Datasets over it must be destroyed before it.
#include "db/connection.h"

#include <QStringList>
#include <QTemporaryDir>

class FormsDb {
public:
    explicit FormsDb(const QStringList &statements)
    {
        db::Connection::prepareEngineEnvironment();
        m_conn.open(m_dir.filePath(QStringLiteral("forms.fdb")), [&](db::Connection &c) {
            for (const QString &s : statements)
                c.execute(s);
        });
    }
    db::Connection &connection() { return m_conn; }

private:
    QTemporaryDir m_dir;
    db::Connection m_conn;
};
