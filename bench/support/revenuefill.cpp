/*
 * Writes n income postings to CAIXA in a single transaction with ids 1 to n, all settled into
 * account 1 ("CAIXA"). Days cycle 1 to 31 of March 2024, customers "Cliente 000" to "Cliente 499",
 * plans "Plano 0" to "Plano 9". The sub-plan is i % 5, which the plan fixes: "Plano 7" always goes
 * with "Subplano 2".
 */
#include "revenuefill.h"

#include "db/connection.h"

#include <QDate>
#include <QSqlQuery>

namespace revenuefill {

void fill(db::Connection &conn, int n)
{
    QSqlDatabase &d = conn.database();
    d.transaction();
    {
        QSqlQuery q(d);
        q.prepare("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, NOME, ENTRADA, SAIDA, TIPOLANCAMENTO, "
                  "PAGAMENTO, HISTORICO, PLANODECONTAS, PLANODECONTAS2, CONTA, CONTACAIXA) "
                  "VALUES (?, ?, 1, ?, ?, 0, 'C', 'S', ?, ?, ?, 'CAIXA', 1)");
        for (int i = 1; i <= n; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QDate(2024, 3, 1 + i % 31));
            q.bindValue(2, QString("Cliente %1").arg(i % 500, 3, 10, QChar('0')));
            q.bindValue(3, 10.0 + (i % 1000) / 4.0);
            q.bindValue(4, QString("VENDA DE MERCADORIAS %1").arg(i));
            q.bindValue(5, QString("Plano %1").arg(i % 10));
            q.bindValue(6, QString("Subplano %1").arg(i % 5));
            // Any failed insert ends the process before the commit.
            if (!q.exec())
                qFatal("insert failed");
        }
    }
    d.commit();
}

} // namespace revenuefill
